#pragma once
// Settings of the time mechanic: the time-scale targets and glide, the action burst, and the
// field of view that follows the movement input.

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class TimeControllerData final : public engine::DataAsset {
public:
    float idleTimeScale = 0.1f;             ///< target with no finger down
    float runTimeScale = 0.5f;              ///< target with a finger down
    float smoothTimeScale = 3.0f;           ///< glide rate of the time scale, per real second
    float interactionTimeScale = 1.0f;      ///< time scale during an action burst
    float interactionUnsacaledTime = 0.25f; ///< length of an action burst, real seconds
    float idleFOV = 90.0f;                  ///< field of view (degrees) with no movement input
    float runFOV = 60.0f;                   ///< field of view (degrees) at full movement input
    float smoothFOV = 3.0f;                 ///< glide rate of the field of view, per real second

    static void describe(engine::Fields<TimeControllerData>& f) {
        f.add("idleTimeScale", &TimeControllerData::idleTimeScale);
        f.add("runTimeScale", &TimeControllerData::runTimeScale);
        f.add("smoothTimeScale", &TimeControllerData::smoothTimeScale);
        f.add("interactionTimeScale", &TimeControllerData::interactionTimeScale);
        f.add("interactionUnsacaledTime", &TimeControllerData::interactionUnsacaledTime);
        f.add("idleFOV", &TimeControllerData::idleFOV);
        f.add("runFOV", &TimeControllerData::runFOV);
        f.add("smoothFOV", &TimeControllerData::smoothFOV);
    }

    float IdleTimeScale() const { return idleTimeScale; }
    float RunTimeScale() const { return runTimeScale; }
    float SmoothTimeScale() const { return smoothTimeScale; }
    float InteractionTimeScale() const { return interactionTimeScale; }
    float InteractionUnsacaledTime() const { return interactionUnsacaledTime; }
    float IdleFOV() const { return idleFOV; }
    float RunFOV() const { return runFOV; }
    float SmoothFOV() const { return smoothFOV; }
};

}  // namespace Tarvex::Runtime::CharacterSystem
