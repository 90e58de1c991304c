#pragma once
// The base of everything drawn in the world. Visibility is known only after a render pass has
// culled it: isVisible() is false until then, and becameVisible() / becameInvisible() go to the
// components on the renderer's own object when it changes (any enabled camera counts).

#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;  ///< one per submesh (the last repeats)
    bool castShadows = true;                            ///< whether it casts shadows
    bool receiveShadows = true;                         ///< whether shadows fall on it
    bool useLightProbes = true;                         ///< kept for content; the renderer has no probes
    bool useReflectionProbes = true;                    ///< kept for content; the renderer has no probes

    static void describe(Fields<Renderer>& f);

    /// The first material (null when there is none).
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    void setMaterial(std::shared_ptr<Material> m);
    bool isVisible() const { return visible_; }
    /// World-space bounds for culling.
    virtual Bounds worldBounds() const = 0;

protected:
    // Join and leave the render system's list; an override must call these.
    void enabled() override;
    void disabled() override;
    void destroying() override;

private:
    friend class RenderSystem;
    bool visible_ = false;  ///< result of the last render pass
    int renderIndex_ = -1;  ///< place in the render system's list, -1 when not in it
};

}  // namespace engine
