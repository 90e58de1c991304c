#pragma once
// How the navigation mesh is baked, as a data asset (content/data/nav/NavMeshSettings.json).
// Metres and degrees.

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

class NavMeshSettings : public DataAsset {
public:
    float agentRadius = 0.4f;   ///< how far the mesh keeps from walls
    float agentHeight = 1.8f;   ///< the clearance an agent needs under a ceiling
    float maxClimb = 0.3f;      ///< the highest ledge an agent steps up
    float maxSlope = 45.0f;     ///< the steepest walkable slope, degrees
    float cellSize = 0.15f;     ///< voxel width
    float cellHeight = 0.1f;    ///< voxel height (agents are held this close above the mesh)

    static void describe(Fields<NavMeshSettings>& f) {
        f.add("agentRadius", &NavMeshSettings::agentRadius);
        f.add("agentHeight", &NavMeshSettings::agentHeight);
        f.add("maxClimb", &NavMeshSettings::maxClimb);
        f.add("maxSlope", &NavMeshSettings::maxSlope);
        f.add("cellSize", &NavMeshSettings::cellSize);
        f.add("cellHeight", &NavMeshSettings::cellHeight);
    }
};

}  // namespace engine
