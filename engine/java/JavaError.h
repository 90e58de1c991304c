#pragma once
// Thrown by a Java call that failed: a missing class, method or field, or an exception thrown by
// the Java code, whose text (the throwable's toString()) ends the message. The Java exception is
// cleared before this is thrown. The engine's hook dispatcher logs it and the frame goes on.

#include <stdexcept>
#include <string>

namespace engine {

class JavaError : public std::runtime_error {
public:
    explicit JavaError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
