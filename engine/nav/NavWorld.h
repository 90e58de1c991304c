#pragma once
// The navigation of a run: the navigation mesh baked from the loaded level, the queries on it,
// and the crowd of agents walking it.
//
// Baking: at each scene load (sceneLoaded) the mesh is made again from the static geometry of
// every loaded scene: the enabled, solid BoxColliders and MeshColliders with no Rigidbody on
// them or above them (what cannot move), on any layer but "Ignore Raycast", on active objects.
// Dynamic props (crates, barrels) do not cut the mesh. The geometry and the settings give the
// mesh's source (a hash); the source of baked meshes (setBakedMeshes: the app reads the files
// of content/nav/ baked ahead by ./play --bake-navmeshes) is asked for one for the active
// scene, and one of the same source that passes its checks is adopted as it is: the same bytes
// a bake would give, so the same polygons and paths. Otherwise (none, a damaged one, one of
// other geometry: the last two logged) Recast bakes it at load. When a load tears the old
// scenes down (scenesUnloading) their mesh is dropped, so the new scene's agents, alive before
// the bake, are placed on the new mesh only.
//
// Frame slot: agents step in the physics slot, by the fixed step, so they run in scaled time.
// Make the world after the Runtime and before the PhysicsWorld: its systems run in the order
// they were made, so agents then move (and their objects' kinematic bodies follow) after the
// components' physicsStep() (where destinations are set) and before the simulation of the same
// step.
//
// Order: agents take a serial as they register and are stepped and written back in that order,
// never by address.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/Vec3.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/FrameSystem.h"

namespace engine {

class NavMeshAgent;
class Runtime;

class NavWorld final : public FrameSystem {
public:
    explicit NavWorld(Runtime& runtime, NavMeshSettings settings = {});
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    /// The world made last and not yet destroyed, or null.
    static NavWorld* current();

    const NavMeshSettings& settings() const;
    void setSettings(const NavMeshSettings& settings);
    /// Bakes the mesh from the loaded scenes now (also done on each scene load); enabled agents
    /// are placed on the new mesh. False (logged) when nothing walkable was found.
    bool bake();
    bool hasMesh() const;
    /// Polygons of the baked mesh.
    int polygonCount() const;

    /// Where each bake first looks for a mesh baked ahead, asked with the active scene's name;
    /// empty (the default) bakes every mesh at load.
    using BakedMeshes = std::function<std::optional<NavMeshData>(const std::string& scene)>;
    void setBakedMeshes(BakedMeshes source);
    /// Makes the mesh from baked data now, in place of a bake (tools and tests), after the checks
    /// Detour relies on; enabled agents are placed on it. False (logged, no mesh) when refused.
    bool adopt(const NavMeshData& data);
    /// The data the current mesh was made from (to write a file of it), or null with no mesh.
    const NavMeshData* meshData() const;
    /// Whether the current mesh was adopted from a baked mesh rather than baked at load.
    bool meshAdopted() const;
    /// Recast bakes this world has run (an adopted mesh runs none).
    int recastBakes() const;

    /// The nearest point of the mesh within `reach` metres (sideways and up or down).
    std::optional<Vec3> nearestPoint(const Vec3& position, float reach = 2.0f) const;
    /// The length of the straight path between two points of the mesh; empty when either is off
    /// the mesh or no path joins them.
    std::optional<float> pathLength(const Vec3& from, const Vec3& to) const;

    /// Steps every agent by `step` seconds.
    void simulatePhysics(float step) override;

    // Called by the agents.
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void agentChanged(NavMeshAgent& agent);
    bool setDestination(NavMeshAgent& agent, const Vec3& target);
    void resetPath(NavMeshAgent& agent);
    void setNextPosition(NavMeshAgent& agent, const Vec3& position);
    bool warp(NavMeshAgent& agent, const Vec3& position);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;  ///< the Recast / Detour objects and the agent bookkeeping
};

}  // namespace engine
