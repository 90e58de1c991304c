#pragma once
// Where the things the physics steps move are drawn between those steps.
//
// A physics step falls only on some frames (at time scale 0.1 and 60 fps, one in twelve), so a
// body drawn at its transform would stand still and then jump. The physics world reports the
// world pose of every object it simulates (bodies and walking capsules) after each step; each
// frame, before the render slot, the runtime sets the fraction of a step of scaled time built up
// since the last step, and an object is drawn at that fraction of the way from its pose at the
// step before the last to its pose at the last step. Drawing (the renderers' world matrices, the
// cameras' views, culling) uses the drawn poses; the transforms, and everything the game reads,
// are never touched, so the simulation is the same with this on or off.
//
// Contracts:
//  - stepped() for every simulated object after each step, then endStep(): an object a step
//    did not report (its body or capsule has gone) is forgotten and drawn at its transform.
//    A record never outlives its object: a deleted object's record is forgotten at once.
//  - An object's drawn pose is worked out at its first lookup in a frame (culling looks up
//    every enabled renderer, the cameras look up themselves) and holds for the rest of that
//    frame (until prepare() or the next step), so a frame costs what is drawn, not what is
//    recorded. A position or rotation that differs then from the last stepped one
//    was set by the game since that step (a teleport, a turn in afterUpdate()): it is drawn as
//    set, and the next step blends from there, so nothing smears from an old place. placed()
//    does the same for a move the physics world hears of inside a step (movePosition).
//  - Children follow: an object is drawn at its simulated world pose moved by the correction
//    (drawn pose × simulated pose⁻¹, a rigid world-space move) of the nearest object at or
//    above it whose drawn pose differs from its simulated one this frame.
//  - Objects are known by instance id (a serial, never reused), never by address.
//  - Switched off, nothing is recorded and everything is drawn at its transform.

#include <cstddef>
#include <cstdint>
#include <vector>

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
        Vec3 from;           ///< the simulated world position of the object it was worked out for
        Vec3 to;             ///< that object's drawn world position
        Quat turn;           ///< drawn rotation × simulated rotation⁻¹ (identity when only moved)
        bool turns = false;  ///< the turn is not the identity (else only a shift)

        Vec3 apply(const Vec3& worldPoint) const {
            return turns ? to + turn * (worldPoint - from) : to + (worldPoint - from);
        }
        /// A local-to-world matrix moved to the drawn pose.
        Mat4 apply(const Mat4& localToWorld) const;
    };

    bool enabled() const { return enabled_; }
    /// Off forgets every record; on starts again from the next step.
    void setEnabled(bool on);

    // ---- the physics side ----

    /// The object's world pose after a physics step: it becomes the latest stepped pose.
    void stepped(const SceneObject& object);
    /// Closes a step's reports: objects not reported since the last endStep() are forgotten.
    void endStep();
    /// A step's reports when the simulated objects are the ones of the last step: every record
    /// is stepped where its object stands, then the step is closed (cheaper than stepped() for
    /// each, which has to find the record).
    void advance();
    /// The object was put where it stands (inside or outside a step): no blend from before.
    void placed(const SceneObject& object);
    /// The object is being deleted (SceneObject's destructor): its record goes.
    void forget(const SceneObject& object);

    // ---- the drawing side ----

    /// Starts a frame's drawing `fraction` (0..1) of a step after the last step (1: everything
    /// at its last stepped pose).
    void prepare(float fraction);
    /// The correction that applies to the transform this frame, or null: drawn as simulated.
    const Correction* correction(const Transform& transform) const;
    Vec3 position(const Transform& transform) const;
    Quat rotation(const Transform& transform) const;
    /// The world matrix the transform is drawn with.
    Mat4 worldMatrix(const Transform& transform) const;

    /// Objects with stepped poses on record.
    std::size_t recorded() const { return records_.size(); }
    /// Of those, the ones whose last two stepped poses differ (as of the last step).
    std::size_t moving() const { return moving_; }

private:
    /// One simulated object: its last two stepped poses and this frame's drawing of it, side by
    /// side (working out a frame reads both).
    struct Record {
        const SceneObject* object = nullptr;  ///< the simulated object; null once forgotten
        Vec3 currentPosition;                 ///< world position at the last step
        Vec3 previousPosition;                ///< world position at the step before the last
        Quat currentRotation;                 ///< world rotation at the last step
        std::int32_t id = 0;                  ///< the object's instance id
        std::uint32_t step = 0;               ///< endStep() count when last reported
        std::uint32_t frame = 0;              ///< frame count the drawing below is for (0: none)
        bool apart = false;                   ///< drawn away from its simulated pose this frame
        Quat previousRotation;                ///< world rotation at the step before the last
        Correction correction;                ///< this frame's, valid when apart
    };
    /// One cell of the open-addressed table from instance id to record.
    struct Cell {
        std::int32_t id = 0;       ///< 0: empty (instance ids start at 1)
        std::uint32_t record = 0;  ///< place in records_
    };

    /// The place of the object's record, or kNone.
    std::uint32_t find(std::int32_t id) const;
    /// Rebuilds the table for the records as they stand (after removals, or to grow it).
    void reindex();
    /// This frame's correction of record `index`, whose object's transform is `transform`.
    const Correction* evaluate(std::uint32_t index, const Transform& transform) const;

    static constexpr std::uint32_t kNone = UINT32_MAX;  ///< no record

    // Lookups are const but settle a record's frame on first sight (and a move the game made
    // since the step); the engine runs on one thread, so this cache needs no lock.
    mutable std::vector<Record> records_;  ///< in order of first report
    std::vector<Cell> cells_;              ///< a power of two, at most half full
    std::uint32_t steps_ = 0;              ///< endStep() calls so far
    std::size_t cursor_ = 0;               ///< the record the next stepped() is likely for
    std::size_t moving_ = 0;               ///< records moving as of the last step
    std::uint32_t frame_ = 0;              ///< prepare() and endStep() calls so far
    float fraction_ = 1.0f;                ///< of a step since the last one, this frame
    bool enabled_ = true;                  ///< the switch
};

}  // namespace engine
