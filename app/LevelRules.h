#pragma once
// What a level scene must hold for the game to be played through it, each a named rule:
//   player            exactly one player (a Character) with its walking capsule; nothing else tagged "Player"
//   levelController   exactly one LevelController, naming the level's main zone, on a guide path
//   finish            exactly one FinishTrigger, on a trigger volume
//   elevator          exactly one ElevatorController, with its Animator
//   zonesHoldEnemies  every GameZone has an enemy below it (one that registers with it), and a trigger volume
//   enemiesInZones    every enemy and hostage has a GameZone on it or above it
//   tags              enemies' objects are tagged "Enemy", items' (pistols too) "Item", the player's "Player"
//   grabAnchor        the player's grab anchor lies outside the player's walking capsule
//   muzzles           no pistol's muzzle lies inside a collider other than its holder's own capsule
//   reachable         the navigation mesh, baked from the level as the game bakes it, joins the
//                     player's start to every fire point and to the finish
//
// Muzzles: a ray or sweep that starts inside a collider does not report it. A muzzle inside its
// holder's own capsule (the enemy's body capsule, the player's walking capsule) is what we want:
// the holder's shots and its line of sight skip its own body. The pistol's own colliders are
// skipped for the same reason, and so are the untagged colliders of an enemy's animated model,
// which EnemyAnimatorController makes triggers. Anywhere else (a wall, a crate, another enemy,
// one of the holder's own "Enemy"-tagged body parts) the shot and the ranged enemy's line of
// sight start inside that collider and pass through it unseen: an enemy shoots through a wall,
// or, as its body part moves off the muzzle while it animates, its ray meets its own arm and it
// stops seeing the player.

#include <string>
#include <vector>

#include "app/ContentProblems.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/Scene.h"

namespace tarvex_app {

/// A level being checked: the built scene (objects not alive) and where it came from.
struct LevelUnderCheck {
    const engine::Scene& scene;       ///< built from the file
    std::string file;                 ///< "scenes/Level_1.json"
    int buildIndex;                   ///< in the build list
    engine::ContentLibrary& library;  ///< its navigation settings
};

struct LevelRule {
    const char* name;                                                 ///< as listed above
    void (*check)(const LevelUnderCheck& level, ContentProblems& problems);  ///< adds what it finds
};

/// Every level rule, in the order above.
const std::vector<LevelRule>& levelRules();

}  // namespace tarvex_app
