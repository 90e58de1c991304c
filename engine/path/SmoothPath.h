#pragma once
// The curve of a guide path: a smooth line through its waypoints, in the path's local space
// (the owner converts world <-> local).
//
// Path positions are in path units: segment index plus the fraction along that segment, so 2.5
// is halfway through the third segment. They run from minPos() = 0 to maxPos() = the number of
// segments: waypoints - 1, or waypoints when looped (the last segment closes the loop back to
// waypoint 0, and maxPos() is the same place as 0).
//
// The curve is a uniform Catmull-Rom spline in path units: each segment is a cubic through its
// two waypoints with the tangent at waypoint i set to half the chord between its neighbours,
// (P[i+1] - P[i-1]) / 2. We use it because it passes through every waypoint, is C1 in path units
// (positions and tangents match where segments meet), and is local: moving a waypoint bends only
// the two segments either side of it, so a designer's edit never ripples down the whole track as
// it would with a natural spline. The open ends get a mirrored phantom point (P[-1] = 2 P[0] -
// P[1]), so the path leaves its end waypoints heading straight at their neighbours and evenly
// spaced waypoints on a line give a line travelled at constant speed.

#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/path/PathWaypoint.h"

namespace engine {

class SmoothPath {
public:
    static constexpr int kDefaultResolution = 20;

    SmoothPath() = default;
    explicit SmoothPath(std::vector<PathWaypoint> waypoints, bool looped = false);

    const std::vector<PathWaypoint>& waypoints() const { return waypoints_; }
    int waypointCount() const { return static_cast<int>(waypoints_.size()); }
    /// Replaces the waypoints; a non-finite position logs an error and repeats the previous one.
    void setWaypoints(std::vector<PathWaypoint> waypoints);
    bool looped() const { return looped_; }
    void setLooped(bool looped);

    /// Distance-cache samples per segment (default 20).
    int resolution() const { return resolution_; }
    /// Below 1 logs a warning and uses 1.
    void setResolution(int stepsPerSegment);

    int segmentCount() const { return static_cast<int>(segments_.size()); }
    float minPos() const { return 0.0f; }
    float maxPos() const { return static_cast<float>(segments_.size()); }
    /// pos clamped to minPos()..maxPos(), or wrapped into [0, maxPos()) when looped. NaN gives 0.
    float normalizePos(float pos) const;

    /// The point at a path position (normalized first). Empty path: zero.
    Vec3 evaluatePosition(float pos) const;
    /// d(position)/d(path units) at a path position: along the direction of travel, its length
    /// the local speed in metres per path unit. Empty or single-point path: zero.
    Vec3 evaluateTangent(float pos) const;
    /// Faces along the tangent with local up (Vec3::up()) as up, rolled about the direction of
    /// travel by the waypoint rolls blended linearly along the segment (as plain numbers, so
    /// rolls 0 and 360 on neighbours make a full barrel roll).
    Quat evaluateOrientation(float pos) const;

    /// The path position of the point on the path nearest to p.
    /// searchRadius < 0 searches the whole path (startSegment is then ignored and may be
    /// anything, -1 included). Otherwise segments startSegment - searchRadius ..
    /// startSegment + searchRadius are searched, clamped to the path (wrapped round when
    /// looped). Each searched segment is sampled at stepsPerSegment steps (below 1: 1) and the
    /// best sample refined to a precise position between its neighbouring samples. Empty or
    /// single-point path: 0.
    float findClosestPoint(const Vec3& p, int startSegment = 0, int searchRadius = -1,
                           int stepsPerSegment = kDefaultResolution) const;

    /// Length in metres along the whole path (from the distance cache).
    float pathLength() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    /// Distance in metres from the start to a path position (normalized first).
    float distanceAt(float pos) const;
    /// The path position that lies `distance` metres from the start (clamped, or wrapped when
    /// looped).
    float positionAtDistance(float distance) const;

private:
    // One segment as p(s) = ((a s + b) s + c) s + d for s in 0..1.
    struct Cubic {
        Vec3 a, b, c, d;
        Vec3 at(float s) const { return ((a * s + b) * s + c) * s + d; }
        Vec3 derivativeAt(float s) const { return (a * (3.0f * s) + b * 2.0f) * s + c; }
    };

    void rebuild();
    void rebuildDistanceCache();
    // Segment index and fraction of a normalized position.
    void locate(float pos, int& segment, float& fraction) const;

    std::vector<PathWaypoint> waypoints_;   ///< as given (non-finite positions repaired)
    bool looped_ = false;                   ///< the last segment joins back to the first waypoint
    int resolution_ = kDefaultResolution;   ///< distance-cache samples per segment
    std::vector<Cubic> segments_;           ///< one per segment, rebuilt when the waypoints change
    std::vector<float> cumulative_;         ///< distance from the start at each cache sample
};

}  // namespace engine
