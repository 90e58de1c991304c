/*
 * Turns touches and movement input into a time scale and a field of view. Pointer events only
 * choose a target; afterUpdate() carries the engine's scale toward it, unless a locker is held, in
 * which case the scale last set directly stays. Releasing a locker sets the scale from the
 * movement input, and the glide then carries on from that value toward the finger's target.
 */
#include "src/character/TimeController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "src/character/FirstPersonController.h"
#include "src/input/InputManager.h"
#include "src/visual/CameraManager.h"

namespace Tarvex::Runtime::CharacterSystem {

using Orbin::CameraSystem::CameraManager;
using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::PointerEventTriggerType;

namespace {

engine::Camera* gameplayCamera() {
    CameraManager* manager = CameraManager::Instance();
    return manager ? manager->GameplayCamera() : nullptr;
}

void setTimeScale(float scale) { engine::Time::current().setTimeScale(scale); }

}  // namespace

const TimeControllerData& TimeController::Data() const {
    static const TimeControllerData defaults;
    return data ? *data : defaults;
}

void TimeController::created() {
    movement_ = getComponent<FirstPersonController>();
    if (!movement_) engine::log::error(displayName() + ": no FirstPersonController on the player's object; movement input counts as none");
}

void TimeController::started() {
    if (!data) engine::log::error(displayName() + ": field \"data\" is missing; using the default settings");
    const TimeControllerData& d = Data();
    // The scale and its target start out equal, so there is nothing to glide until a finger goes
    // down.
    setTimeScale(d.IdleTimeScale());
    timeScale_ = d.IdleTimeScale();
    if (engine::Camera* camera = gameplayCamera()) {
        camera->fieldOfView = d.IdleFOV();
    } else {
        engine::log::error(displayName() + ": the gameplay camera is missing; the field of view is left alone");
    }
    InputManager* input = InputManager::Instance();
    if (!input) {
        engine::log::error(displayName() + ": the InputManager is missing; touches will not change the time scale");
        return;
    }
    (*input)[PointerEventTriggerType::PointerDown].callback.subscribe(this, &TimeController::PointerDownHandler);
    (*input)[PointerEventTriggerType::PointerUp].callback.subscribe(this, &TimeController::PointerUpHandler);
    subscribed_ = true;
}

void TimeController::destroying() {
    if (!subscribed_) return;
    subscribed_ = false;
    // The manager is looked up again because it may already be gone at teardown.
    if (InputManager* input = InputManager::Instance()) {
        (*input)[PointerEventTriggerType::PointerDown].callback.unsubscribe(this, &TimeController::PointerDownHandler);
        (*input)[PointerEventTriggerType::PointerUp].callback.unsubscribe(this, &TimeController::PointerUpHandler);
    }
}

void TimeController::PointerDownHandler(engine::PointerEventData& eventData) {
    // Tested before the insert, so only the first finger switches the target; further fingers just
    // join the set.
    if (pointerIds_.empty()) timeScale_ = Data().RunTimeScale();
    pointerIds_.insert(eventData.pointerId);
}

void TimeController::PointerUpHandler(engine::PointerEventData& eventData) {
    // Fingers are tracked by id, so lifting one of two keeps the run target, and an id that was
    // never pressed removes nothing.
    pointerIds_.erase(eventData.pointerId);
    if (pointerIds_.empty()) timeScale_ = Data().IdleTimeScale();
}

void TimeController::afterUpdate() {
    const TimeControllerData& d = Data();
    // Real time keeps the glide's rate independent of the very scale it is changing.
    const float realDelta = engine::Time::current().unscaledDeltaTime();
    if (timeLockers_.empty()) {
        const float current = engine::Time::current().timeScale();
        // From 0.1 toward 0.5 at rate 3, a 0.02 s frame gives k = 0.06 and a new scale of 0.124.
        // The clamp stops a long frame at the target.
        const float k = std::clamp(d.SmoothTimeScale() * realDelta, 0.0f, 1.0f);
        setTimeScale(current + (timeScale_ - current) * k);
    }
    if (engine::Camera* camera = gameplayCamera()) {
        const float wanted = d.IdleFOV() + (d.RunFOV() - d.IdleFOV()) * MovementFactor();
        const float j = std::clamp(d.SmoothFOV() * realDelta, 0.0f, 1.0f);
        camera->fieldOfView += (wanted - camera->fieldOfView) * j;
    }
}

void TimeController::AddLocker(const void* sender, float timeScale) {
    // A sender that already holds a lock keeps its single entry, but the new scale still applies.
    timeLockers_.insert(sender);
    setTimeScale(timeScale);
}

void TimeController::RemoveLocker(const void* sender) {
    setTimeScale(MovementTimeScale());
    timeLockers_.erase(sender);
}

void TimeController::SetLocker(const void* sender) {
    // Locked before the routine starts, so the glide cannot pull the scale away from the burst's
    // value.
    timeLockers_.insert(sender);
    const TimeControllerData& d = Data();
    start(ActionBurst(sender, d.InteractionTimeScale(), d.InteractionUnsacaledTime()));
}

engine::Routine TimeController::ActionBurst(const void* sender, float timeScale, float realSeconds) {
    setTimeScale(timeScale);
    float elapsed = 0.0f;
    // Time is counted after each wait, so the starting frame adds nothing: with 0.1 s frames a
    // 0.25 s burst ends on the third. A length of zero ends at once.
    while (elapsed < realSeconds) {
        co_await engine::nextFrame();
        elapsed += engine::Time::current().unscaledDeltaTime();
    }
    setTimeScale(MovementTimeScale());
    timeLockers_.erase(sender);
}

float TimeController::MovementFactor() const {
    const FirstPersonController* movement = movement_.get();
    if (!movement) return 0.0f;
    // Squaring softens small input: a length of 0.5 gives 0.25. The clamp caps input longer than
    // 1.
    return std::clamp(engine::lengthSquared(movement->Input()), 0.0f, 1.0f);
}

float TimeController::MovementTimeScale() const {
    const TimeControllerData& d = Data();
    // With idle 0.1, run 0.5 and a factor of 0.25 this gives 0.2.
    return d.IdleTimeScale() + (d.RunTimeScale() - d.IdleTimeScale()) * MovementFactor();
}

}  // namespace Tarvex::Runtime::CharacterSystem
