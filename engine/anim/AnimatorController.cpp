/*
 * Reads controllers from structured content and makes them playable in two steps. The FieldCodec
 * readers fill in names, numbers and flags, keeping defaults for absent optional members. loaded()
 * then checks the whole and turns names into ids and indices, which Animator uses to index its own
 * arrays. It goes from parameters to states to transitions because each lookup needs ids given
 * before it, and ready_ turns true only at the end.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

#include "engine/anim/NameHash.h"

namespace engine {

namespace {

/// Reads member `name` into `out` when present; a required one that is missing fails.
template <class V>
void readMember(const FieldReader& r, const char* name, V& out, bool required = false) {
    // An absent optional member leaves `out` as it was, so the readers below reset their target to
    // defaults first.
    if (auto m = r.member(name)) {
        FieldCodec<V>::read(out, *m);
    } else if (required) {
        r.fail(std::string("needs \"") + name + "\"");
    }
}

// Comes before the member lookups, so that the message describes the expected shape rather than a
// missing member.
void expectObject(const FieldReader& r, const char* what) {
    if (r.kind() != FieldReader::Kind::object) r.fail(std::string("expects ") + what + ", got " + r.kindName());
}

}  // namespace

// The sign of the speed does not matter: a 3 s clip at speed -1.5 gives 2 s. Speed 0 would divide
// by zero; the 0 returned instead makes crossFade() switch at once.
float AnimatorState::length() const {
    if (!clip || speed == 0.0f) return 0.0f;
    return clip->length() / std::fabs(speed);
}

// The first match counts, which loaded() relies on to find duplicates.
int AnimatorLayer::stateIndex(int id) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::parameterIndex(int id) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// ready_ drops first, so when a repeated call throws at a problem, the controller no longer counts
// as playable.
void AnimatorController::loaded() {
    ready_ = false;
    // Error places continue the source: "a.json" gives "a.json#/layers/0/weight", while
    // "a.json#/x", which has its '#' already, gives "a.json#/x/layers/0/weight".
    const std::string where = source() + (source().find('#') == std::string::npos ? "#" : "");
    auto fail = [&where](const std::string& place, const std::string& what) { throw ContentError(where + place, what); };

    for (std::size_t p = 0; p < parameters.size(); ++p) {
        parameters[p].id = nameHash(parameters[p].name);
        for (std::size_t q = 0; q < p; ++q) {
            // Ids are compared, not names, so two names with the same hash are refused too; a
            // lookup by id could not tell them apart.
            if (parameters[q].id == parameters[p].id) {
                fail("/parameters/" + std::to_string(p), "parameter \"" + parameters[p].name + "\" is declared twice");
            }
        }
    }
    if (layers.empty()) fail("/layers", "a controller needs at least one layer");
    for (std::size_t l = 0; l < layers.size(); ++l) {
        AnimatorLayer& layer = layers[l];
        const std::string at = "/layers/" + std::to_string(l);
        // Written as a negation so that NaN, for which both comparisons are false, is refused as
        // well.
        if (!(layer.weight >= 0.0f && layer.weight <= 1.0f)) fail(at + "/weight", "a layer weight must be within 0..1");
        if (layer.states.empty()) fail(at + "/states", "layer \"" + layer.name + "\" has no states");
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorState& state = layer.states[s];
            state.id = nameHash(state.name);
            // This state's id is already set, so any other index is an earlier state with the same
            // id: a name at 0 and 2 gives 0 when s is 2.
            if (layer.stateIndex(state.id) != static_cast<int>(s)) {
                fail(at + "/states/" + std::to_string(s), "state \"" + state.name + "\" is declared twice in layer \"" + layer.name + "\"");
            }
            // Zero and negative speeds pass; an infinite or NaN speed would spoil the state's
            // clock.
            if (!std::isfinite(state.speed)) fail(at + "/states/" + std::to_string(s) + "/speed", "speed is not a finite number");
        }
        // Without a named default the first state is used. The lookup has to wait until the loop
        // above has given the states their ids.
        layer.defaultIndex = layer.defaultState.empty() ? 0 : layer.stateIndex(nameHash(layer.defaultState));
        if (layer.defaultIndex < 0) fail(at + "/defaultState", "no state \"" + layer.defaultState + "\" in layer \"" + layer.name + "\"");
        for (std::size_t t = 0; t < layer.transitions.size(); ++t) {
            AnimatorTransition& tr = layer.transitions[t];
            const std::string tat = at + "/transitions/" + std::to_string(t);
            tr.fromIndex = layer.stateIndex(nameHash(tr.from));
            tr.toIndex = layer.stateIndex(nameHash(tr.to));
            if (tr.fromIndex < 0) fail(tat + "/from", "no state \"" + tr.from + "\" in layer \"" + layer.name + "\"");
            if (tr.toIndex < 0) fail(tat + "/to", "no state \"" + tr.to + "\" in layer \"" + layer.name + "\"");
            // startFade() does not check for this, so a transition to its own state would restart
            // it for as long as its conditions hold.
            if (tr.toIndex == tr.fromIndex) fail(tat + "/to", "a transition must lead to another state");
            if (!(tr.duration >= 0.0f) || !std::isfinite(tr.duration)) fail(tat + "/duration", "a duration must be 0 or more seconds");
            // With no conditions std::all_of is true, and the transition would fire as soon as its
            // state is current.
            if (tr.conditions.empty()) fail(tat + "/conditions", "a transition needs at least one condition");
            for (std::size_t c = 0; c < tr.conditions.size(); ++c) {
                TransitionCondition& cond = tr.conditions[c];
                // The index also fits Animator's values_, which is filled in the order of the
                // parameters.
                cond.parameterIndex = parameterIndex(nameHash(cond.parameter));
                if (cond.parameterIndex < 0) {
                    fail(tat + "/conditions/" + std::to_string(c) + "/parameter", "no parameter \"" + cond.parameter + "\"");
                }
            }
        }
    }
    ready_ = true;
}

void FieldCodec<AnimatorParameter>::read(AnimatorParameter& out, const FieldReader& r) {
    expectObject(r, "a parameter {\"name\", \"value\"}");
    out = AnimatorParameter{};
    readMember(r, "name", out.name, true);
    readMember(r, "value", out.value);
}

void FieldCodec<TransitionCondition>::read(TransitionCondition& out, const FieldReader& r) {
    expectObject(r, "a condition {\"parameter\", \"mode\", \"threshold\"}");
    out = TransitionCondition{};
    readMember(r, "parameter", out.parameter, true);
    readMember(r, "mode", out.mode, true);
    readMember(r, "threshold", out.threshold, true);
}

// Only the name is required. A state without a clip leaves the pose from the layers below
// unchanged.
void FieldCodec<AnimatorState>::read(AnimatorState& out, const FieldReader& r) {
    expectObject(r, "a state {\"name\", \"clip\", \"speed\", \"loop\"}");
    out = AnimatorState{};
    readMember(r, "name", out.name, true);
    readMember(r, "clip", out.clip);
    readMember(r, "speed", out.speed);
    readMember(r, "loop", out.loop);
}

void FieldCodec<AnimatorTransition>::read(AnimatorTransition& out, const FieldReader& r) {
    expectObject(r, "a transition {\"from\", \"to\", \"duration\", \"conditions\"}");
    out = AnimatorTransition{};
    readMember(r, "from", out.from, true);
    readMember(r, "to", out.to, true);
    readMember(r, "duration", out.duration);
    readMember(r, "conditions", out.conditions, true);
}

// An empty list of states passes here, since the member is present; loaded() refuses it.
void FieldCodec<AnimatorLayer>::read(AnimatorLayer& out, const FieldReader& r) {
    expectObject(r, "a layer {\"name\", \"weight\", \"ikPass\", \"defaultState\", \"states\", \"transitions\"}");
    out = AnimatorLayer{};
    readMember(r, "name", out.name);
    readMember(r, "weight", out.weight);
    readMember(r, "ikPass", out.ikPass);
    readMember(r, "defaultState", out.defaultState);
    readMember(r, "states", out.states, true);
    readMember(r, "transitions", out.transitions);
}

}  // namespace engine
