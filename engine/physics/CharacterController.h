#pragma once
// A walking capsule, upright along world Y around `center`, moved only by move(): the capsule is
// swept through the world and slides along what it meets (collide and slide), climbs ledges up
// to `stepOffset`, and treats surfaces steeper than `slopeLimit` as walls. Gravity is the
// caller's business. Dynamic bodies are not pushed by the sweep itself; the controllerHit()
// hook lets the game push them.
//
// It is a collider like the others: queries hit it, a dynamic body touching it raises
// contactBegan on both sides, and it raises trigger enter / stay / exit in the volumes it moves
// through (delivered after the next physics step, like every trigger). It carries no Rigidbody.
//
// Contract of move(): controllerHit() of the enabled components on the controller's object is
// called synchronously, once per collider met, before move() returns; isGrounded(),
// collisionFlags() and velocity() describe the move that returned last.

#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionFlags.h"

namespace engine {

class CharacterController final : public Collider {
public:
    Shape shape() const override { return Shape::Controller; }

    float radius() const { return radius_; }
    void setRadius(float r);
    /// Tip to tip, caps included.
    float height() const { return height_; }
    void setHeight(float h);
    /// Steepest walkable slope, degrees.
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    /// Highest ledge climbed without a jump, metres.
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float metres) { stepOffset_ = metres; }

    /// Moves by `motion` (world metres) as far as the world lets it; returns the sides touched.
    CollisionFlags move(const Vec3& motion);
    /// The last move touched ground it can stand on.
    bool isGrounded() const { return has(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    /// What the last move achieved ÷ the step's time (Time::deltaTime() at the move).
    Vec3 velocity() const { return velocity_; }

    static void describe(Fields<CharacterController>& f) {
        f.inherit<Collider>();
        f.add("radius", &CharacterController::radius_);
        f.add("height", &CharacterController::height_);
        f.add("slopeLimit", &CharacterController::slopeLimit_);
        f.add("stepOffset", &CharacterController::stepOffset_);
        f.add("skinWidth", &CharacterController::skinWidth_);
    }

    /// Gap kept between the capsule and what it touches, metres.
    float skinWidth() const { return skinWidth_; }

private:
    float radius_ = 0.5f;       ///< metres
    float height_ = 2.0f;       ///< metres, tip to tip
    float slopeLimit_ = 45.0f;  ///< degrees
    float stepOffset_ = 0.3f;   ///< metres
    float skinWidth_ = 0.02f;   ///< metres
    CollisionFlags flags_ = CollisionFlags::None;  ///< of the last move
    Vec3 velocity_{0, 0, 0};                       ///< of the last move
};

}  // namespace engine
