#pragma once
// The guide path a level lays through itself: a smooth curve through waypoints given in the
// path object's local space. Path positions are segment index plus fraction (2.5 is halfway
// through the third segment).

#include <optional>
#include <vector>

#include "engine/path/PathWaypoint.h"
#include "engine/path/SmoothPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

template <>
struct FieldCodec<PathWaypoint> : detail::AssignCopy<PathWaypoint> {
    /// [x, y, z] or {"position": [x, y, z], "roll": degrees}.
    static void read(PathWaypoint& out, const FieldReader& r);
};

class WaypointPath : public Component {
public:
    std::vector<PathWaypoint> waypoints;  ///< local space, in path order
    bool looped = false;                  ///< whether the last waypoint joins the first
    int resolution = 20;                  ///< distance-cache sampling steps per segment

    static void describe(Fields<WaypointPath>& f) {
        f.add("waypoints", &WaypointPath::waypoints);
        f.add("looped", &WaypointPath::looped);
        f.add("resolution", &WaypointPath::resolution);
    }

    /// The path position nearest to a world point. A negative searchRadius searches the whole
    /// path (startSegment then does not limit it).
    float findClosestPoint(const Vec3& world, int startSegment, int searchRadius, int stepsPerSegment) const;
    Vec3 evaluatePosition(float pos) const;
    /// Facing along the path at pos, world up, with the waypoints' roll.
    Quat evaluateOrientation(float pos) const;
    float minPos() const { return curve().minPos(); }
    float maxPos() const { return curve().maxPos(); }
    /// Call after changing the waypoints at run time.
    void invalidate() { curve_.reset(); }

private:
    const SmoothPath& curve() const;

    mutable std::optional<SmoothPath> curve_;  ///< built from waypoints on first use
};

}  // namespace engine
