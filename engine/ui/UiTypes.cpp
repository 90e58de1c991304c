/*
 * Ties each UI component class to the name it carries in the single shared ComponentRegistry.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RaycastRedirect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderStatsOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Nothing here registers itself at start-up, so this has to run before a lookup by one of these
// names. The strings are independent of the class names: renaming a class leaves its string as it
// was, while editing a string changes the name the registry is given.
void registerUiTypes() {
    auto& r = ComponentRegistry::instance();
    r.addComponent<Canvas>("Canvas");
    r.addComponent<RectTransform>("RectTransform");
    r.addComponent<CanvasRenderer>("CanvasRenderer");
    r.addComponent<Image>("Image");
    r.addComponent<Text>("Text");
    r.addComponent<Button>("Button");
    r.addComponent<Toggle>("Toggle");
    r.addComponent<InputField>("InputField");
    r.addComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.addComponent<EventSystem>("EventSystem");
    r.addComponent<RaycastRedirect>("RaycastRedirect");
    r.addComponent<RenderStatsOverlay>("RenderStatsOverlay");
}

}  // namespace engine
