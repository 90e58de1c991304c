/*
 * Adds both path components to the shared component registry under the type names given here.
 */
#include "engine/path/PathTypes.h"

#include "engine/path/PathCart.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerPathTypes() {
    auto& r = ComponentRegistry::instance();
    r.addComponent<WaypointPath>("WaypointPath");
    r.addComponent<PathCart>("PathCart");
}

}  // namespace engine
