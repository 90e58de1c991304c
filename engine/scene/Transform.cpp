/*
 * Derives world poses on demand from the local position, rotation and scale held in each
 * transform. No world value is cached, so moving a parent affects its descendants at once, and
 * every world query costs a walk up the parents. World setters work the other way, converting the
 * given value into the parent's space before storing it. The hierarchy belongs to the scene
 * objects, which setParent asks to change.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

namespace engine {

const Tracked* livenessOwner(const Transform* t) { return &t->object(); }

Transform* Transform::parent() const {
    SceneObject* p = object_.parent();
    return p ? &p->transform() : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

int Transform::childCount() const { return static_cast<int>(object_.children().size()); }
// The bounds-checked access throws for a bad index; a negative one becomes a huge unsigned value
// and throws too.
Transform& Transform::child(int index) const { return object_.children().at(static_cast<std::size_t>(index))->transform(); }

Transform* Transform::find(std::string_view name) const {
    for (const auto& c : object_.children()) {
        if (c->name() == name) return &c->transform();
        // A child's whole subtree is searched before its next sibling, so a deep match can win
        // over a later direct child.
        if (Transform* t = c->transform().find(name)) return t;
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    // The world pose must be read before the move, since afterwards the same local values would be
    // combined with the new parent.
    const Vec3 p = position();
    const Quat r = rotation();
    const Vec3 s = lossyScale();
    object_.reparent(parent ? &parent->object() : nullptr);
    if (!keepWorldPose) return;
    setPositionAndRotation(p, r);
    const Transform* np = this->parent();
    if (!np) {
        localScale_ = s;
        return;
    }
    const Vec3 ps = np->lossyScale();
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent scale cannot be divided
    // out, so the world value is kept.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)};
}

Vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const Vec3& degrees) { localRotation_ = Quat::fromEuler(degrees); }

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::worldPose(Vec3& position, Quat& rotation) const {
    // The parents, nearest first. position() composes from this one up (transformPoint at each
    // parent), rotation() from the root down: the same products in the same order here.
    constexpr int kMaxDepth = 32;
    const Transform* chain[kMaxDepth];
    int n = 0;
    for (const Transform* p = parent(); p; p = p->parent()) {
        // With more than 32 ancestors the fixed array is full, and the two separate walks take
        // over.
        if (n == kMaxDepth) {
            position = this->position();
            rotation = this->rotation();
            return;
        }
        chain[n++] = p;
    }
    Vec3 v = localPosition_;
    for (int i = 0; i < n; ++i) v = chain[i]->localRotation_ * scale(chain[i]->localScale_, v) + chain[i]->localPosition_;
    position = v;
    if (n == 0) {
        rotation = localRotation_;
        return;
    }
    // Floating-point products depend on grouping, so this multiplies from the root down, as the
    // recursion in rotation() does.
    Quat r = chain[n - 1]->localRotation_;
    for (int i = n - 2; i >= 0; --i) r = r * chain[i]->localRotation_;
    rotation = r * localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Scales are combined without regard to rotation, so skew from a rotated child under an
    // unevenly scaled parent is not represented.
    return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    // Normalizing keeps rounding errors from building up in the stored rotation.
    localRotation_ = p ? normalized(inverse(p->rotation()) * world) : world;
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& r) {
    setPosition(p);
    setRotation(r);
}

Vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const Vec3& degrees) { setRotation(Quat::fromEuler(degrees)); }

Vec3 Transform::forward() const { return rotation() * Vec3::forward(); }
Vec3 Transform::right() const { return rotation() * Vec3::right(); }
Vec3 Transform::up() const { return rotation() * Vec3::up(); }

Mat4 Transform::localToWorld() const {
    const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const { return inverse(localToWorld()); }

Vec3 Transform::transformPoint(const Vec3& local) const {
    // Scale comes first, then rotation, then offset: with scale 2, no rotation and position
    // (5,0,0), the point (1,0,0) becomes (7,0,0) in the parent's space.
    Vec3 v = localRotation_ * scale(localScale_, local) + localPosition_;
    const Transform* p = parent();
    return p ? p->transformPoint(v) : v;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    const Transform* p = parent();
    // Undoes transformPoint in reverse, the outermost ancestor first and this transform last.
    const Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    const Vec3 v = inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale has flattened that axis, so its coordinate cannot be recovered and 0 is
    // returned.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

Vec3 Transform::inverseTransformDirection(const Vec3& world) const { return inverse(rotation()) * world; }

}  // namespace engine
