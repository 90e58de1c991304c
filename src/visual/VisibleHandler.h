#pragma once
// Relays the visibility notifications of the renderer on its own scene object as an event that
// components anywhere can subscribe to. It keeps no state of its own: IsVisible() asks the
// renderer, and a subscriber that joins while the renderer is visible hears nothing until the
// next change.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "src/shared/Require.h"

namespace Orbin::Visual {

class VisibleHandler final : public engine::Component {
public:
    /// True when the renderer has become visible to some camera, false when it is seen by none.
    engine::Event<bool> onVisibilityChanged;

    /// The watched renderer, found on this object at creation; absent when it has none.
    const engine::Ref<engine::Renderer>& renderer() const { return renderer_; }
    /// The renderer's visibility now; throws MissingReference when this object has no renderer.
    bool IsVisible() const { return Tarvex::require(renderer_.get(), "the renderer on this object").isVisible(); }

private:
    void created() override { renderer_.reset(getComponent<engine::Renderer>()); }
    void becameVisible() override {
        if (onVisibilityChanged.hasSubscribers()) onVisibilityChanged.raise(true);
    }
    void becameInvisible() override {
        if (onVisibilityChanged.hasSubscribers()) onVisibilityChanged.raise(false);
    }

    engine::Ref<engine::Renderer> renderer_;  ///< the renderer on the same object
};

}  // namespace Orbin::Visual
