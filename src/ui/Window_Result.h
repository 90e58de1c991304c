#pragma once
// The window at the end of a level: the outcome (a win or a lose holder), celebration or failure
// particles, the score line, and the result camera that draws it. With hideGameplay on, the
// result camera draws on its own and the gameplay camera is off exactly while this is shown.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "src/ui/WindowBase.h"

class Window_Result final : public Orbin::WindowsManager::WindowBase {
public:
    bool hideGameplay = false;                                 ///< the result camera takes the screen alone
    engine::Ref<engine::SceneObject> _winHolder;               ///< shown for a win
    engine::Ref<engine::SceneObject> _loseHolder;              ///< shown for a loss
    engine::Ref<engine::Text> _scoreTextHolder;                ///< the score line
    std::string _scoreText = "score";                          ///< first word of the score line
    std::vector<engine::Ref<engine::ParticleSystem>> winParticles;   ///< played on a win, in order
    std::vector<engine::Ref<engine::ParticleSystem>> loseParticles;  ///< played on a loss, in order

    static void describe(engine::Fields<Window_Result>& f) {
        f.inherit<WindowBase>();
        f.add("hideGameplay", &Window_Result::hideGameplay);
        f.add("_winHolder", &Window_Result::_winHolder);
        f.add("_loseHolder", &Window_Result::_loseHolder);
        f.add("_scoreTextHolder", &Window_Result::_scoreTextHolder);
        f.add("_scoreText", &Window_Result::_scoreText);
        f.add("winParticles", &Window_Result::winParticles);
        f.add("loseParticles", &Window_Result::loseParticles);
    }

    /// Result camera on (gameplay camera off with hideGameplay), canvas on, onShow, then the
    /// outcome's holder, its particles and the score line "<_scoreText> <place>".
    void Show() override;
    /// Result camera off (gameplay camera on with hideGameplay), canvas off, onHide.
    void Hide() override;
    /// Sets up the next level, as the result button does.
    void GoToGamePlay();

protected:
    /// With hideGameplay: empties the gameplay camera's stack and makes the result camera a
    /// base camera; then applies the editor state.
    void started() override;

private:
    /// Plays each system with its children; a hole in the list is logged and skipped.
    void Play(const std::vector<engine::Ref<engine::ParticleSystem>>& systems, const char* field);
};
