#include "engine/scene/DrawnPoses.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void DrawnPoses::setEnabled(bool on) {
    enabled_ = on;
    if (on) return;
    records_.clear();
    index_.clear();
    apart_ = 0;
}

DrawnPoses::Record* DrawnPoses::find(std::int32_t id) {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &records_[it->second];
}

const DrawnPoses::Record* DrawnPoses::find(std::int32_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &records_[it->second];
}

void DrawnPoses::stepped(const SceneObject& object) {
    if (!enabled_) return;
    const Transform& t = object.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    Record* r = find(object.instanceId());
    if (!r) {
        index_.emplace(object.instanceId(), static_cast<std::uint32_t>(records_.size()));
        records_.push_back(Record{object.liveness(), p, p, q, q, steps_, false, {}});
        return;
    }
    r->previousPosition = r->currentPosition;
    r->previousRotation = r->currentRotation;
    r->currentPosition = p;
    r->currentRotation = q;
    r->step = steps_;
}

void DrawnPoses::endStep() {
    if (!enabled_) return;
    const std::uint64_t step = steps_++;
    const auto gone = [&](const Record& r) { return r.step != step || !r.object.alive(); };
    if (std::none_of(records_.begin(), records_.end(), gone)) return;
    std::erase_if(records_, gone);
    apart_ = 0;
    index_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        records_[i].apart = false;
        index_.emplace(static_cast<const SceneObject*>(records_[i].object.get())->instanceId(), static_cast<std::uint32_t>(i));
    }
}

void DrawnPoses::placed(const SceneObject& object) {
    Record* r = find(object.instanceId());
    if (!r) return;
    const Transform& t = object.transform();
    r->previousPosition = r->currentPosition = t.position();
    r->previousRotation = r->currentRotation = t.rotation();
}

void DrawnPoses::prepare(float fraction) {
    apart_ = 0;
    if (!enabled_) return;
    const float f = mathf::clamp01(fraction);
    for (Record& r : records_) {
        r.apart = false;
        const auto* object = static_cast<const SceneObject*>(r.object.get());
        if (!object) continue;
        const Transform& t = object->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        // Set by the game since the step: drawn as set, and blended from there at the next one.
        if (p != r.currentPosition) r.previousPosition = r.currentPosition = p;
        if (q != r.currentRotation) r.previousRotation = r.currentRotation = q;
        const bool moves = r.previousPosition != p;
        const bool turns = r.previousRotation != q;
        if (!moves && !turns) continue;
        Correction& c = r.correction;
        c.from = p;
        c.to = moves ? lerpUnclamped(r.previousPosition, p, f) : p;
        c.turn = turns ? slerp(r.previousRotation, q, f) * inverse(q) : Quat::identity();
        if (c.to == p && c.turn == Quat::identity()) continue;
        c.matrix = Mat4::trs(c.to, c.turn, Vec3{1, 1, 1}) * Mat4::trs(-p, Quat::identity(), Vec3{1, 1, 1});
        r.apart = true;
        ++apart_;
    }
}

const DrawnPoses::Correction* DrawnPoses::correction(const Transform& transform) const {
    if (apart_ == 0) return nullptr;
    for (const Transform* t = &transform; t; t = t->parent()) {
        const Record* r = find(t->object().instanceId());
        if (r && r->apart) return &r->correction;
    }
    return nullptr;
}

Vec3 DrawnPoses::position(const Transform& transform) const {
    const Correction* c = correction(transform);
    return c ? c->apply(transform.position()) : transform.position();
}

Quat DrawnPoses::rotation(const Transform& transform) const {
    const Correction* c = correction(transform);
    return c ? c->turn * transform.rotation() : transform.rotation();
}

Mat4 DrawnPoses::worldMatrix(const Transform& transform) const {
    const Correction* c = correction(transform);
    return c ? c->matrix * transform.localToWorld() : transform.localToWorld();
}

}  // namespace engine
