// Nearest-point queries on a guide path, as a follower runs them every frame.
// Goal: at most 20 us per query on a 50-waypoint winding path, whole path searched.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/path/SmoothPath.h"

namespace {

using engine::PathWaypoint;
using engine::SmoothPath;
using engine::Vec3;

// A track that snakes left and right while climbing and dipping, about 8 m between waypoints.
SmoothPath windingPath() {
    std::vector<PathWaypoint> waypoints;
    for (int i = 0; i < 50; ++i) {
        const float t = static_cast<float>(i);
        waypoints.push_back(PathWaypoint{Vec3{12.0f * std::sin(t * 0.7f), 2.0f * std::sin(t * 0.3f), 6.0f * t + 3.0f * std::cos(t * 1.3f)},
                                         10.0f * std::sin(t * 0.5f)});
    }
    return SmoothPath(std::move(waypoints));
}

// Query points scattered round the track: a player wandering near it.
std::vector<Vec3> queryPoints(const SmoothPath& path) {
    std::vector<Vec3> out;
    for (int i = 0; i < 64; ++i) {
        const float pos = path.maxPos() * static_cast<float>(i) / 64.0f;
        const Vec3 offset{4.0f * std::sin(i * 2.1f), 1.5f * std::cos(i * 1.7f), 4.0f * std::cos(i * 2.9f)};
        out.push_back(path.evaluatePosition(pos) + offset);
    }
    return out;
}

// How much farther the found point lies from query i than the path point the query was made
// from (the nearest point can be no farther than that one).
float excess(const SmoothPath& path, const std::vector<Vec3>& points, std::size_t i, float found) {
    const float madeFrom = path.maxPos() * static_cast<float>(i) / static_cast<float>(points.size());
    return engine::distance(path.evaluatePosition(found), points[i]) -
           engine::distance(path.evaluatePosition(madeFrom), points[i]);
}

void checkFound(benchmark::State& state, float worstExcess) {
    if (worstExcess > 0.05f) {
        state.SkipWithError(("a found point lay " + std::to_string(worstExcess) +
                             " m farther from its query than the point the query was made from")
                                .c_str());
    }
}

void BM_FindClosestPointWholePath(benchmark::State& state) {
    const SmoothPath path = windingPath();
    const std::vector<Vec3> points = queryPoints(path);
    std::size_t i = 0;
    float worstExcess = -1e9f;
    for (auto _ : state) {
        const float pos = path.findClosestPoint(points[i], 0, -1, SmoothPath::kDefaultResolution);
        worstExcess = std::max(worstExcess, excess(path, points, i, pos));
        i = (i + 1) % points.size();
    }
    checkFound(state, worstExcess);
}
BENCHMARK(BM_FindClosestPointWholePath)->Unit(benchmark::kMicrosecond);

// The usual per-frame call once the follower knows roughly where it is.
void BM_FindClosestPointNearby(benchmark::State& state) {
    const SmoothPath path = windingPath();
    const std::vector<Vec3> points = queryPoints(path);
    std::size_t i = 0;
    float worstExcess = -1e9f;
    for (auto _ : state) {
        const int segment = static_cast<int>(path.maxPos() * static_cast<float>(i) / static_cast<float>(points.size()));
        const float pos = path.findClosestPoint(points[i], segment, 2, SmoothPath::kDefaultResolution);
        worstExcess = std::max(worstExcess, excess(path, points, i, pos));
        i = (i + 1) % points.size();
    }
    checkFound(state, worstExcess);
}
BENCHMARK(BM_FindClosestPointNearby)->Unit(benchmark::kMicrosecond);

}  // namespace
