#pragma once
// Where the things the physics steps move are drawn between those steps.
//
// A physics step falls only on some frames (at time scale 0.1 and 60 fps, one in twelve), so a
// body drawn at its transform would stand still and then jump. The physics world reports the
// world pose of every object it simulates (bodies and walking capsules) after each step; before
// the render slot the runtime works out each one's drawn pose between its last two stepped
// poses, by the fraction of a step of scaled time built up since the last step. Drawing (the
// renderers' world matrices, the cameras' views, culling) uses the drawn poses; the transforms,
// and everything the game reads, are never touched, so the simulation is the same with this on
// or off.
//
// Contracts:
//  - stepped() for every simulated object after each step, then endStep(): an object a step
//    did not report (its body or capsule has gone) is forgotten and drawn at its transform.
//  - A position or rotation that differs from the last stepped one when the frame's poses are
//    worked out was set by the game since that step (a teleport, a turn in afterUpdate()): it
//    is drawn as set, and the next step blends from there, so nothing smears from an old place.
//    placed() does the same for a move the physics world hears of inside a step (movePosition).
//  - Children follow: an object is drawn at its simulated world pose moved by the correction
//    (drawn pose × simulated pose⁻¹, a rigid world-space move) of the nearest object at or
//    above it whose drawn pose differs from its simulated one this frame.
//  - Objects are known by instance id (a serial, never reused), never by address.
//  - Switched off, nothing is recorded and everything is drawn at its transform.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Tracked.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class SceneObject;
class Transform;

class DrawnPoses {
public:
    /// A world-space rigid move from where an object is simulated to where it is drawn.
    struct Correction {
        Vec3 from;    ///< the simulated world position of the object it was worked out for
        Vec3 to;      ///< that object's drawn world position
        Quat turn;    ///< drawn rotation × simulated rotation⁻¹ (identity when only moved)
        Mat4 matrix;  ///< the whole move as one matrix, for world matrices

        Vec3 apply(const Vec3& worldPoint) const { return to + turn * (worldPoint - from); }
    };

    bool enabled() const { return enabled_; }
    /// Off forgets every record; on starts again from the next step.
    void setEnabled(bool on);

    // ---- the physics side ----

    /// The object's world pose after a physics step: it becomes the latest stepped pose.
    void stepped(const SceneObject& object);
    /// Closes a step's reports: objects not reported since the last endStep() are forgotten.
    void endStep();
    /// The object was put where it stands (inside or outside a step): no blend from before.
    void placed(const SceneObject& object);

    // ---- the drawing side ----

    /// Works out this frame's drawn poses, `fraction` (0..1) of a step after the last one.
    void prepare(float fraction);
    /// The correction that applies to the transform this frame, or null: drawn as simulated.
    const Correction* correction(const Transform& transform) const;
    Vec3 position(const Transform& transform) const;
    Quat rotation(const Transform& transform) const;
    /// The world matrix the transform is drawn with.
    Mat4 worldMatrix(const Transform& transform) const;

    /// Objects with stepped poses on record.
    std::size_t recorded() const { return records_.size(); }
    /// Objects drawn apart from their simulated pose this frame.
    std::size_t drawnApart() const { return apart_; }

private:
    struct Record {
        Liveness object;         ///< the simulated object
        Vec3 previousPosition;   ///< world position at the step before the last
        Vec3 currentPosition;    ///< world position at the last step
        Quat previousRotation;   ///< world rotation at the step before the last
        Quat currentRotation;    ///< world rotation at the last step
        std::uint64_t step = 0;  ///< endStep() count when last reported
        bool apart = false;      ///< has a correction this frame
        Correction correction;   ///< valid when apart
    };

    Record* find(std::int32_t id);
    const Record* find(std::int32_t id) const;

    std::vector<Record> records_;                         ///< in order of first report
    std::unordered_map<std::int32_t, std::uint32_t> index_;  ///< instance id → place in records_
    std::uint64_t steps_ = 0;                             ///< endStep() calls so far
    std::size_t apart_ = 0;                               ///< records with a correction this frame
    bool enabled_ = true;                                 ///< the switch
};

}  // namespace engine
