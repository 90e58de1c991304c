#include "src/ui/Window_Menu.h"

#include "engine/core/Log.h"
#include "src/game/GameManager.h"
#include "src/shared/Require.h"
#include "src/input/InputManager.h"

using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::PointerEventTriggerType;

void Window_Menu::Show() {
    // A menu that cannot listen stays up and says why; the caller's work goes on.
    try {
        WindowBase::Show();
        if (!_hideByTap) return;
        auto& input = Tarvex::require(InputManager::Instance(), "the InputManager that relays the tap");
        auto& pressed = input[PointerEventTriggerType::PointerDown].callback;
        // Shown again before any press: still one listener, so one tap starts one level.
        pressed.unsubscribe(this, &Window_Menu::PointerDownHandler);
        pressed.subscribe(this, &Window_Menu::PointerDownHandler);
    } catch (const engine::MissingReference& e) {
        engine::log::error(displayName() + " Show(): " + e.what());
    }
}

void Window_Menu::Hide() {
    try {
        WindowBase::Hide();
    } catch (const engine::MissingReference& e) {
        engine::log::error(displayName() + " Hide(): " + e.what());
    }
}

void Window_Menu::PointerDownHandler(engine::PointerEventData&) {
    if (InputManager* input = InputManager::Instance()) {
        (*input)[PointerEventTriggerType::PointerDown].callback.unsubscribe(this, &Window_Menu::PointerDownHandler);
    }
    Hide();
    Tarvex::require(GameManager::Instance(), (displayName() + ": the GameManager").c_str()).MenuHided();
}
