#pragma once
// A box collider: `size` along the object's local axes, around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Shape shape() const override { return Shape::Box; }
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s) {
        size_ = s;
        shapeChanged();
    }

    static void describe(Fields<BoxCollider>& f) {
        f.inherit<Collider>();
        f.add("size", &BoxCollider::size_);
    }

private:
    Vec3 size_{1, 1, 1};  ///< full edge lengths, local units
};

}  // namespace engine
