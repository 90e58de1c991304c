/*
 * Keeps the world poses of stepped objects at their last two steps and gives drawing a pose
 * blended between them, leaving the transforms alone. stepped() records poses, endStep() closes
 * the step and drops records that were not reported, and prepare() sets the blend fraction.
 * position(), rotation() and worldMatrix() then ask for a correction, which evaluate() works out
 * once per frame number and keeps in the record. Records sit in a dense array, found by instance
 * id through a hash index that must be rebuilt whenever records change place.
 */
#include "engine/scene/DrawnPoses.h"

#include <algorithm>
#include <bit>

#include "engine/math/Mathf.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

/// Bit-for-bit equality: what the game wrote is told apart from what a step wrote exactly, and
/// it compiles to a few integer compares where float compares would branch on every component.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }
// XOR leaves a bit set wherever two floats differ, so 0.0 and -0.0 count as different and a NaN
// equals its own copy.
bool same(const Vec3& a, const Vec3& b) {
    return ((bitsOf(a.x) ^ bitsOf(b.x)) | (bitsOf(a.y) ^ bitsOf(b.y)) | (bitsOf(a.z) ^ bitsOf(b.z))) == 0;
}
bool same(const Quat& a, const Quat& b) {
    return ((bitsOf(a.x) ^ bitsOf(b.x)) | (bitsOf(a.y) ^ bitsOf(b.y)) | (bitsOf(a.z) ^ bitsOf(b.z)) |
            (bitsOf(a.w) ^ bitsOf(b.w))) == 0;
}

/// A transform's world pose, read straight from the local pose for a root (the same bits).
void worldPose(const Transform& t, Vec3& position, Quat& rotation) {
    if (!t.object().parent()) {
        position = t.localPosition();
        rotation = t.localRotation();
        return;
    }
    t.worldPose(position, rotation);
}

/// The first cell to try for an id (Fibonacci hashing onto `mask + 1` cells).
std::size_t homeCell(std::int32_t id, std::size_t mask) {
    return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 2654435769u) >> 7) & mask;
}

}  // namespace

// The three axis columns are only turned; the origin column goes through the point form, which
// also moves it.
Mat4 DrawnPoses::Correction::apply(const Mat4& localToWorld) const {
    Mat4 m = localToWorld;
    if (turns) {
        for (int column = 0; column < 3; ++column) {
            const Vec3 axis = turn * Vec3{m(0, column), m(1, column), m(2, column)};
            m(0, column) = axis.x;
            m(1, column) = axis.y;
            m(2, column) = axis.z;
        }
    }
    const Vec3 moved = apply(Vec3{m(0, 3), m(1, 3), m(2, 3)});
    m(0, 3) = moved.x;
    m(1, 3) = moved.y;
    m(2, 3) = moved.z;
    return m;
}

void DrawnPoses::setEnabled(bool on) {
    enabled_ = on;
    if (on) return;
    records_.clear();
    cells_.clear();
    moving_ = 0;
}

// Probes linearly from the home cell. Id 0 marks an empty cell and ends the search; the index is
// kept at most half full, so there is one to reach.
std::uint32_t DrawnPoses::find(std::int32_t id) const {
    if (cells_.empty()) return kNone;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = homeCell(id, mask);; i = (i + 1) & mask) {
        const Cell& c = cells_[i];
        if (c.id == id) return c.record;
        if (c.id == 0) return kNone;
    }
}

// Picks a power of two, as the mask needs, with at least two cells per record: 8 records fit in 16
// cells, 9 take 32.
void DrawnPoses::reindex() {
    std::size_t size = 16;
    while (size < records_.size() * 2) size *= 2;
    cells_.assign(size, Cell{});
    const std::size_t mask = size - 1;
    for (std::size_t r = 0; r < records_.size(); ++r) {
        std::size_t i = homeCell(records_[r].id, mask);
        while (cells_[i].id != 0) i = (i + 1) & mask;
        cells_[i] = Cell{records_[r].id, static_cast<std::uint32_t>(r)};
    }
}

void DrawnPoses::stepped(const SceneObject& object) {
    if (!enabled_) return;
    Vec3 p;
    Quat q;
    worldPose(object.transform(), p, q);
    // The physics world reports in the same order step after step: the next record is the one.
    const std::uint32_t found = cursor_ < records_.size() && records_[cursor_].object == &object
                                    ? static_cast<std::uint32_t>(cursor_)
                                    : find(object.instanceId());
    if (found != kNone) {
        cursor_ = found + 1;
        Record& r = records_[found];
        r.previousPosition = r.currentPosition;
        r.previousRotation = r.currentRotation;
        r.currentPosition = p;
        r.currentRotation = q;
        r.step = steps_;
        return;
    }
    Record& r = records_.emplace_back();
    r.object = &object;
    // Both poses start equal, so a new object is drawn where it is until its second step.
    r.currentPosition = r.previousPosition = p;
    r.currentRotation = r.previousRotation = q;
    r.id = object.instanceId();
    r.step = steps_;
    cursor_ = records_.size();
    // The ninth record makes 18 > 16 and rebuilds the index, which already enters the new record;
    // hence the return.
    if (records_.size() * 2 > cells_.size()) {
        reindex();
        return;
    }
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = homeCell(object.instanceId(), mask);
    while (cells_[i].id != 0) i = (i + 1) & mask;
    cells_[i] = Cell{object.instanceId(), static_cast<std::uint32_t>(records_.size() - 1)};
}

void DrawnPoses::endStep() {
    if (!enabled_) return;
    // Takes the number the reports of this step were stamped with; later reports get the next one.
    const std::uint32_t step = steps_++;
    ++frame_;  // a step moves the records on: what lookups worked out before it is stale
    cursor_ = 0;
    moving_ = 0;
    bool anyGone = false;
    for (Record& r : records_) {
        if (r.step != step || !r.object) {
            anyGone = true;
        } else if (!same(r.previousPosition, r.currentPosition) || !same(r.previousRotation, r.currentRotation)) {
            ++moving_;
        }
    }
    if (!anyGone) return;
    std::erase_if(records_, [&](const Record& r) { return r.step != step || !r.object; });
    // Erasing shifts the records behind the gap, so the indices held in the cells no longer fit.
    reindex();
}

// Makes a step without reports: reads the pose of each live record itself and stamps it, so
// endStep() does not drop it.
void DrawnPoses::advance() {
    if (!enabled_) return;
    for (Record& r : records_) {
        if (!r.object) continue;
        r.previousPosition = r.currentPosition;
        r.previousRotation = r.currentRotation;
        worldPose(r.object->transform(), r.currentPosition, r.currentRotation);
        r.step = steps_;
    }
    endStep();
}

// Makes both poses the present one, so the object appears at its new place instead of sliding
// there from the old one.
void DrawnPoses::placed(const SceneObject& object) {
    const std::uint32_t found = find(object.instanceId());
    if (found == kNone) return;
    Record& r = records_[found];
    const Transform& t = object.transform();
    r.previousPosition = r.currentPosition = t.position();
    r.previousRotation = r.currentRotation = t.rotation();
    r.frame = 0;
}

// Only clears the pointer: erasing here would shift other records under the index. endStep()
// removes the entry.
void DrawnPoses::forget(const SceneObject& object) {
    const std::uint32_t found = find(object.instanceId());
    if (found == kNone) return;
    records_[found].object = nullptr;
    records_[found].frame = 0;
}

// The new frame number makes the corrections kept in the records stale, since they depend on the
// fraction.
void DrawnPoses::prepare(float fraction) {
    ++frame_;
    fraction_ = mathf::clamp01(fraction);
}

const DrawnPoses::Correction* DrawnPoses::evaluate(std::uint32_t index, const Transform& transform) const {
    Record& r = records_[index];
    if (r.frame == frame_) return r.apart ? &r.correction : nullptr;
    r.frame = frame_;
    r.apart = false;
    if (!r.object) return nullptr;
    Vec3 p;
    Quat q;
    worldPose(transform, p, q);
    // Set by the game since the step: drawn as set, and blended from there at the next one.
    if (!same(p, r.currentPosition)) r.previousPosition = r.currentPosition = p;
    // Position and rotation are tested apart, so a game that sets only the position keeps the turn
    // blending.
    if (!same(q, r.currentRotation)) r.previousRotation = r.currentRotation = q;
    const bool moves = !same(r.previousPosition, p);
    const bool turns = !same(r.previousRotation, q);
    if (!moves && !turns) return nullptr;
    Correction& c = r.correction;
    c.from = p;
    // From x = 1 to x = 3 at fraction 0.25, the point to draw at is x = 1.5.
    c.to = moves ? lerpUnclamped(r.previousPosition, p, fraction_) : p;
    // The world-space turn from the current rotation to the blended one: going from 0 to 90
    // degrees about one axis, at fraction 0.5, it is -45.
    c.turn = turns ? slerp(r.previousRotation, q, fraction_) * inverse(q) : Quat::identity();
    c.turns = turns && !same(c.turn, Quat::identity());
    if (!c.turns && same(c.to, p)) return nullptr;
    r.apart = true;
    return &c;
}

// Walks up from the object and takes the nearest correction, so a child without a record follows
// its stepped parent. A record with nothing to correct passes the search on to its parent. At
// fraction 1 the current pose is already the one to draw.
const DrawnPoses::Correction* DrawnPoses::correction(const Transform& transform) const {
    if (moving_ == 0 || frame_ == 0 || fraction_ >= 1.0f) return nullptr;
    for (const SceneObject* o = &transform.object(); o; o = o->parent()) {
        const std::uint32_t found = find(o->instanceId());
        if (found == kNone) continue;
        if (const Correction* c = evaluate(found, o->transform())) return c;
    }
    return nullptr;
}

Vec3 DrawnPoses::position(const Transform& transform) const {
    const Correction* c = correction(transform);
    return c ? c->apply(transform.position()) : transform.position();
}

Quat DrawnPoses::rotation(const Transform& transform) const {
    const Correction* c = correction(transform);
    // The turn is in world space, so it multiplies from the left.
    return c ? c->turn * transform.rotation() : transform.rotation();
}

Mat4 DrawnPoses::worldMatrix(const Transform& transform) const {
    const Correction* c = correction(transform);
    return c ? c->apply(transform.localToWorld()) : transform.localToWorld();
}

}  // namespace engine
