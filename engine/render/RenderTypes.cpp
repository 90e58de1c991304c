/*
 * Fills the shared ComponentRegistry with the rendering types in one pass, components first and
 * then assets. Each call ties a C++ type to the string it is registered under, so a new rendering
 * type needs its own line here, and changing a string changes the name that type is registered by.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Atmosphere.h"
#include "engine/render/CameraData.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerRenderTypes() {
    auto& r = ComponentRegistry::instance();
    // Renderer gets no line of its own: its worldBounds() is pure virtual, so no object of that
    // class can be made.
    r.addComponent<Camera>("Camera");
    r.addComponent<CameraData>("CameraData");
    r.addComponent<MeshFilter>("MeshFilter");
    r.addComponent<MeshRenderer>("MeshRenderer");
    r.addComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.addComponent<SpriteRenderer>("SpriteRenderer");
    r.addComponent<Light>("Light");
    r.addComponent<Atmosphere>("Atmosphere");
    r.addComponent<ParticleSystem>("ParticleSystem");
    r.addComponent<TrailRenderer>("TrailRenderer");
    r.addAsset<Mesh>("Mesh");
    r.addAsset<Material>("Material");
    r.addAsset<Sprite>("Sprite");
    r.addAsset<RenderPipelineSettings>("RenderPipelineSettings");
}

}  // namespace engine
