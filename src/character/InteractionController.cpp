#include "src/character/InteractionController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/character/TimeController.h"
#include "src/input/InputManager.h"

namespace Tarvex::Runtime::CharacterSystem {

using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::PointerEventTriggerType;

const InteractionData& InteractionController::Data() const {
    static const InteractionData defaults;
    return data ? *data : defaults;
}

IInteractable* InteractionController::Held() const { return held_.get(); }

void InteractionController::started() {
    // The starting item: the first interactable below the player, frozen in the hand.
    if (auto* item = getComponentInChildren<IInteractable>()) Hold(*item);
    if (InputManager* input = InputManager::Instance()) {
        (*input)[PointerEventTriggerType::PointerClick].callback.subscribe(this, &InteractionController::PointerClickHandler);
    }
}

void InteractionController::destroying() {
    if (InputManager* input = InputManager::Instance()) {
        (*input)[PointerEventTriggerType::PointerClick].callback.unsubscribe(this, &InteractionController::PointerClickHandler);
    }
}

void InteractionController::Hold(IInteractable& item) {
    engine::Transform& t = item.ItemTransform();
    if (engine::Transform* anchor = grabAnchor.get()) t.setParent(anchor, true);
    if (auto* rb = t.object().getComponent<engine::Rigidbody>()) {
        rb->setKinematic(true);
        rb->setUseGravity(false);
    }
    if (auto* collider = t.object().getComponent<engine::Collider>()) collider->setEnabled(false);
    held_.reset(&item);
}

void InteractionController::ThrowInteractable() {
    if (IInteractable* item = held_.get()) item->ItemTransform().setParent(nullptr, true);
    held_.reset();
    if (onThrow.hasSubscribers()) onThrow.raise();
}

void InteractionController::PointerClickHandler(engine::PointerEventData& eventData) {
    if (eventData.dragging) return;
    IInteractable* item = held_.get();
    if (!item) return;
    if (auto* time = getComponent<TimeController>()) time->SetLocker(this);
    interactEventData_ = &eventData;
    try {
        item->Interact(*this);
    } catch (...) {
        interactEventData_ = nullptr;
        throw;
    }
    interactEventData_ = nullptr;
}

}  // namespace Tarvex::Runtime::CharacterSystem
