#pragma once
// The time mechanic, and the only writer of the engine's time scale and the gameplay camera's
// field of view. The world crawls with no finger down and glides toward run speed while one is;
// lockers suspend the glide and set the time scale directly (a grab in flight, the real-time
// burst after every action tap, a thrown item). The field of view follows the movement input
// with its own glide and is never locked.
//
// Clocks: both glides and the burst run on unscaled (real) time. Pointer handlers run in the
// input phase, the glides in afterUpdate(), bursts in the routine pass before it.

#include <cstdint>
#include <memory>
#include <set>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerEventData.h"
#include "src/character/TimeControllerData.h"

namespace Tarvex::Runtime::CharacterSystem {

class FirstPersonController;

class TimeController : public engine::Component {
public:
    std::shared_ptr<TimeControllerData> data;  ///< the settings

    static void describe(engine::Fields<TimeController>& f) { f.add("data", &TimeController::data); }

    /// Takes a lock for `sender` and sets the time scale to `timeScale` at once.
    void AddLocker(const void* sender, float timeScale);
    /// Sets the time scale from the movement input at once, then drops `sender`'s lock (if any).
    void RemoveLocker(const void* sender);
    /// Takes a lock for `sender` and runs an action burst for it: full interaction speed for
    /// the burst's real-time length, then the time scale from the movement input and the lock
    /// is dropped.
    void SetLocker(const void* sender);

    /// The settings in use (the code defaults when none are set).
    const TimeControllerData& Data() const;
    /// The target the glide moves toward.
    float TargetTimeScale() const { return timeScale_; }
    bool IsLocked() const { return !timeLockers_.empty(); }

protected:
    void created() override;
    void started() override;
    void afterUpdate() override;
    void destroying() override;

private:
    void PointerDownHandler(engine::PointerEventData& eventData);
    void PointerUpHandler(engine::PointerEventData& eventData);
    engine::Routine ActionBurst(const void* sender, float timeScale, float realSeconds);
    /// Squared length of the movement controller's Input, clamped to [0, 1]; 0 without one.
    float MovementFactor() const;
    /// The time scale the movement input calls for, between the idle and run values.
    float MovementTimeScale() const;

    engine::Ref<FirstPersonController> movement_;  ///< sibling, taken at creation
    std::set<const void*> timeLockers_;  ///< holders of a lock, by identity
    std::set<std::int32_t> pointerIds_;  ///< pointers pressed on the touch area
    float timeScale_ = 0.0f;             ///< the glide's target
    bool subscribed_ = false;            ///< the pointer handlers are on the input manager
};

}  // namespace Tarvex::Runtime::CharacterSystem
