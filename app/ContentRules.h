#pragma once
// The game's set-up rules that loading alone does not catch (one entry point, one of each
// manager on the kept root, a sound level catalogue, one level controller per level ...).

#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"

namespace tarvex_app {

/// One message per broken rule, naming the scene or asset.
std::vector<std::string> checkGameRules(engine::ContentLibrary& library);

}  // namespace tarvex_app
