/*
 * A collider shape defined by one radius, which reports every change made through its setter to
 * the Collider base.
 */
#pragma once
// A sphere collider around `center`.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    Shape shape() const override { return Shape::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        // Called after the store, so whoever reacts finds the new radius.
        shapeChanged();
    }

    static void describe(Fields<SphereCollider>& f) {
        f.inherit<Collider>();
        f.add("radius", &SphereCollider::radius_);
    }

private:
    float radius_ = 0.5f;  ///< local units
};

}  // namespace engine
