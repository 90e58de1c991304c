#include "engine/ui/UiTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

void registerUiTypes() { ComponentRegistry::instance().addComponent<Canvas>("Canvas"); }

}  // namespace engine
