#pragma once
// The state machine an Animator runs, as a data asset:
//
//   {"type": "AnimatorController",
//    "parameters": [{"name": "Speed", "value": 0}],
//    "layers": [{"name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "models/Humanoid.glb#Idle", "speed": 1, "loop": true},
//                 {"name": "Run",  "clip": "models/Humanoid.glb#Run",  "speed": 1, "loop": true}],
//      "transitions": [{"from": "Idle", "to": "Run", "duration": 0.2,
//                       "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.01}]}]}]}
//
// Parameters are floats with a starting value. A layer has a weight (0..1; it overrides the
// layers below it by that much), an IK flag (an inverse-kinematics pass after its pose), a
// default state (its first state when omitted) and its states, each with a clip (null: a state
// that moves nothing), a speed (seconds of clip per second, default 1) and a loop flag (default
// true). A transition leaves `from` for `to` when all its conditions hold ("greater": the
// parameter is above the threshold, "less": below it); `duration` is in seconds (default 0.25)
// and must not be negative; a transition without conditions, or from a state to itself, is
// refused (it would fire every frame). Names are hashed with nameHash() when the asset loads; the ids are what the animator
// and the game use.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

struct AnimatorParameter {
    std::string name;   ///< as authored
    float value = 0.0f; ///< the starting value
    int id = 0;         ///< nameHash(name), set on load
};

/// How a condition compares its parameter with the threshold.
enum class ConditionMode { greater, less };

struct TransitionCondition {
    std::string parameter;                   ///< the parameter's name
    ConditionMode mode = ConditionMode::greater;  ///< the comparison
    float threshold = 0.0f;                  ///< compared with
    int parameterIndex = -1;                 ///< into the controller's parameters, set on load

    bool holds(float value) const { return mode == ConditionMode::greater ? value > threshold : value < threshold; }
};

struct AnimatorState {
    std::string name;                    ///< as authored
    std::shared_ptr<AnimationClip> clip; ///< what it plays; null moves nothing
    float speed = 1.0f;                  ///< clip seconds per second
    bool loop = true;                    ///< wraps at the clip's end, else holds the last key
    int id = 0;                          ///< nameHash(name), set on load

    /// Seconds of play from the first key to the last (0 without a clip or with speed 0).
    float length() const;
};

struct AnimatorTransition {
    std::string from;                            ///< state name
    std::string to;                              ///< state name
    float duration = 0.25f;                      ///< seconds of cross-fade
    std::vector<TransitionCondition> conditions; ///< all must hold
    int fromIndex = -1;                          ///< into the layer's states, set on load
    int toIndex = -1;                            ///< into the layer's states, set on load
};

struct AnimatorLayer {
    std::string name;                            ///< for the log
    float weight = 1.0f;                         ///< how much it overrides the layers below
    bool ikPass = false;                         ///< inverse kinematics after this layer's pose
    std::string defaultState;                    ///< empty: the first state
    std::vector<AnimatorState> states;           ///< by name
    std::vector<AnimatorTransition> transitions; ///< tried in this order
    int defaultIndex = 0;                        ///< into states, set on load

    /// The index of the state with this id, or -1.
    int stateIndex(int id) const;
};

class AnimatorController : public DataAsset {
public:
    std::vector<AnimatorParameter> parameters; ///< float parameters
    std::vector<AnimatorLayer> layers;         ///< the base layer first

    static void describe(Fields<AnimatorController>& f) {
        f.add("parameters", &AnimatorController::parameters);
        f.add("layers", &AnimatorController::layers);
    }
    /// Hashes the names and resolves what refers to them; throws ContentError (naming the
    /// asset and the place) for an unknown or duplicate name, a bad weight or duration.
    /// Controllers built in code call it too, before an animator uses them.
    void loaded() override;

    /// The index of the parameter with this id, or -1.
    int parameterIndex(int id) const;
    /// loaded() has run and found nothing wrong.
    bool isReady() const { return ready_; }

private:
    bool ready_ = false;  ///< set by a successful loaded()
};

template <>
struct EnumNames<ConditionMode> {
    static constexpr std::array<std::pair<ConditionMode, std::string_view>, 2> entries{
        {{ConditionMode::greater, "greater"}, {ConditionMode::less, "less"}}};
};
template <>
struct FieldCodec<AnimatorParameter> : detail::AssignCopy<AnimatorParameter> {
    static void read(AnimatorParameter& out, const FieldReader& r);
};
template <>
struct FieldCodec<TransitionCondition> : detail::AssignCopy<TransitionCondition> {
    static void read(TransitionCondition& out, const FieldReader& r);
};
template <>
struct FieldCodec<AnimatorState> : detail::AssignCopy<AnimatorState> {
    static void read(AnimatorState& out, const FieldReader& r);
};
template <>
struct FieldCodec<AnimatorTransition> : detail::AssignCopy<AnimatorTransition> {
    static void read(AnimatorTransition& out, const FieldReader& r);
};
template <>
struct FieldCodec<AnimatorLayer> : detail::AssignCopy<AnimatorLayer> {
    static void read(AnimatorLayer& out, const FieldReader& r);
};

}  // namespace engine
