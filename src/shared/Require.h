#pragma once
// A collaborator the game cannot go on without: its absence stops the operation with an error
// that the engine logs at the hook that was running.

#include <string>

#include "engine/core/MissingReference.h"

namespace Tarvex {

template <class T>
T& require(T* collaborator, const char* what) {
    if (!collaborator) throw engine::MissingReference(std::string(what) + " is missing");
    return *collaborator;
}

}  // namespace Tarvex
