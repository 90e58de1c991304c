#pragma once
// Plays an AnimatorController on the skeleton below its object.
//
// Bones: each clip channel's target is found by name among the object's descendants (depth
// first, the first match) once, at the first evaluation; again when the controller changes,
// when a bound bone has been destroyed, when the animator is enabled again, or on rebind().
// A name that matches nothing is a warning (once per binding) and its channel is left out. Only
// the parts (position, rotation, scale) some clip of the controller drives are ever written,
// and, when a layer has the IK flag, the rotations of the IK chain's three bones;
// where the playing clips do not drive a part another clip does, the part goes back to the pose
// the bone had when it was bound.
//
// Time: each evaluation (AnimationSystem, once a frame) runs, layer by layer from the base:
// transitions out of the current state are tried in their order, unless a cross-fade is under
// way; the states' clocks advance by the scaled delta times their speed; the layer's pose is
// the current state's clip, blended during a cross-fade from the state it left (which keeps
// playing) by elapsed ÷ duration; the layer then overrides the pose below it by its weight.
// On a layer with the IK flag its pose goes onto the bones, then onAnimatorIK(layer) reaches the
// AnimatorIKListener components of this object, then the right arm is solved for its goal.
//
// play() and crossFade() take effect at the next evaluation, so a state played before the first
// one (in a sibling's created(), say) is where the animator starts. Cross-fade durations are
// normalised by the TARGET state's length (its clip's length ÷ its speed): crossFade(id, 0.25)
// into a 2 s state fades over 0.5 s. A target without length (no clip, a single key, speed 0) is
// played at once. Cross-fading into the state being faded to, or playing without a fade, does
// nothing; cross-fading in the middle of a cross-fade fades from the pose shown last.
//
// A disabled animator does nothing: the bones keep the pose they were left in.
// IK goals and weights stay as set until set again (position and rotation weights start at 0).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Tracked.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

/// The limbs an IK goal can be set for.
enum class IKGoal { rightHand };
/// The joints a bend hint can be set for.
enum class IKHint { rightElbow };

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;  ///< the state machine
    std::string upperArmBone = "UpperArm.R";         ///< the IK chain's shoulder bone
    std::string lowerArmBone = "LowerArm.R";         ///< the IK chain's elbow bone
    std::string handBone = "Hand.R";                 ///< the IK chain's hand bone
    Vec3 bendDirection{0.0f, -1.0f, -1.0f};          ///< where the elbow goes (this object's space) when neither pose nor hint says

    static void describe(Fields<Animator>& f) {
        f.add("controller", &Animator::controller);
        f.add("upperArmBone", &Animator::upperArmBone);
        f.add("lowerArmBone", &Animator::lowerArmBone);
        f.add("handBone", &Animator::handBone);
        f.add("bendDirection", &Animator::bendDirection);
    }

    /// The id of a state or parameter name: nameHash() (FNV-1a 32, see NameHash.h).
    static int stringToHash(std::string_view name);

    /// Switches to the state at once, at `normalizedTime` of its length; `layer` -1 means the
    /// first layer that has the state. An unknown state is an error in the log (once per id).
    void play(int stateId, int layer = -1, float normalizedTime = 0.0f);
    /// Cross-fades to the state over `normalizedDuration` of the target state's length.
    void crossFade(int stateId, float normalizedDuration, int layer = -1);
    /// An unknown parameter is a warning in the log (once per id); reading one gives 0.
    void setFloat(int id, float value);
    float getFloat(int id) const;

    void setIKPosition(IKGoal goal, const Vec3& worldPosition);
    void setIKRotation(IKGoal goal, const Quat& worldRotation);
    void setIKPositionWeight(IKGoal goal, float weight);
    void setIKRotationWeight(IKGoal goal, float weight);
    void setIKHintPosition(IKHint hint, const Vec3& worldPosition);
    void setIKHintPositionWeight(IKHint hint, float weight);

    /// The id of the layer's current state (the one being faded to), or 0 without a controller.
    int currentStateId(int layer = 0) const;
    /// Where in its clip the layer's current state is, in seconds (within 0..clip length).
    float currentStateTime(int layer = 0) const;
    /// The current state's share of the layer's pose: 0..1 during a cross-fade, else 1.
    float crossFadeWeight(int layer = 0) const;
    bool isInTransition(int layer = 0) const;

    /// Finds the bones again at the next evaluation (after changing the hierarchy below).
    void rebind() { bound_ = false; }
    /// One evaluation of `scaledDelta` seconds (the animation system's call).
    void evaluate(float scaledDelta);

    void enabled() override;
    void disabled() override;

private:
    /// One bone some channel or the IK chain names.
    struct Bone {
        std::string name;                ///< as the clips name it
        Transform* transform = nullptr;  ///< the bone
        Liveness alive;                  ///< its object's
        Vec3 restPosition;               ///< local pose when bound
        Quat restRotation;               ///< local pose when bound
        Vec3 restScale;                  ///< local pose when bound
        std::uint8_t driven = 0;         ///< parts some clip drives (bits: 1 position, 2 rotation, 4 scale)
    };
    /// A bone's local pose while a pose is worked out.
    struct BonePose {
        Vec3 position;  ///< local
        Quat rotation;  ///< local
        Vec3 scale;     ///< local
    };
    /// Where a layer's state machine stands.
    struct LayerRun {
        int state = 0;              ///< current (or faded-to) state index
        float time = 0.0f;          ///< where in its clip, seconds (wrapped when looping)
        int source = -1;            ///< the state faded from, -1 for none or a frozen pose
        float sourceTime = 0.0f;    ///< where in its clip the source is
        bool fading = false;        ///< a cross-fade is under way
        bool frozenSource = false;  ///< fading from a snapshot (a fade interrupted)
        float fadeElapsed = 0.0f;   ///< seconds
        float fadeDuration = 0.0f;  ///< seconds
        bool shown = false;         ///< shownPose holds what the layer showed last
        std::vector<BonePose> shownPose;   ///< the layer's pose at its last evaluation
        std::vector<BonePose> frozenPose;  ///< the snapshot faded from
    };
    /// The IK goal of the right hand and its elbow hint.
    struct ArmGoal {
        Vec3 position;               ///< world
        Quat rotation;               ///< world
        float positionWeight = 0.0f; ///< 0..1
        float rotationWeight = 0.0f; ///< 0..1
        Vec3 hint;                   ///< world
        float hintWeight = 0.0f;     ///< 0..1
    };

    /// Takes up the controller when it changed (states to defaults, parameters to their values);
    /// false without a usable one.
    bool prepare();
    void bind();
    bool bonesAlive() const;
    int findLayer(int stateId, int layer, const char* call);
    void startFade(int layer, int state, float seconds);
    void advance(int layer, float dt);
    void sampleState(int layer, int state, float time, std::vector<BonePose>& pose) const;
    void applyPose();
    void solveArm(int layer);
    void reportOnce(std::vector<int>& reported, int id, log::Level level, const std::string& message) const;

    const AnimatorController* taken_ = nullptr;  ///< the controller layers_ and values_ follow
    std::shared_ptr<AnimatorController> keep_;   ///< keeps taken_ alive
    std::vector<LayerRun> layers_;               ///< per controller layer
    std::vector<float> values_;                  ///< per controller parameter
    bool bound_ = false;                         ///< bones_ and channelBones_ are current
    std::vector<Bone> bones_;                    ///< every bone named by a clip or the chain
    std::vector<std::vector<int>> channelBones_; ///< per state (layers flattened), per channel: bone or -1
    std::vector<int> firstState_;                ///< per layer, its first entry in channelBones_
    int arm_[3] = {-1, -1, -1};                  ///< bone indices of shoulder, elbow, hand
    ArmGoal goal_;                               ///< the right hand's goal
    std::vector<BonePose> pose_;                 ///< the pose being built
    std::vector<BonePose> layerPose_;            ///< a layer's pose being built
    std::vector<BonePose> sourcePose_;           ///< the faded-from state's pose being built
    mutable std::vector<int> reportedStates_;    ///< unknown state ids already logged
    mutable std::vector<int> reportedParameters_;///< unknown parameter ids already logged
    bool reportedArm_ = false;                   ///< a missing chain bone was logged
    bool reportedGoal_ = false;                  ///< a goal that is not finite was logged
    bool reportedNoSystem_ = false;              ///< the missing animation system was logged
};

}  // namespace engine
