#pragma once
// A capsule collider along the object's local Y axis around `center`; `height` counts the caps.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    Shape shape() const override { return Shape::Capsule; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    void setHeight(float h) {
        height_ = h;
        shapeChanged();
    }

    static void describe(Fields<CapsuleCollider>& f) {
        f.inherit<Collider>();
        f.add("radius", &CapsuleCollider::radius_);
        f.add("height", &CapsuleCollider::height_);
    }

private:
    float radius_ = 0.5f;  ///< local units
    float height_ = 2.0f;  ///< tip to tip, local units
};

}  // namespace engine
