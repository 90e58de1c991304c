/*
 * Runs the end-of-level screen by switching cameras, then the canvas, then filling in the outcome
 * from the game manager. started() prepares the camera set-up once, and Show() and Hide() then
 * swap the cameras in opposite directions. Each step requires its piece just before using it, so
 * the steps already done stay in effect when a later one fails.
 */
#include "src/ui/Window_Result.h"

#include "engine/core/Log.h"
#include "src/game/GameManager.h"
#include "src/shared/Require.h"
#include "src/visual/CameraManager.h"

using Orbin::CameraSystem::CameraManager;

// A missing piece stops the rest of the operation, logged with the window and the field; the
// caller's work (the game manager's finish and its save) goes on.

void Window_Result::started() {
    try {
        if (hideGameplay) {
            auto& cameras = Tarvex::require(CameraManager::Instance(), "the CameraManager");
            Tarvex::require(cameras.GameplayCameraData(), "the CameraManager's \"gameplayData\"").cameraStack.clear();
            auto& result = Tarvex::require(cameras.ResultCameraData(), "the CameraManager's \"resultData\"");
            // An overlay camera is drawn only through a base camera's stack; as a base it can draw
            // while the gameplay camera is off.
            result.renderType = engine::CameraRenderType::Base;
        }
    } catch (const engine::MissingReference& e) {
        engine::log::error(displayName() + " started(): " + e.what());
    }
    // Outside the try, so the recorded state is applied even when the camera set-up failed.
    WindowBase::started();
}

void Window_Result::Show() {
    try {
        auto& cameras = Tarvex::require(CameraManager::Instance(), "the CameraManager");
        // Comes before the gameplay camera goes off: if the result camera is missing, the gameplay
        // camera is left on.
        Tarvex::require(cameras.ResultCamera(), "the CameraManager's \"resultCamera\"").setEnabled(true);
        if (hideGameplay) Tarvex::require(cameras.GameplayCamera(), "the CameraManager's \"gameplayCamera\"").setEnabled(false);
        WindowBase::Show();

        const GameManager& game = Tarvex::require(GameManager::Instance(), "the GameManager");
        const bool won = game.Won();
        // Both holders are set every time, so the previous outcome's holder does not linger.
        Tarvex::require(_winHolder.get(), "field \"_winHolder\"").setActive(won);
        Tarvex::require(_loseHolder.get(), "field \"_loseHolder\"").setActive(!won);
        if (won) {
            Play(winParticles, "winParticles");
        } else {
            Play(loseParticles, "loseParticles");
        }
        auto& score = Tarvex::require(_scoreTextHolder.get(), "field \"_scoreTextHolder\"");
        // With the default text and a place of 3 the line reads "score 3".
        score.setText(_scoreText + " " + std::to_string(game.Place()));
    } catch (const engine::MissingReference& e) {
        engine::log::error(displayName() + " Show(): " + e.what());
    }
}

void Window_Result::Hide() {
    try {
        auto& cameras = Tarvex::require(CameraManager::Instance(), "the CameraManager");
        Tarvex::require(cameras.ResultCamera(), "the CameraManager's \"resultCamera\"").setEnabled(false);
        if (hideGameplay) Tarvex::require(cameras.GameplayCamera(), "the CameraManager's \"gameplayCamera\"").setEnabled(true);
        // Comes last, so onHide listeners, such as the result button becoming pressable again, run
        // after the cameras have switched back.
        WindowBase::Hide();
    } catch (const engine::MissingReference& e) {
        engine::log::error(displayName() + " Hide(): " + e.what());
    }
}

void Window_Result::GoToGamePlay() {
    Tarvex::require(GameManager::Instance(), (displayName() + ": the GameManager").c_str()).GoToGamePlay();
}

void Window_Result::Play(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, const char* field) {
    for (std::size_t i = 0; i < systems.size(); ++i) {
        if (engine::ParticleSystem* system = systems[i].get()) {
            system->play(true);
        } else {
            // The index is zero-based: a hole in the second slot is logged as [1].
            engine::log::error(displayName() + " Show(): field \"" + field + "\"[" + std::to_string(i) +
                               "] is not set or was destroyed");
        }
    }
}
