#pragma once
// The result window's button that starts the next level. It can be pressed once per result
// screen: a click makes it non-interactable until the window next hides (when the next level's
// scene has loaded), so a double press starts one load.

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "src/ui/WindowBase.h"

class ResultButton final : public engine::Component {
private:
    void created() override;
    void started() override;
    void ClickHandler();
    void WindowHideHandler();

    engine::Ref<engine::Button> button;                  ///< on this object
    engine::Ref<Orbin::WindowsManager::WindowBase> window;  ///< on this object or above
};
