/*
 * Registers the agent component and the bake settings under the names the component registry knows
 * them by.
 */
#include "engine/nav/NavTypes.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerNavTypes() {
    auto& r = ComponentRegistry::instance();
    r.addComponent<NavMeshAgent>("NavMeshAgent");
    r.addAsset<NavMeshSettings>("NavMeshSettings");
}

}  // namespace engine
