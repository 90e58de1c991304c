#pragma once
// The game's set-up rules that loading alone does not catch: one entry point, one of each
// manager on the kept root, a sound level catalogue; in every scene of the build list and every
// template, the references the components need, the tags the game classifies by and the times
// it divides by; in every level of the catalogue, the level rules of LevelRules.h.

#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"

namespace tarvex_app {

/// Every level rule's name (LevelRules.h); the shipped levels are held to all of them.
std::vector<std::string> allLevelRules();

/// One message per broken rule, "file#/pointer: what is wrong", the levels held to `levelRules`.
std::vector<std::string> checkGameRules(engine::ContentLibrary& library, const std::vector<std::string>& levelRules = allLevelRules());

/// The rules of one level scene alone: its references and divisors, and `levelRules`.
std::vector<std::string> checkLevelScene(engine::ContentLibrary& library, const std::string& name, int buildIndex,
                                         const std::vector<std::string>& levelRules);

}  // namespace tarvex_app
