#pragma once
// Thrown when game code uses a reference that is unset or whose target was destroyed. The
// engine's hook dispatcher catches it, logs it with the object, component and hook, and the
// frame goes on.

#include <stdexcept>
#include <string>

namespace engine {

class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
