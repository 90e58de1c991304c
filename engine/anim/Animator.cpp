/*
 * Turns the layered states of a controller into bone poses, once per evaluate(). A local pose
 * starts from the bound one; layer by layer the clocks advance, the clip is sampled, mixed with
 * the state being left and laid over the pose, and applyPose() writes the result to the
 * transforms. play(), crossFade() and setFloat() go through prepare() first, so they work before
 * the first evaluation. bones_, arm_, channelBones_ and the pose buffers share one bone indexing,
 * so bind() rebuilds them together. evaluate() therefore needs prepare(), then bind(), before the
 * rest.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/anim/NameHash.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/scene/Runtime.h"

namespace engine {

namespace {

// The bits combine: a bone with rotation and scale channels has driven = 2 | 4 = 6, and
// applyPose() does not touch its position.
constexpr std::uint8_t kPosition = 1;  ///< Bone::driven bit
constexpr std::uint8_t kRotation = 2;  ///< Bone::driven bit
constexpr std::uint8_t kScale = 4;     ///< Bone::driven bit

// A value outside the three paths gives 0, which marks no part as driven.
std::uint8_t bitOf(ChannelPath path) {
    switch (path) {
        case ChannelPath::translation: return kPosition;
        case ChannelPath::rotation: return kRotation;
        case ChannelPath::scale: return kScale;
    }
    return 0;
}

std::string controllerName(const AnimatorController& c) { return c.source().empty() ? "(built in code)" : c.source(); }

}  // namespace

// The same hash loaded() gives to states and parameters, so an id worked out here matches theirs.
int Animator::stringToHash(std::string_view name) { return nameHash(name); }

// Joins the system that is current at this moment. Without one it joins nothing, and the warning
// is logged once however often the animator is enabled again.
void Animator::enabled() {
    bound_ = false;  // the hierarchy may have changed while it was off
    if (AnimationSystem* system = AnimationSystem::current()) {
        system->add(*this);
    } else if (!reportedNoSystem_) {
        reportedNoSystem_ = true;
        log::warning(displayName() + ": there is no AnimationSystem, so it will not animate");
    }
}

void Animator::disabled() {
    if (AnimationSystem* system = AnimationSystem::current()) system->remove(*this);
}

// Follows the controller by its address: assigning another one starts over, while changes made
// inside the current one do not reset the run. One that cannot be played leaves layers_ empty and
// taken_ set, so later calls return false at once and the error is logged once, not every frame.
bool Animator::prepare() {
    if (!controller) return false;
    if (controller.get() == taken_) return !layers_.empty();
    taken_ = controller.get();
    // Holding the controller keeps its address from being given to a new one, which the comparison
    // above would take for the old.
    keep_ = controller;
    layers_.clear();
    values_.clear();
    bound_ = false;
    // Default indices, ids and parameter indices exist only after loaded(), so a controller that
    // is not ready is completed before layers_ is filled from it.
    if (!controller->isReady()) {
        try {
            controller->loaded();
        } catch (const std::exception& e) {
            log::error(displayName() + " field controller: " + controllerName(*controller) + " cannot be played: " + e.what());
            return false;
        }
    }
    layers_.resize(controller->layers.size());
    for (std::size_t l = 0; l < layers_.size(); ++l) layers_[l].state = controller->layers[l].defaultIndex;
    for (const AnimatorParameter& p : controller->parameters) values_.push_back(p.value);
    return !layers_.empty();
}

// Works out which bone each channel moves, so that sampling needs indices and no names. The tables
// are flat: with layers of 3 and 2 states firstState_ is {0, 3}, and state 1 of layer 1 has entry
// 3 + 1 = 4 of channelBones_. Needs a controller that prepare() accepted.
void Animator::bind() {
    std::vector<Bone> old = std::move(bones_);
    bones_.clear();
    channelBones_.clear();
    firstState_.clear();
    std::vector<std::string> missing;
    // Gives the index of the bone with this name, adding it when new, or -1 when it is not found.
    // Channels and arm bones that name the same bone share one entry, so their parts add up in
    // driven.
    auto boneFor = [&](const std::string& name) -> int {
        for (std::size_t i = 0; i < bones_.size(); ++i) {
            if (bones_[i].name == name) return static_cast<int>(i);
        }
        Transform* t = transform().find(name);
        if (!t) return -1;
        Bone b;
        b.name = name;
        b.transform = t;
        b.alive = t->object().liveness();
        b.restPosition = t->localPosition();
        b.restRotation = t->localRotation();
        b.restScale = t->localScale();
        // A rebind can happen while the bone stands in an animated pose, which would then become
        // its rest pose for good. prepare() does not clear bones_, so this also holds across a
        // change of controller.
        for (const Bone& o : old) {  // a bone found again keeps the pose it was first bound in
            if (o.transform == t && o.alive == b.alive) {
                b.restPosition = o.restPosition;
                b.restRotation = o.restRotation;
                b.restScale = o.restScale;
            }
        }
        bones_.push_back(b);
        return static_cast<int>(bones_.size()) - 1;
    };
    for (const AnimatorLayer& layer : controller->layers) {
        firstState_.push_back(static_cast<int>(channelBones_.size()));
        for (const AnimatorState& state : layer.states) {
            // A state without a clip gets an empty entry, or the entries after it would no longer
            // match firstState_ plus the state index.
            std::vector<int>& map = channelBones_.emplace_back();
            if (!state.clip) continue;
            for (const AnimationChannel& ch : state.clip->channels) {
                int bone = -1;
                const std::string problem = ch.problem();
                if (!problem.empty()) {
                    log::error(displayName() + ": clip \"" + state.clip->name + "\" of state \"" + state.name + "\": the channel of \"" +
                               ch.target + "\" " + problem + "; it is left out");
                } else {
                    bone = boneFor(ch.target);
                    if (bone < 0 && std::find(missing.begin(), missing.end(), ch.target) == missing.end()) {
                        missing.push_back(ch.target);
                        log::warning(displayName() + ": clip \"" + state.clip->name + "\" moves \"" + ch.target +
                                     "\", which is not below the animator; that channel is left out");
                    }
                    if (bone >= 0) bones_[static_cast<std::size_t>(bone)].driven |= bitOf(ch.path);
                }
                // Channels left out get -1, which keeps the map in step with the clip's channels.
                map.push_back(bone);
            }
        }
    }
    // A missing arm bone stays -1 here without a message; solveArm() logs it when a goal has
    // weight.
    arm_[0] = boneFor(upperArmBone);
    arm_[1] = boneFor(lowerArmBone);
    arm_[2] = boneFor(handBone);
    // With an IK pass the animator owns the chain's rotations: each evaluation starts them from
    // the animated (or bound) pose, so what IK did last frame never stays once the weights drop.
    const bool ik = std::any_of(controller->layers.begin(), controller->layers.end(), [](const AnimatorLayer& l) { return l.ikPass; });
    for (int b : arm_) {
        if (ik && b >= 0) bones_[static_cast<std::size_t>(b)].driven |= kRotation;
    }
    pose_.resize(bones_.size());
    layerPose_.resize(bones_.size());
    sourcePose_.resize(bones_.size());
    for (LayerRun& run : layers_) {
        // A pose worked out for other bones cannot be faded from.
        if (run.frozenPose.size() != bones_.size() && run.frozenSource) {
            run.fading = false;
            run.frozenSource = false;
        }
        // shownPose is indexed by the old bones, so a cross-fade started before the next
        // evaluation must not freeze it.
        run.shown = false;
    }
    bound_ = true;
}

// Covers the arm's bones as well as the clips'; one destroyed object makes evaluate() bind
// everything anew. With no bones it is true.
bool Animator::bonesAlive() const {
    for (const Bone& b : bones_) {
        if (!b.alive.alive()) return false;
    }
    return true;
}

// The id alone is remembered, so only the first message for it appears, even if a later call
// differs in layer or controller.
void Animator::reportOnce(std::vector<int>& reported, int id, log::Level level, const std::string& message) const {
    if (std::find(reported.begin(), reported.end(), id) != reported.end()) return;
    reported.push_back(id);
    log::write(level, message);
}

// Finds the layer to play a state in, or gives -1. A negative layer searches from the base up;
// otherwise only the given layer is looked at. Success also means that layers_ is filled, so
// callers can index it with the result.
int Animator::findLayer(int stateId, int layer, const char* call) {
    if (!prepare()) {
        log::error(displayName() + " " + call + "(): there is no controller to play");
        return -1;
    }
    const auto& layers = controller->layers;
    if (layer >= static_cast<int>(layers.size())) {
        log::error(displayName() + " " + call + "(): the controller " + controllerName(*controller) + " has no layer " + std::to_string(layer));
        return -1;
    }
    for (int l = std::max(layer, 0); l < static_cast<int>(layers.size()); ++l) {
        if (layers[static_cast<std::size_t>(l)].stateIndex(stateId) >= 0) return l;
        if (layer >= 0) break;
    }
    reportOnce(reportedStates_, stateId, log::Level::error,
               displayName() + " " + call + "(): no state with id " + std::to_string(stateId) + " in " +
                   (layer >= 0 ? "layer " + std::to_string(layer) + " of " : std::string()) + controllerName(*controller));
    return -1;
}

// Drops a fade under way. Playing the current state again restarts it, whereas crossFade() ignores
// such a call.
void Animator::play(int stateId, int layer, float normalizedTime) {
    const int l = findLayer(stateId, layer, "play");
    if (l < 0) return;
    const AnimatorLayer& def = controller->layers[static_cast<std::size_t>(l)];
    LayerRun& run = layers_[static_cast<std::size_t>(l)];
    run.state = def.stateIndex(stateId);
    const AnimatorState& s = def.states[static_cast<std::size_t>(run.state)];
    // The fraction is of the clip's own length, whatever the speed: 0.5 of a 4 s clip starts at 2
    // s. A time that is not finite becomes 0, which keeps NaN out of the clock.
    run.time = s.clip && std::isfinite(normalizedTime) ? s.clip->clipTime(normalizedTime * s.clip->length(), s.loop) : 0.0f;
    run.fading = false;
    run.frozenSource = false;
    run.source = -1;
}

// For a 6 s clip at speed 2, length() is 3 s, so a normalised duration of 0.5 fades over 1.5 s.
// During a fade the current state is already the target, so repeating the call every frame does
// not restart it.
void Animator::crossFade(int stateId, float normalizedDuration, int layer) {
    const int l = findLayer(stateId, layer, "crossFade");
    if (l < 0) return;
    const AnimatorLayer& def = controller->layers[static_cast<std::size_t>(l)];
    const int s = def.stateIndex(stateId);
    if (layers_[static_cast<std::size_t>(l)].state == s) return;
    startFade(l, s, normalizedDuration * def.states[static_cast<std::size_t>(s)].length());
}

// Makes the state current from its start and decides what it fades from. Durations of 0 or less,
// NaN and infinity switch at once, so `fading` implies a positive fadeDuration, which the
// divisions by it rely on.
void Animator::startFade(int layer, int state, float seconds) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        run.fading = false;
        run.frozenSource = false;
        run.source = -1;
    } else if (run.fading && run.shown) {
        run.frozenPose = run.shownPose;
        run.frozenSource = true;
        run.source = -1;
        run.fading = true;
    } else {
        // Also taken when the fade being replaced has no shown pose to freeze; its target then
        // becomes the source.
        run.source = run.state;
        run.sourceTime = run.time;
        run.frozenSource = false;
        run.fading = true;
    }
    // The source had to be saved above, as this overwrites the state and time it was taken from.
    run.state = state;
    run.time = 0.0f;
    run.fadeElapsed = 0.0f;
    run.fadeDuration = run.fading ? seconds : 0.0f;
}

// prepare() comes first because it fills values_ with the declared values; run later, it would
// overwrite a value set before the first evaluation.
void Animator::setFloat(int id, float value) {
    if (!prepare()) return;
    const int i = controller->parameterIndex(id);
    if (i < 0) {
        reportOnce(reportedParameters_, id, log::Level::warning,
                   displayName() + " setFloat(): no parameter with id " + std::to_string(id) + " in " + controllerName(*controller));
        return;
    }
    values_[static_cast<std::size_t>(i)] = value;
}

// Until the controller is taken up, which a const call cannot do, this gives the declared value,
// the same one prepare() would put into values_.
float Animator::getFloat(int id) const {
    if (!controller) return 0.0f;
    const int i = controller->parameterIndex(id);
    if (i < 0) return 0.0f;
    if (taken_ == controller.get() && static_cast<std::size_t>(i) < values_.size()) return values_[static_cast<std::size_t>(i)];
    return controller->parameters[static_cast<std::size_t>(i)].value;
}

// Each enum has a single value, so the argument is not looked at and goal_ is the one goal.
// solveArm() reads it after the listeners have run, so a goal set in onAnimatorIK() counts in the
// same pass.
void Animator::setIKPosition(IKGoal, const Vec3& worldPosition) { goal_.position = worldPosition; }
void Animator::setIKRotation(IKGoal, const Quat& worldRotation) { goal_.rotation = worldRotation; }
void Animator::setIKPositionWeight(IKGoal, float weight) { goal_.positionWeight = std::clamp(weight, 0.0f, 1.0f); }
void Animator::setIKRotationWeight(IKGoal, float weight) { goal_.rotationWeight = std::clamp(weight, 0.0f, 1.0f); }
void Animator::setIKHintPosition(IKHint, const Vec3& worldPosition) { goal_.hint = worldPosition; }
void Animator::setIKHintPositionWeight(IKHint, float weight) { goal_.hintWeight = std::clamp(weight, 0.0f, 1.0f); }

// For a controller assigned but not yet taken up, this answers with the state it would start in,
// or 0 if loaded() has not completed it.
int Animator::currentStateId(int layer) const {
    if (!controller || taken_ != controller.get() || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        if (!controller || layer < 0 || layer >= static_cast<int>(controller->layers.size())) return 0;
        const AnimatorLayer& def = controller->layers[static_cast<std::size_t>(layer)];
        return controller->isReady() ? def.states[static_cast<std::size_t>(def.defaultIndex)].id : 0;
    }
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)].id;
}

// Until the assigned controller is taken up, layers_ belongs to another one or is empty, so the
// answer is 0.
float Animator::currentStateTime(int layer) const {
    if (taken_ != controller.get() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].time;
}

// A fade under way has a positive duration (see startFade()), so the division is defined: 0.1 s
// into a 0.4 s fade gives 0.25.
float Animator::crossFadeWeight(int layer) const {
    if (!isInTransition(layer)) return 1.0f;
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
}

bool Animator::isInTransition(int layer) const {
    if (taken_ != controller.get() || layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
    return layers_[static_cast<std::size_t>(layer)].fading;
}

// Transitions are tried before the clocks move, so a fade begun here already counts this dt: with
// duration 0.2 and dt 0.05 it first shows at weight 0.25. At most one transition is taken per
// step.
void Animator::advance(int layer, float dt) {
    const AnimatorLayer& def = controller->layers[static_cast<std::size_t>(layer)];
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (!run.fading) {
        for (const AnimatorTransition& t : def.transitions) {
            if (t.fromIndex != run.state) continue;
            // parameterIndex was resolved against the controller's parameters, whose order values_
            // keeps.
            const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [this](const TransitionCondition& c) {
                return c.holds(values_[static_cast<std::size_t>(c.parameterIndex)]);
            });
            if (holds) {
                startFade(layer, t.toIndex, t.duration);
                break;
            }
        }
    }
    // A looping 1 s clip at 0.9 s, with dt 0.1 and speed 2, goes to 1.1 s and wraps to 0.1 s. A
    // state without a clip keeps its time.
    auto tick = [&def, dt](int state, float& time) {
        const AnimatorState& s = def.states[static_cast<std::size_t>(state)];
        if (!s.clip) return;
        time = s.clip->clipTime(time + dt * s.speed, s.loop);
    };
    tick(run.state, run.time);
    if (run.fading) {
        if (run.source >= 0) tick(run.source, run.sourceTime);
        run.fadeElapsed += dt;
        // A dt of at least the whole duration finishes a fade in the step that began it, and the
        // new state shows in full.
        if (run.fadeElapsed >= run.fadeDuration) {
            run.fading = false;
            run.frozenSource = false;
            run.source = -1;
        }
    }
}

// Overwrites only the parts the clip has channels for. The rest keep what the caller put into the
// pose, the result of the layers below, so a clip that moves just an arm leaves the legs to them.
void Animator::sampleState(int layer, int state, float time, std::vector<BonePose>& pose) const {
    const AnimatorState& s = controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (!s.clip) return;
    const std::vector<int>& map = channelBones_[static_cast<std::size_t>(firstState_[static_cast<std::size_t>(layer)] + state)];
    const std::vector<AnimationChannel>& channels = s.clip->channels;
    // The second bound covers a clip that has gained channels since bind().
    for (std::size_t c = 0; c < channels.size() && c < map.size(); ++c) {
        if (map[c] < 0) continue;
        BonePose& b = pose[static_cast<std::size_t>(map[c])];
        const AnimationChannel& ch = channels[c];
        switch (ch.path) {
            case ChannelPath::translation: b.position = ch.sampleVector(time); break;
            case ChannelPath::rotation: b.rotation = ch.sampleRotation(time); break;
            case ChannelPath::scale: b.scale = ch.sampleVector(time); break;
        }
    }
}

void Animator::applyPose() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        if (!b.driven || !b.alive.alive()) continue;
        if (b.driven & kPosition) b.transform->setLocalPosition(pose_[i].position);
        if (b.driven & kRotation) b.transform->setLocalRotation(pose_[i].rotation);
        if (b.driven & kScale) b.transform->setLocalScale(pose_[i].scale);
    }
}

// Lets the listeners set the goal, then bends the arm. Needs applyPose() first, because the chain
// is read from the transforms in world space and not from pose_.
void Animator::solveArm(int layer) {
    const auto& components = object().components();
    Runtime* runtime = Runtime::currentOrNull();
    for (std::size_t i = 0; i < components.size(); ++i) {  // a listener may add components
        Component* c = components[i].get();
        auto* listener = dynamic_cast<AnimatorIKListener*>(c);
        if (!listener || !c->isActiveAndEnabled() || c->isDoomed()) continue;
        if (runtime) {
            runtime->callHook(*c, "onAnimatorIK", [&] { listener->onAnimatorIK(layer); });
        } else {
            listener->onAnimatorIK(layer);
        }
    }
    // With both weights at 0 the animated pose stands. Testing this before the bones spares an
    // animator without IK the error about a missing arm.
    if (goal_.positionWeight <= 0.0f && goal_.rotationWeight <= 0.0f) return;
    if (arm_[0] < 0 || arm_[1] < 0 || arm_[2] < 0) {
        if (!reportedArm_) {
            reportedArm_ = true;
            const std::string& name = arm_[0] < 0 ? upperArmBone : arm_[1] < 0 ? lowerArmBone : handBone;
            log::error(displayName() + ": the IK chain's bone \"" + name + "\" is not below the animator; the arm is not solved");
        }
        return;
    }
    Transform& upper = *bones_[static_cast<std::size_t>(arm_[0])].transform;
    Transform& lower = *bones_[static_cast<std::size_t>(arm_[1])].transform;
    Transform& hand = *bones_[static_cast<std::size_t>(arm_[2])].transform;
    const TwoBoneChain chain{upper.position(), lower.position(), hand.position(), upper.rotation(), lower.rotation(), hand.rotation()};
    TwoBoneGoal goal;
    goal.position = goal_.position;
    goal.rotation = goal_.rotation;
    goal.positionWeight = goal_.positionWeight;
    goal.rotationWeight = goal_.rotationWeight;
    goal.hint = goal_.hint;
    goal.hintWeight = goal_.hintWeight;
    goal.fallbackBend = transform().rotation() * bendDirection;
    const bool finiteGoal = std::isfinite(goal.position.x + goal.position.y + goal.position.z) &&
                            std::isfinite(goal.rotation.x + goal.rotation.y + goal.rotation.z + goal.rotation.w);
    if (!finiteGoal && !reportedGoal_) {
        reportedGoal_ = true;
        log::error(displayName() + ": the right hand's IK goal is not a finite number; it is left out while it is not");
    }
    const TwoBoneResult r = solveTwoBone(chain, goal);
    // From the shoulder down: these are world rotations, and turning a parent later would carry
    // the bones below it along.
    upper.setRotation(r.upperRotation);
    lower.setRotation(r.lowerRotation);
    hand.setRotation(r.endRotation);
    // Without this copy the applyPose() at the end of evaluate() would undo the solve. Layers
    // above start from the solved arm too, and can still override it.
    for (int b : arm_) pose_[static_cast<std::size_t>(b)].rotation = bones_[static_cast<std::size_t>(b)].transform->localRotation();
}

void Animator::evaluate(float scaledDelta) {
    if (!prepare()) return;
    if (!bound_ || !bonesAlive()) bind();
    // Starting from the transforms instead would let the last pass's result, IK included, build
    // up.
    for (std::size_t i = 0; i < bones_.size(); ++i) pose_[i] = {bones_[i].restPosition, bones_[i].restRotation, bones_[i].restScale};
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const int layer = static_cast<int>(l);
        const AnimatorLayer& def = controller->layers[l];
        LayerRun& run = layers_[l];
        // A layer of weight 0 advances as well, so its clocks and fades have moved on by the time
        // the weight rises.
        advance(layer, scaledDelta);
        layerPose_ = pose_;
        sampleState(layer, run.state, run.time, layerPose_);
        if (run.fading) {
            const float w = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
            const std::vector<BonePose>* from = &run.frozenPose;
            if (!run.frozenSource) {
                // Both sides of the fade are laid over the same pose from below, so a part that
                // neither clip moves blends with itself.
                sourcePose_ = pose_;
                if (run.source >= 0) sampleState(layer, run.source, run.sourceTime, sourcePose_);
                from = &sourcePose_;
            }
            for (std::size_t i = 0; i < layerPose_.size(); ++i) {
                const BonePose& a = (*from)[i];
                BonePose& b = layerPose_[i];
                b.position = lerpUnclamped(a.position, b.position, w);
                b.rotation = blendRotation(a.rotation, b.rotation, w);
                b.scale = lerpUnclamped(a.scale, b.scale, w);
            }
        }
        // Kept before weight and IK are applied, because a frozen source stands in for the layer's
        // own pose.
        run.shownPose = layerPose_;
        run.shown = true;
        // A partial weight mixes towards the layer: x = 1 below, x = 3 in the layer and weight
        // 0.25 give 1.5. Weight 0 leaves the pose as it is.
        if (def.weight >= 1.0f) {
            pose_ = layerPose_;
        } else if (def.weight > 0.0f) {
            for (std::size_t i = 0; i < pose_.size(); ++i) {
                BonePose& a = pose_[i];
                const BonePose& b = layerPose_[i];
                a.position = lerpUnclamped(a.position, b.position, def.weight);
                a.rotation = blendRotation(a.rotation, b.rotation, def.weight);
                a.scale = lerpUnclamped(a.scale, b.scale, def.weight);
            }
        }
        if (def.ikPass) {
            applyPose();
            solveArm(layer);
            // Taking up a new controller refills layers_, so `def` and `run` may refer to elements
            // that are gone. The rest of the pass is given up, and the next evaluation binds
            // again.
            if (!prepare() || !bound_) return;  // a listener changed the controller or the bones
        }
    }
    applyPose();
}

}  // namespace engine
