#pragma once
// Runs the shipped game headless until the first level's player has registered, and gives the
// tests the player's parts and a scripted finger.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/content/PointerScript.h"
#include "engine/core/Screen.h"
#include "engine/time/Time.h"
#include "src/character/Character.h"
#include "src/character/InteractionController.h"
#include "src/character/TimeController.h"
#include "src/input/CrossPlatformInputManager.h"
#include "src/visual/CameraManager.h"
#include "tests/game/GameFixture.h"

namespace charactertest {

using Tarvex::Runtime::CharacterSystem::Character;
using Tarvex::Runtime::CharacterSystem::TimeController;

class PlayerFixture : public tarvex_test::GameFixture {
protected:
    void TearDown() override {
        Orbin::InputSystem::CrossPlatformInputManager::SetAxis("Horizontal", 0);
        Orbin::InputSystem::CrossPlatformInputManager::SetAxis("Vertical", 0);
        GameFixture::TearDown();
    }

    /// Starts the game (with the player's maximum health changed when asked, at the named level
    /// when one is given) and runs until the level's character has registered and had its first
    /// frame.
    void startLevel(float maxHealth = 0, std::string_view level = {}) {
        if (maxHealth > 0) {
            std::ofstream(copyContent() / "data" / "CharacterData.json")
                << R"({"type": "CharacterData", "maxHealth": )" << maxHealth << "}\n";
        }
        startGame(level);
        ASSERT_TRUE(runUntil([] { return player() != nullptr; }));
        frames(1);
    }

    /// Takes the starting item out of the player's hand and destroys it: a finger lifted where
    /// it went down is a tap, and with the pistol in hand a tap shoots and starts a burst.
    void putAwayStartingItem() {
        auto& interaction = *player()->GetInteractionController();
        if (auto* held = interaction.Interactable()) {
            engine::SceneObject& item = held->ItemTransform().object();
            interaction.ThrowInteractable();
            session->runtime().destroy(item);
        }
    }

    static Character* player() {
        LevelBuilder* builder = LevelBuilder::Instance();
        auto* level = builder ? builder->Level() : nullptr;
        return level ? level->GetCharacter() : nullptr;
    }
    static TimeController& timeController() { return *player()->GetTimeController(); }
    static float timeScale() { return engine::Time::current().timeScale(); }
    static float fieldOfView() { return Orbin::CameraSystem::CameraManager::Instance()->GameplayCamera()->fieldOfView; }
    static void steer(float horizontal) { Orbin::InputSystem::CrossPlatformInputManager::SetAxis("Horizontal", horizontal); }

    void frames(int n) { session->backend().runFrames(n); }

    /// Queues finger events whose times count from the start of the next frame (real seconds).
    void fingers(std::vector<engine::TimedPointerEvent> events) {
        const double now = session->backend().elapsed();
        for (auto& e : events) e.time += now;
        session->backend().setScript(std::move(events));
    }
    static engine::TimedPointerEvent finger(double t, engine::PointerEvent::Type type, int id) {
        const engine::Vec2 centre{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
        return {t, engine::PointerEvent{type, id, centre}};
    }
};

}  // namespace charactertest
