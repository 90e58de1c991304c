/*
 * Turns waypoints into one cubic per segment plus a table of running lengths, and answers
 * position, direction, nearest-point and distance queries from those two. New waypoints or a
 * changed loop flag rebuild both, while a new resolution rebuilds only the table. Queries
 * normalize a path position first and then split it into segment and fraction, which keeps the
 * segment index in range.
 */
#include "engine/path/SmoothPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Bisection steps when refining the nearest point: a sample interval of 1/20 path units ends
// up about 1e-8 wide, well below float precision of a path position.
constexpr int kRefineSteps = 22;

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Floor division and modulo that also work for negative values.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// The second modulo lifts negative remainders: for n = 5, -1 gives -1, then 4.
std::int64_t wrapIndex(std::int64_t i, std::int64_t n) { return ((i % n) + n) % n; }

}  // namespace

// looped_ must be set before the body runs, because setWaypoints() ends in a rebuild that reads
// it.
SmoothPath::SmoothPath(std::vector<PathWaypoint> waypoints, bool looped) : looped_(looped) {
    setWaypoints(std::move(waypoints));
}

void SmoothPath::setWaypoints(std::vector<PathWaypoint> waypoints) {
    waypoints_ = std::move(waypoints);
    for (std::size_t i = 0; i < waypoints_.size(); ++i) {
        PathWaypoint& w = waypoints_[i];
        if (!isFinite(w.position)) {
            log::error("SmoothPath: waypoint " + std::to_string(i) + " has a non-finite position; using " +
                       (i == 0 ? std::string("the origin") : "waypoint " + std::to_string(i - 1) + "'s"));
            // Repairs run front to back, so the previous position is already finite and a run of
            // bad waypoints all take the last good one.
            w.position = i == 0 ? Vec3{} : waypoints_[i - 1].position;
        }
        if (!std::isfinite(w.roll)) {
            log::error("SmoothPath: waypoint " + std::to_string(i) + " has a non-finite roll; using 0");
            w.roll = 0.0f;
        }
    }
    rebuild();
}

void SmoothPath::setLooped(bool looped) {
    if (looped == looped_) return;
    looped_ = looped;
    rebuild();
}

void SmoothPath::setResolution(int stepsPerSegment) {
    if (stepsPerSegment < 1) {
        log::warning("SmoothPath: resolution " + std::to_string(stepsPerSegment) + " is below 1; using 1");
        stepsPerSegment = 1;
    }
    resolution_ = stepsPerSegment;
    // The cubics don't depend on the resolution, so only the length table is redone.
    rebuildDistanceCache();
}

void SmoothPath::rebuild() {
    segments_.clear();
    const int n = waypointCount();
    // Four waypoints make 3 segments open and 4 looped; a single open waypoint makes none.
    const int count = n == 0 ? 0 : (looped_ ? n : n - 1);
    // Waypoint i, wrapped round when looped, else mirrored past the ends.
    auto point = [&](int i) -> Vec3 {
        if (looped_) return waypoints_[static_cast<std::size_t>(wrapIndex(i, n))].position;
        // Only called when there is a segment to build, so an open path has at least two waypoints
        // here and both mirrored ends can read their neighbour.
        if (i < 0) return waypoints_[0].position * 2.0f - waypoints_[1].position;
        if (i >= n) return waypoints_[static_cast<std::size_t>(n - 1)].position * 2.0f - waypoints_[static_cast<std::size_t>(n - 2)].position;
        return waypoints_[static_cast<std::size_t>(i)].position;
    };
    segments_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vec3 p0 = point(i - 1);
        const Vec3 p1 = point(i);
        const Vec3 p2 = point(i + 1);
        const Vec3 p3 = point(i + 2);
        Cubic c;
        // Catmull-Rom in power form: s = 0 gives p1, and at s = 1 the four terms add up to p2.
        // Points 0, 1, 2, 3 on a line give a = b = 0, c = 1, d = 1, a steady 1 + s.
        c.a = p0 * -0.5f + p1 * 1.5f - p2 * 1.5f + p3 * 0.5f;
        c.b = p0 - p1 * 2.5f + p2 * 2.0f - p3 * 0.5f;
        c.c = (p2 - p0) * 0.5f;
        c.d = p1;
        segments_.push_back(c);
    }
    rebuildDistanceCache();
}

void SmoothPath::rebuildDistanceCache() {
    // Entry k is the distance at path position k / resolution_, so the leading 0 is needed: 3
    // segments at 20 steps make 61 entries. Without segments the 0 stands alone, and distance
    // queries return 0.
    cumulative_.assign(1, 0.0f);
    cumulative_.reserve(segments_.size() * static_cast<std::size_t>(resolution_) + 1);
    const float step = 1.0f / static_cast<float>(resolution_);
    float total = 0.0f;
    for (const Cubic& c : segments_) {
        Vec3 previous = c.d;
        for (int j = 1; j <= resolution_; ++j) {
            const Vec3 p = c.at(static_cast<float>(j) * step);
            // Adds straight chords between samples, so a bend measures slightly short and a higher
            // resolution brings it closer.
            total += distance(previous, p);
            cumulative_.push_back(total);
            previous = p;
        }
    }
}

float SmoothPath::normalizePos(float pos) const {
    const float max = maxPos();
    if (std::isnan(pos) || segments_.empty()) return 0.0f;
    // An open path sends an infinite position to the matching end; a loop has no end to clamp to
    // and falls back to 0 below.
    if (!looped_) return mathf::clamp(pos, 0.0f, max);
    if (!std::isfinite(pos)) return 0.0f;
    const float wrapped = mathf::repeat(pos, max);
    // Keeps the result strictly below max even if rounding in the wrap lands on it; on a loop that
    // is the same place as 0.
    return wrapped >= max ? 0.0f : wrapped;
}

void SmoothPath::locate(float pos, int& segment, float& fraction) const {
    const int last = segmentCount() - 1;
    // The end of an open path belongs to the last segment: with 3 segments, 3.0 becomes segment 2
    // with fraction 1, not a segment 3 that doesn't exist.
    segment = std::min(static_cast<int>(std::floor(pos)), last);
    fraction = pos - static_cast<float>(segment);
}

Vec3 SmoothPath::evaluatePosition(float pos) const {
    if (segments_.empty()) return waypoints_.empty() ? Vec3{} : waypoints_[0].position;
    int segment = 0;
    float fraction = 0.0f;
    locate(normalizePos(pos), segment, fraction);
    return segments_[static_cast<std::size_t>(segment)].at(fraction);
}

Vec3 SmoothPath::evaluateTangent(float pos) const {
    if (segments_.empty()) return {};
    int segment = 0;
    float fraction = 0.0f;
    locate(normalizePos(pos), segment, fraction);
    return segments_[static_cast<std::size_t>(segment)].derivativeAt(fraction);
}

Quat SmoothPath::evaluateOrientation(float pos) const {
    if (waypoints_.empty()) return Quat::identity();
    if (segments_.empty()) return Quat::angleAxis(waypoints_[0].roll, Vec3::forward());
    int segment = 0;
    float fraction = 0.0f;
    locate(normalizePos(pos), segment, fraction);
    const std::size_t from = static_cast<std::size_t>(segment);
    // The closing segment of a loop blends towards waypoint 0.
    const std::size_t to = (from + 1) % waypoints_.size();
    Vec3 direction = segments_[from].derivativeAt(fraction);
    // Two waypoints on the same spot stop the curve for an instant; face along the chord then.
    if (lengthSquared(direction) < 1e-12f) direction = waypoints_[to].position - waypoints_[from].position;
    // Blends plain numbers: from 350 to 10 the roll passes through 180, not across 360.
    const float roll = mathf::lerpUnclamped(waypoints_[from].roll, waypoints_[to].roll, fraction);
    // The roll stands on the right so that it turns about the already aimed forward axis.
    return Quat::lookRotation(direction, Vec3::up()) * Quat::angleAxis(roll, Vec3::forward());
}

float SmoothPath::findClosestPoint(const Vec3& p, int startSegment, int searchRadius, int stepsPerSegment) const {
    if (segments_.empty()) return 0.0f;
    if (!isFinite(p)) {
        log::warning("SmoothPath: findClosestPoint was given a non-finite point; returning the start");
        return 0.0f;
    }
    if (stepsPerSegment < 1) {
        log::warning("SmoothPath: findClosestPoint with " + std::to_string(stepsPerSegment) + " steps per segment; using 1");
        stepsPerSegment = 1;
    }
    const std::int64_t count = static_cast<std::int64_t>(segments_.size());
    const std::int64_t steps = stepsPerSegment;

    // The searched segments, first..last inclusive. Unwrapped: when looped they may run past
    // either end and are wrapped when read.
    std::int64_t first = 0;
    std::int64_t last = count - 1;
    bool wholeLoop = looped_;
    if (searchRadius >= 0) {
        const std::int64_t radius = searchRadius;
        if (looped_) {
            // A window as wide as the loop would visit segments twice, so the whole loop is
            // searched instead: with 5 segments, radius 1 is a window and radius 2 is not.
            if (2 * radius + 1 < count) {
                // For 5 segments, start -1 becomes 4 and radius 1 searches 3..5, where 5 is read
                // as segment 0.
                const std::int64_t start = wrapIndex(startSegment, count);
                first = start - radius;
                last = start + radius;
                wholeLoop = false;
            }
        } else {
            // Each end is clamped by itself, so a start far outside the path still leaves one end
            // segment to search.
            first = std::clamp<std::int64_t>(startSegment - radius, 0, count - 1);
            last = std::clamp<std::int64_t>(startSegment + radius, 0, count - 1);
        }
    }
    auto segmentAt = [&](std::int64_t unwrapped) -> const Cubic& {
        return segments_[static_cast<std::size_t>(wrapIndex(unwrapped, count))];
    };

    // Coarse pass. Grid point g is sample g % steps of unwrapped segment g / steps.
    const float inv = 1.0f / static_cast<float>(steps);
    float bestDistance = std::numeric_limits<float>::infinity();
    std::int64_t best = first * steps;
    for (std::int64_t seg = first; seg <= last; ++seg) {
        const Cubic& c = segmentAt(seg);
        // Stops before s = 1, which is the next segment's s = 0. The strict comparison below keeps
        // the earliest of equally near samples.
        for (std::int64_t j = 0; j < steps; ++j) {
            const float d = distanceSquared(c.at(static_cast<float>(j) * inv), p);
            if (d < bestDistance) {
                bestDistance = d;
                best = seg * steps + j;
            }
        }
    }
    const std::int64_t gridFirst = first * steps;
    const std::int64_t gridLast = (last + 1) * steps;
    // The end of a window has no next segment to sample it; on a whole loop it is the first sample
    // again.
    if (!wholeLoop && distanceSquared(segmentAt(last).at(1.0f), p) < bestDistance) best = gridLast;

    // Refinement: distance squared changes along the path at the rate dot(C - p, C'); follow its
    // fall into the neighbouring sample interval on that side and bisect for where it stops.
    const bool canGoBack = wholeLoop || best > gridFirst;
    const bool canGoOn = wholeLoop || best < gridLast;
    auto slopeAt = [&](std::int64_t seg, float s) {
        const Cubic& c = segmentAt(seg);
        return dot(c.at(s) - p, c.derivativeAt(s));
    };
    // At the window's far end the sample is read as s = 1 of the last segment: with 3 segments of
    // 20 steps, 60 gives segment 2, step 20.
    const std::int64_t bestSeg = canGoOn ? floorDiv(best, steps) : floorDiv(best - 1, steps);
    const std::int64_t bestStep = best - bestSeg * steps;
    const float bestS = bestStep == steps ? 1.0f : static_cast<float>(bestStep) * inv;
    const float slope = slopeAt(bestSeg, bestS);

    float position = static_cast<float>(bestSeg) + bestS;
    if ((slope < 0.0f && canGoOn) || (slope > 0.0f && canGoBack)) {
        // A negative slope means the distance still falls going forward, so the interval after the
        // sample is taken; otherwise the one before. On a loop g0 may be -1, which floorDiv puts
        // in segment -1, read as the last one.
        const std::int64_t g0 = slope < 0.0f ? best : best - 1;  // interval g0..g0+1, one segment
        const std::int64_t seg = floorDiv(g0, steps);
        float lo = static_cast<float>(g0 - seg * steps) * inv;  // slope below zero here
        float hi = lo + inv;                                     // and above zero here
        for (int i = 0; i < kRefineSteps; ++i) {
            const float mid = 0.5f * (lo + hi);
            // If the slope keeps one sign throughout, the halving closes in on the interval's far
            // end from the best sample.
            if (slopeAt(seg, mid) < 0.0f) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        const float s = 0.5f * (lo + hi);
        if (distanceSquared(segmentAt(seg).at(s), p) <= bestDistance) position = static_cast<float>(seg) + s;
    }
    // Brings unwrapped results back into range: on a loop of 5 segments, -0.02 becomes 4.98.
    return normalizePos(position);
}

float SmoothPath::distanceAt(float pos) const {
    if (cumulative_.size() < 2) return 0.0f;
    // Counts in table intervals: position 1.27 at resolution 20 is 25.4, four tenths of the way
    // from entry 25 to 26. The clamp below lets maxPos() read the last interval at fraction 1.
    const float x = normalizePos(pos) * static_cast<float>(resolution_);
    const int lastInterval = static_cast<int>(cumulative_.size()) - 2;
    const int i = mathf::clamp(static_cast<int>(std::floor(x)), 0, lastInterval);
    const std::size_t k = static_cast<std::size_t>(i);
    return mathf::lerpUnclamped(cumulative_[k], cumulative_[k + 1], x - static_cast<float>(i));
}

float SmoothPath::positionAtDistance(float distance) const {
    const float total = pathLength();
    // Written as a negation so that a NaN length also returns 0, as does a path without length.
    if (!(total > 0.0f) || std::isnan(distance)) return 0.0f;
    distance = looped_ ? mathf::repeat(distance, total) : mathf::clamp(distance, 0.0f, total);
    // Inverts distanceAt(): finds the last entry not above the distance, then interpolates to the
    // next. With entries 0, 1, 3 at resolution 1, distance 2 lies halfway through interval 1 and
    // gives 1.5. The index stops at size - 2 so that the full length still has a next entry.
    const auto above = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - cumulative_.begin() - 1, 0)),
                                                cumulative_.size() - 2);
    const float span = cumulative_[i + 1] - cumulative_[i];
    const float f = span > 0.0f ? (distance - cumulative_[i]) / span : 0.0f;
    return normalizePos((static_cast<float>(i) + f) / static_cast<float>(resolution_));
}

}  // namespace engine
