/*
 * Reads waypoints from content and wraps a SmoothPath in the object's transform: world points go
 * into local space before a search, and results come back out. Path positions need no conversion.
 */
#include "engine/path/WaypointPath.h"

namespace engine {

void FieldCodec<PathWaypoint>::read(PathWaypoint& out, const FieldReader& r) {
    if (r.kind() == FieldReader::Kind::array) {
        FieldCodec<Vec3>::read(out.position, r);
        out.roll = 0.0f;
        return;
    }
    if (r.kind() != FieldReader::Kind::object) r.fail("expects a waypoint [x, y, z] or {\"position\", \"roll\"}");
    auto p = r.member("position");
    if (!p) r.fail("a waypoint needs a \"position\"");
    FieldCodec<Vec3>::read(out.position, *p);
    out.roll = 0.0f;
    if (auto roll = r.member("roll")) FieldCodec<float>::read(out.roll, *roll);
}

const SmoothPath& WaypointPath::curve() const {
    // The three fields are read only here, so later changes to them show only after invalidate().
    if (!curve_) {
        curve_.emplace(waypoints, looped);
        curve_->setResolution(resolution);
    }
    return *curve_;
}

float WaypointPath::findClosestPoint(const Vec3& world, int startSegment, int searchRadius, int stepsPerSegment) const {
    return curve().findClosestPoint(transform().inverseTransformPoint(world), startSegment, searchRadius, stepsPerSegment);
}

Vec3 WaypointPath::evaluatePosition(float pos) const { return transform().transformPoint(curve().evaluatePosition(pos)); }

// The object's rotation goes on the left, turning the local facing into a world one.
Quat WaypointPath::evaluateOrientation(float pos) const { return transform().rotation() * curve().evaluateOrientation(pos); }

}  // namespace engine
