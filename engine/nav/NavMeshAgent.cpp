/*
 * Passes an agent's requests on to the current navigation world, which writes its results back
 * into the agent's fields. Enabling adds the agent to that world; disabling or destroying takes it
 * out. setDestination() and warp() log an error and return false on a disabled agent or without a
 * world, while the setters and clean-up quietly do without one.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

NavWorld* worldFor(const NavMeshAgent& agent, const char* what) {
    NavWorld* w = NavWorld::current();
    if (!w) log::error(agent.displayName() + ": " + what + " without a navigation world");
    return w;
}

}  // namespace

void NavMeshAgent::setSpeed(float s) {
    speed_ = s;
    // An agent already in the crowd gets the new value at once; otherwise only the field changes.
    if (NavWorld* w = NavWorld::current()) w->agentChanged(*this);
}

void NavMeshAgent::setAcceleration(float a) {
    acceleration_ = a;
    if (NavWorld* w = NavWorld::current()) w->agentChanged(*this);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    if (!isActiveAndEnabled()) {
        log::error(displayName() + ": setDestination on a disabled agent");
        return false;
    }
    NavWorld* w = worldFor(*this, "setDestination");
    return w && w->setDestination(*this, target);
}

void NavMeshAgent::resetPath() {
    if (NavWorld* w = NavWorld::current()) w->resetPath(*this);
    // Cleared here too, so the agent reads as having no path even when there is no world to tell.
    hasPath_ = false;
    remainingDistance_ = 0.0f;
}

void NavMeshAgent::setNextPosition(const Vec3& position) {
    if (NavWorld* w = NavWorld::current(); w && isActiveAndEnabled()) w->setNextPosition(*this, position);
}

bool NavMeshAgent::warp(const Vec3& position) {
    if (!isActiveAndEnabled()) {
        log::error(displayName() + ": warp on a disabled agent");
        return false;
    }
    NavWorld* w = worldFor(*this, "warp");
    return w && w->warp(*this, position);
}

void NavMeshAgent::enabled() {
    if (NavWorld* w = worldFor(*this, "enabled")) w->addAgent(*this);
}

void NavMeshAgent::disabled() {
    if (NavWorld* w = NavWorld::current()) w->removeAgent(*this);
    onMesh_ = false;
    hasPath_ = false;
    remainingDistance_ = 0.0f;
    velocity_ = {0, 0, 0};
}

void NavMeshAgent::destroying() {
    // The world keeps the agent's address, so it must let go before the agent dies. If disabled()
    // already removed it, this finds nothing and does no harm.
    if (NavWorld* w = NavWorld::current()) w->removeAgent(*this);
}

}  // namespace engine
