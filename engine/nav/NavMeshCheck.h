#pragma once
// The checks a baked navigation mesh passes before Detour is given it: a file can be edited by
// a person or a tool, and Detour trusts every count and index it is handed.

#include <string>

#include "engine/nav/NavMeshData.h"

namespace engine {

/// What is wrong with `data` ("polys[17]: vertex index 912 past the 88 vertices"), naming the
/// member and the element; "" when Detour can take it.
std::string navMeshProblem(const NavMeshData& data);

}  // namespace engine
