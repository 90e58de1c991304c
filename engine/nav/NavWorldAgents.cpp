#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorldImpl.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

constexpr float kPlaceReach = 10.0f;   ///< how far enabling looks for the mesh, metres each way
constexpr float kArrived = 0.01f;      ///< closer than this along the path counts as there

Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

std::string where(const Vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

/// `from` turned towards `to` by at most `maxDegrees`.
Quat turnTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float d = std::min(1.0f, std::fabs(from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w));
    const float angle = 2.0f * std::acos(d) * 57.2957795f;
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return slerp(from, to, maxDegrees / angle);
}

}  // namespace

dtCrowdAgentParams NavWorld::Impl::paramsOf(const NavMeshAgent& agent) const {
    dtCrowdAgentParams p{};
    p.radius = settings.agentRadius;
    p.height = settings.agentHeight;
    p.maxAcceleration = agent.acceleration();
    p.maxSpeed = agent.speed();
    p.collisionQueryRange = settings.agentRadius * 12.0f;
    p.pathOptimizationRange = settings.agentRadius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

float NavWorld::Impl::floorHeight(const Vec3& onMesh) const {
    // The mesh lies on the voxels' tops, up to a cell height (and the detail error) above the
    // real floor; the object stands on the floor itself: the level geometry the mesh was baked
    // from, never a body (its own legs, another enemy's foot, a crate).
    const float above = settings.cellHeight * 2.0f + 0.05f;
    const Vec3 origin{onMesh.x, onMesh.y + 0.05f, onMesh.z};
    auto hit = Physics::raycastLevel(origin, {0, -1, 0}, above + 0.05f);
    return hit ? hit->point.y : onMesh.y;
}

void NavWorld::Impl::place(AgentEntry& entry) {
    NavMeshAgent& a = *entry.agent;
    entry.index = -1;
    a.onMesh_ = false;
    a.velocity_ = {0, 0, 0};
    if (!crowd) return;
    const Vec3 from = a.transform().position();
    const float ext[3] = {kPlaceReach, kPlaceReach, kPlaceReach};
    float p[3];
    if (!nearest(from, ext, p)) {
        log::error(a.displayName() + ": no navigation mesh within " + std::to_string(kPlaceReach) + " m of " + where(from));
        return;
    }
    const dtCrowdAgentParams params = paramsOf(a);
    entry.index = crowd->addAgent(p, &params);
    if (entry.index < 0) {
        log::error(a.displayName() + ": the navigation crowd is full (" + std::to_string(kMaxAgents) + " agents)");
        return;
    }
    dtVcopy(entry.frozen, p);
    a.onMesh_ = true;
    a.nextPosition_ = toVec(p);
    a.transform().setPosition({p[0], floorHeight(a.nextPosition_), p[2]});
}

void NavWorld::Impl::dropMesh() {
    for (auto& [serial, entry] : agents) unplace(entry);
    crowd.reset();
    query.reset();
    mesh.reset();
    polygons = 0;
    meshData.reset();
    adopted = false;
}

void NavWorld::Impl::placeAll() {
    for (auto& [serial, entry] : agents) {
        place(entry);
        NavMeshAgent& a = *entry.agent;
        if (a.hasPath_ && !plan(entry, a.destination_)) a.hasPath_ = false;
    }
}

void NavWorld::Impl::unplace(AgentEntry& entry) {
    if (entry.index >= 0 && crowd) crowd->removeAgent(entry.index);
    entry.index = -1;
    entry.agent->onMesh_ = false;
    entry.agent->velocity_ = {0, 0, 0};
}

bool NavWorld::Impl::plan(AgentEntry& entry, const Vec3& target) {
    NavMeshAgent& a = *entry.agent;
    dtCrowdAgent* ag = crowd->getEditableAgent(entry.index);
    const float ext[3] = {2.0f, settings.agentHeight, 2.0f};
    float end[3];
    const dtPolyRef endRef = nearest(target, ext, end);
    const dtPolyRef startRef = ag->corridor.getFirstPoly();
    if (!endRef || !startRef) {
        log::error(a.displayName() + ": destination " + where(target) + " is not near the navigation mesh");
        return false;
    }
    dtPolyRef path[kMaxPath];
    int n = 0;
    if (dtStatusFailed(query->findPath(startRef, endRef, ag->npos, end, &filter, path, &n, kMaxPath)) || n == 0) {
        log::error(a.displayName() + ": no path to " + where(target));
        return false;
    }
    // A partial path ends at the point of its last polygon nearest to the target.
    if (path[n - 1] != endRef) query->closestPointOnPoly(path[n - 1], end, end, nullptr);
    // The corridor is set here rather than queued in the crowd, so the path (and the remaining
    // distance) is there before the next step.
    ag->corridor.setCorridor(end, path, n);
    // The walls round the agent hang on where it stands (the corridor's first polygon, where
    // the new path starts too), not on where it goes: a new destination leaves them as they were,
    // and the crowd gathers them again as the agent walks on. An enemy that chases the player sets
    // one every step.
    if (!a.hasPath_) ag->boundary.reset();
    ag->partial = path[n - 1] != endRef;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetRef = path[n - 1];
    dtVcopy(ag->targetPos, end);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    a.hasPath_ = true;
    a.destination_ = toVec(end);
    a.remainingDistance_ = straightLength(ag->npos, end, path, n);
    return true;
}

void NavWorld::Impl::step(float dt) {
    for (auto& [serial, entry] : agents) {
        if (entry.index >= 0 && !entry.agent->updatePosition()) dtVcopy(entry.frozen, crowd->getAgent(entry.index)->npos);
    }
    crowd->update(dt, nullptr);
    for (auto& [serial, entry] : agents) {
        if (entry.index >= 0) writeBack(entry, dt);
    }
}

void NavWorld::Impl::writeBack(AgentEntry& entry, float dt) {
    NavMeshAgent& a = *entry.agent;
    dtCrowdAgent* ag = crowd->getEditableAgent(entry.index);
    if (!a.updatePosition()) {
        // Steered but held in place: the corridor's start follows it back.
        ag->corridor.movePosition(entry.frozen, query.get(), &filter);
        dtVcopy(ag->npos, entry.frozen);
    }
    if (a.hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        a.remainingDistance_ = straightLength(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount());
        if (a.remainingDistance_ <= std::max(a.stoppingDistance(), kArrived)) {
            // There: a stopping distance of 0 is met too.
            if (a.remainingDistance_ <= kArrived) a.remainingDistance_ = 0.0f;
            crowd->resetMoveTarget(entry.index);
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
        }
    }
    a.velocity_ = toVec(ag->vel);
    a.nextPosition_ = toVec(ag->npos);
    Transform& t = a.transform();
    if (a.updatePosition()) t.setPosition({ag->npos[0], floorHeight(a.nextPosition_), ag->npos[2]});
    if (a.updateRotation()) {
        // Face the next corner of the path while walking it, else the way the agent moves.
        Vec3 facing = a.velocity_;
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0) facing = toVec(ag->cornerVerts) - a.nextPosition_;
        facing.y = 0;
        if (lengthSquared(facing) > 1e-6f)
            t.setRotation(turnTowards(t.rotation(), Quat::lookRotation(normalized(facing)), a.angularSpeed() * dt));
    }
}

}  // namespace engine
