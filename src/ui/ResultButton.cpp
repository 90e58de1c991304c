#include "src/ui/ResultButton.h"

#include "src/game/GameManager.h"
#include "src/shared/Require.h"

void ResultButton::created() {
    button.reset(getComponent<engine::Button>());
    window.reset(getComponentInParent<Orbin::WindowsManager::WindowBase>());
}

void ResultButton::started() {
    Tarvex::require(button.get(), "the Button on its object").onClick.subscribe(this, &ResultButton::ClickHandler);
}

void ResultButton::ClickHandler() {
    // Every collaborator first: a button switched off with no window to bring it back would
    // stay dead for the rest of the run.
    auto& clicked = Tarvex::require(button.get(), (displayName() + ": the Button on its object").c_str());
    auto& shownIn = Tarvex::require(window.get(), (displayName() + ": the window above it").c_str());
    auto& game = Tarvex::require(GameManager::Instance(), (displayName() + ": the GameManager").c_str());
    clicked.interactable = false;
    shownIn.onHide.subscribe(this, &ResultButton::WindowHideHandler);
    game.GoToGamePlay();
}

void ResultButton::WindowHideHandler() {
    if (auto* w = window.get()) w->onHide.unsubscribe(this, &ResultButton::WindowHideHandler);
    if (auto* b = button.get()) b->interactable = true;
}
