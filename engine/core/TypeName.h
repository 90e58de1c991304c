#pragma once
// Readable C++ type names for the log ("GameManager", "engine::Camera").

#include <string>
#include <typeinfo>

namespace engine {

/// Demangled name of a type, without a leading "class"/"struct".
std::string demangle(const char* mangled);

template <class T>
std::string typeNameOf(const T& value) {
    return demangle(typeid(value).name());
}

template <class T>
std::string typeNameOf() {
    return demangle(typeid(T).name());
}

}  // namespace engine
