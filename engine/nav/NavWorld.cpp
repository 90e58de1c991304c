/*
 * Holds the navigation mesh and the crowd that walks agents over it. A scene load triggers bake(),
 * while adopt() takes a ready mesh; both drop the old mesh first and place the agents after the
 * new one is made. Each agent has a serial that leads to its entry, and a negative index there
 * means it is not in the crowd, so calls that reach into the crowd check the index first.
 */
#include "engine/nav/NavWorld.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCheck.h"
#include "engine/nav/NavWorldImpl.h"

namespace engine {

namespace {

NavWorld* currentWorld = nullptr;  ///< the world made last and not yet destroyed

}  // namespace

NavWorld::NavWorld(Runtime& runtime, NavMeshSettings settings)
    : impl_(std::make_unique<Impl>(runtime, std::move(settings))) {
    // A polygon must carry the walk flag to be used; no flag rules one out.
    impl_->filter.setIncludeFlags(Impl::kWalkFlag);
    impl_->filter.setExcludeFlags(0);
    runtime.addSystem(*this);
    impl_->loadSubscription = runtime.sceneLoaded.subscribe([this](Scene&) { bake(); });
    // The mesh of scenes being torn down is no floor for the new scene's agents, which come to
    // life before the load bakes again: they wait off the mesh until then.
    impl_->unloadSubscription = runtime.scenesUnloading.subscribe([this] { impl_->dropMesh(); });
    currentWorld = this;
}

NavWorld::~NavWorld() {
    // The runtime may be gone already (a session tears it down first).
    if (Runtime::currentOrNull() == &impl_->runtime) {
        // The callbacks capture this world, so they must be gone before it is.
        impl_->runtime.sceneLoaded.unsubscribe(impl_->loadSubscription);
        impl_->runtime.scenesUnloading.unsubscribe(impl_->unloadSubscription);
        impl_->runtime.removeSystem(*this);
    }
    // Agents can outlive the world and would otherwise go on reporting that they stand on a mesh.
    for (auto& [serial, entry] : impl_->agents) entry.agent->onMesh_ = false;
    // A world made later may have taken over as current; it is then left in place.
    if (currentWorld == this) currentWorld = nullptr;
}

NavWorld* NavWorld::current() { return currentWorld; }

const NavMeshSettings& NavWorld::settings() const { return impl_->settings; }
void NavWorld::setSettings(const NavMeshSettings& settings) { impl_->settings = settings; }

bool NavWorld::hasMesh() const { return impl_->mesh != nullptr; }
int NavWorld::polygonCount() const { return impl_->polygons; }

void NavWorld::setBakedMeshes(BakedMeshes source) { impl_->bakedMeshes = std::move(source); }
const NavMeshData* NavWorld::meshData() const { return impl_->meshData ? &*impl_->meshData : nullptr; }
bool NavWorld::meshAdopted() const { return impl_->adopted; }
int NavWorld::recastBakes() const { return impl_->recastBakes; }

bool NavWorld::bake() {
    impl_->dropMesh();
    const bool built = impl_->build(impl_->gather());
    impl_->placeAll();
    return built;
}

bool NavWorld::adopt(const NavMeshData& data) {
    impl_->dropMesh();
    // The old mesh is already dropped at this point, so refused data does not leave it in use, and
    // the agents are not placed again.
    if (const std::string problem = navMeshProblem(data); !problem.empty()) {
        log::error("NavWorld: " + (data.origin.empty() ? std::string("baked mesh") : data.origin) + ": " + problem);
        return false;
    }
    const bool built = impl_->makeDetour(data);
    impl_->adopted = built;
    impl_->placeAll();
    return built;
}

void NavWorld::simulatePhysics(float step) {
    if (impl_->crowd) impl_->step(step);
}

void NavWorld::addAgent(NavMeshAgent& agent) {
    // A second add would overwrite the serial and leave the first entry behind with no way to find
    // it.
    if (impl_->serials.count(&agent)) return;
    const Impl::Serial serial = impl_->nextSerial++;
    impl_->serials[&agent] = serial;
    Impl::AgentEntry& entry = impl_->agents[serial];
    entry.agent = &agent;
    impl_->place(entry);
}

void NavWorld::removeAgent(NavMeshAgent& agent) {
    auto it = impl_->serials.find(&agent);
    if (it == impl_->serials.end()) return;
    // The entry is needed to unplace the agent, and the iterator supplies the serial for both
    // steps, so serials is erased last.
    impl_->unplace(impl_->agents[it->second]);
    impl_->agents.erase(it->second);
    impl_->serials.erase(it);
}

void NavWorld::agentChanged(NavMeshAgent& agent) {
    Impl::AgentEntry* e = impl_->entryOf(agent);
    if (e && e->index >= 0) {
        // The crowd steers by its own copy of the parameters, so a change on the agent has to be
        // sent to it.
        const dtCrowdAgentParams p = impl_->paramsOf(agent);
        impl_->crowd->updateAgentParameters(e->index, &p);
    }
}

bool NavWorld::setDestination(NavMeshAgent& agent, const Vec3& target) {
    Impl::AgentEntry* e = impl_->entryOf(agent);
    if (!e || e->index < 0) {
        log::error(agent.displayName() + ": setDestination while the agent is not on the navigation mesh");
        return false;
    }
    return impl_->plan(*e, target);
}

void NavWorld::resetPath(NavMeshAgent& agent) {
    Impl::AgentEntry* e = impl_->entryOf(agent);
    if (e && e->index >= 0) impl_->crowd->resetMoveTarget(e->index);
}

void NavWorld::setNextPosition(NavMeshAgent& agent, const Vec3& position) {
    Impl::AgentEntry* e = impl_->entryOf(agent);
    if (!e || e->index < 0) return;
    // Edits the crowd's own record in place, which keeps the path. The corridor slides over the
    // mesh towards the point and may stop short at an edge, so the position it reached, not the
    // one asked for, goes to npos, the entry and the agent alike.
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(e->index);
    const float p[3] = {position.x, position.y, position.z};
    ag->corridor.movePosition(p, impl_->query.get(), &impl_->filter);
    dtVcopy(ag->npos, ag->corridor.getPos());
    dtVcopy(e->frozen, ag->npos);
    agent.nextPosition_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
}

// Takes the agent out of the crowd and places it afresh after moving its object, so unlike
// setNextPosition() it needs no walkable way between the two points. When placing fails it returns
// false, though the object's position has already been set.
bool NavWorld::warp(NavMeshAgent& agent, const Vec3& position) {
    Impl::AgentEntry* e = impl_->entryOf(agent);
    if (!e) return false;
    impl_->unplace(*e);
    agent.transform().setPosition(position);
    impl_->place(*e);
    if (e->index < 0) return false;
    // A fresh place in the crowd has no target, so the kept destination is planned again. If that
    // fails the path is given up, but the warp itself still counts as done.
    if (agent.hasPath_ && !impl_->plan(*e, agent.destination_)) agent.hasPath_ = false;
    return true;
}

// Null for an agent that was never added. serials and agents are filled and emptied together, so
// the [] lookup finds an existing entry and does not create one.
NavWorld::Impl::AgentEntry* NavWorld::Impl::entryOf(const NavMeshAgent& agent) {
    auto it = serials.find(&agent);
    return it == serials.end() ? nullptr : &agents[it->second];
}

}  // namespace engine
