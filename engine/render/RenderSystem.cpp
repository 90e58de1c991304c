#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraData.h"
#include "engine/render/DrawList.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlDeviceImpl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/ShadowMapRecord.h"
#include "engine/render/Skinning.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {

RenderSystem* g_current = nullptr;

/// What sort of renderer an entry is, found once when it joins.
enum class RenderKind : std::uint8_t { mesh, skinned, sprite, particles, trail, other };

RenderKind kindOf(Renderer& r) {
    if (dynamic_cast<MeshRenderer*>(&r)) return RenderKind::mesh;
    if (dynamic_cast<SkinnedMeshRenderer*>(&r)) return RenderKind::skinned;
    if (dynamic_cast<SpriteRenderer*>(&r)) return RenderKind::sprite;
    if (dynamic_cast<ParticleSystem*>(&r)) return RenderKind::particles;
    if (dynamic_cast<TrailRenderer*>(&r)) return RenderKind::trail;
    return RenderKind::other;
}

bool isOverlay(const Camera& c) {
    const CameraData* data = c.getComponent<CameraData>();
    return data && data->renderType == CameraRenderType::Overlay;
}

bool drawsNow(const Component& c) { return c.isActiveAndEnabled() && !c.isDoomed(); }

/// World bounds moved to the drawn pose: shifted, or (when it turns) the box around the turned box.
Bounds drawnBox(const Bounds& box, const DrawnPoses::Correction* drawn) {
    if (!drawn) return box;
    if (!drawn->turns) return Bounds{drawn->apply(box.min), drawn->apply(box.max)};
    Bounds out{drawn->apply(box.min), drawn->apply(box.min)};
    for (int corner = 1; corner < 8; ++corner) {
        out.encapsulate(drawn->apply(Vec3{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                          corner & 4 ? box.max.z : box.min.z}));
    }
    return out;
}

/// The unit quad sprites are drawn on: in the XY plane, centred, facing -Z (towards a camera
/// in front of it looking along +Z), uv (0, 0) at the bottom left.
const std::shared_ptr<Mesh>& spriteQuad() {
    static const std::shared_ptr<Mesh> quad = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Sprite quad";
        m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        m->normals.assign(4, Vec3{0, 0, -1});
        m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m->submeshes = {{0, 1, 2, 0, 2, 3}};
        m->upload();
        return m;
    }();
    return quad;
}

const std::shared_ptr<Material>& spriteMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->shader = "Sprite";
        m->transparent = true;
        m->setSource("sprite default material");
        m->loaded();
        return m;
    }();
    return material;
}

/// Which program draws a material, and whether it blends.
DrawProgram programOf(const Material& m, bool& blended) {
    blended = m.transparent;
    if (m.shader == "Unlit") return DrawProgram::unlit;
    if (m.shader == "Sprite") {
        blended = true;
        return DrawProgram::sprite;
    }
    if (m.shader == "Particle") {
        blended = true;
        return DrawProgram::unlit;
    }
    return DrawProgram::lit;  // "Lit" and "VertexColor" (vertex colours multiply the base in both)
}

}  // namespace

/// A renderer one camera sees.
struct SeenRenderer {
    std::uint32_t index;                     ///< into renderers_
    float depth;                             ///< distance of its bounds' centre along the camera's forward
    const DrawnPoses::Correction* drawn;     ///< where it is drawn apart from its transform, or null
};

/// One submesh of a seen renderer, before grouping.
struct DrawCandidate {
    const std::shared_ptr<Mesh>* mesh;       ///< topology
    const std::shared_ptr<Mesh>* streams;    ///< laid-over streams, or null
    const Material* material;                ///< never null
    const std::shared_ptr<Texture>* texture; ///< sprites, or null
    int submesh;                             ///< of the mesh
    DrawProgram program;                     ///< how it is shaded
    bool blended;                            ///< after opaque, back to front
    bool skinned;                            ///< by the skinned variant of the program
    float depth;                             ///< for blended ones
    std::uint32_t instance;                  ///< into State::instances
};

/// A skinned renderer's palette, worked out once a pass from the drawn poses of its bones.
struct SkinPose {
    std::vector<Mat4> palette;         ///< see Skinning.h
    std::uint64_t pass = UINT64_MAX;   ///< the pass it was worked out for (none yet)
};

struct RenderSystem::State {
    std::vector<RenderKind> kinds;            ///< parallel to renderers_
    std::vector<std::uint8_t> seen;           ///< parallel to renderers_: some camera saw it this pass
    std::vector<Camera*> cameras;             ///< enabled cameras, in order of enabling
    std::vector<Light*> lights;               ///< enabled lights, in order of enabling
    std::vector<Atmosphere*> atmospheres;     ///< enabled atmospheres, in order of enabling
    std::vector<Camera*> baseCameras;         ///< this pass, by depth
    std::vector<SeenRenderer> visible;        ///< of the camera being drawn
    std::vector<DrawCandidate> candidates;    ///< of the camera being drawn
    std::vector<DrawInstance> instances;      ///< per candidate instance
    DrawList list;                            ///< of the camera being drawn
    DrawList casters;                         ///< of the sun's shadow for the base camera being drawn
    ShadowMapRecord stillShadows;             ///< what the device's kept map of still casters was drawn from
    std::vector<std::pair<Liveness, CameraPass>> overScreen;  ///< overlays drawn after the screen layers, with their base camera's pass
    std::vector<SeenRenderer> moving;         ///< casters that move, while the sun's map is drawn
    CameraPass basePass;                      ///< of the last base camera: its overlays share its sky, fog and shadows
    DynamicGeometry geometry;                 ///< one particle system or trail at a time
    std::vector<Liveness> pendingHidden;      ///< objects whose renderer left while visible
    std::vector<std::pair<Liveness, bool>> changes;  ///< visibility changes of this pass
    std::vector<Liveness> hookTargets;        ///< components of the object being told
    std::vector<ScreenLayer*> layers;         ///< screen layers in drawing order
    std::unordered_map<const Renderer*, SkinPose> skins;  ///< skinned renderers' palettes (looked up, never iterated)
    std::unordered_set<std::uint64_t> warned; ///< liveness (slot, generation) of components already warned about
    std::uint64_t pass = 0;                   ///< render passes and draw lists built so far

    /// The skinned renderer's palette for this pass (from the drawn poses of its bones).
    const std::vector<Mat4>& paletteOf(const SkinnedMeshRenderer& r, const DrawnPoses& poses) {
        SkinPose& pose = skins[&r];
        if (pose.pass != pass) {
            pose.pass = pass;
            skinPalette(r, &poses, pose.palette);
        }
        return pose.palette;
    }

    /// True the first time for this component (one warning per set-up mistake).
    bool firstWarning(const Component& c) {
        const Liveness l = c.liveness();
        return warned.insert((static_cast<std::uint64_t>(l.slot) << 32) | l.generation).second;
    }
};

RenderSystem::RenderSystem(Runtime& runtime, GlDevice* device)
    : runtime_(runtime), device_(device), state_(std::make_unique<State>()) {
    g_current = this;
    runtime_.addSystem(*this);
    // Whatever is already enabled joins now; from here on it registers itself.
    auto pickUp = [&](Scene& scene) {
        std::vector<Component*> found;
        for (const auto& root : scene.roots()) root->getComponentsInChildren(found);
        for (Component* c : found) {
            if (!drawsNow(*c) || c->object().isDormant()) continue;
            if (auto* r = dynamic_cast<Renderer*>(c)) addRenderer(*r);
            if (auto* cam = dynamic_cast<Camera*>(c)) addCamera(*cam);
            if (auto* l = dynamic_cast<Light*>(c)) addLight(*l);
            if (auto* a = dynamic_cast<Atmosphere*>(c)) addAtmosphere(*a);
        }
    };
    for (const auto& scene : runtime_.scenes()) pickUp(*scene);
    pickUp(runtime_.keptScene());
}

RenderSystem::~RenderSystem() {
    for (Renderer* r : renderers_) r->renderIndex_ = -1;
    if (g_current == this) g_current = nullptr;
    if (Runtime::currentOrNull() == &runtime_) runtime_.removeSystem(*this);
}

RenderSystem* RenderSystem::current() { return g_current; }

// ---- registration ----

void RenderSystem::addRenderer(Renderer& r) {
    if (r.renderIndex_ >= 0) return;
    r.renderIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
    state_->kinds.push_back(kindOf(r));
    state_->seen.push_back(0);
}

void RenderSystem::removeRenderer(Renderer& r) {
    if (r.renderIndex_ < 0) return;
    // The last entry takes the leaving one's place.
    const auto i = static_cast<std::size_t>(r.renderIndex_);
    renderers_[i] = renderers_.back();
    state_->kinds[i] = state_->kinds.back();
    state_->seen[i] = state_->seen.back();
    renderers_[i]->renderIndex_ = static_cast<int>(i);
    renderers_.pop_back();
    state_->kinds.pop_back();
    state_->seen.pop_back();
    r.renderIndex_ = -1;
    state_->skins.erase(&r);
    if (r.visible_) {
        r.visible_ = false;
        state_->pendingHidden.push_back(r.object().liveness());
    }
}

void RenderSystem::addCamera(Camera& c) {
    if (std::find(state_->cameras.begin(), state_->cameras.end(), &c) == state_->cameras.end()) state_->cameras.push_back(&c);
}

void RenderSystem::removeCamera(Camera& c) { std::erase(state_->cameras, &c); }

void RenderSystem::addLight(Light& l) {
    if (std::find(state_->lights.begin(), state_->lights.end(), &l) == state_->lights.end()) state_->lights.push_back(&l);
}

void RenderSystem::removeLight(Light& l) { std::erase(state_->lights, &l); }

void RenderSystem::addAtmosphere(Atmosphere& a) {
    if (std::find(state_->atmospheres.begin(), state_->atmospheres.end(), &a) == state_->atmospheres.end()) {
        state_->atmospheres.push_back(&a);
    }
}

void RenderSystem::removeAtmosphere(Atmosphere& a) { std::erase(state_->atmospheres, &a); }

void RenderSystem::addScreenLayer(ScreenLayer& layer) {
    if (std::find(screenLayers_.begin(), screenLayers_.end(), &layer) == screenLayers_.end()) screenLayers_.push_back(&layer);
}

void RenderSystem::removeScreenLayer(ScreenLayer& layer) { std::erase(screenLayers_, &layer); }

// ---- culling and grouping ----

void RenderSystem::cull(const Camera& camera) {
    State& s = *state_;
    s.visible.clear();
    s.seen.resize(renderers_.size(), 0);
    const Frustum frustum = Frustum::fromViewProjection(camera.projection() * camera.drawnView());
    const Vec3 eye = camera.drawnPosition();
    const Vec3 forward = camera.drawnRotation().forward();
    const DrawnPoses& poses = runtime_.drawnPoses();
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        const Renderer& r = *renderers_[i];
        if (r.isDoomed() || !camera.cullingMask.contains(r.object().layer())) continue;
        const DrawnPoses::Correction* drawn = nullptr;
        const Bounds box = drawnBounds(r, poses, drawn);
        if (!frustum.intersects(box)) continue;
        s.seen[i] = 1;
        s.visible.push_back(SeenRenderer{static_cast<std::uint32_t>(i), dot(box.center() - eye, forward), drawn});
    }
}

void RenderSystem::groupVisible(DrawList& list) {
    State& s = *state_;
    list.clear();
    s.candidates.clear();
    s.instances.clear();
    list.visible = static_cast<int>(s.visible.size());

    auto materialFor = [&](const Renderer& r, std::size_t submesh) -> const Material* {
        if (!r.materials.empty()) {
            const Material* m = r.materials[std::min(submesh, r.materials.size() - 1)].get();
            if (m) return m;
        }
        if (s.firstWarning(r)) {
            log::error(r.displayName() + ": field \"materials\" has no material for submesh " + std::to_string(submesh) +
                       "; drawing it with the default material");
        }
        return Primitives::defaultMaterial().get();
    };
    auto addMesh = [&](const Renderer& r, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Mesh>* streams,
                       const DrawInstance& drawn, bool skinned, float depth) {
        const auto instance = static_cast<std::uint32_t>(s.instances.size());
        s.instances.push_back(drawn);
        for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
            const Material* m = materialFor(r, static_cast<std::size_t>(sub));
            bool blended = false;
            DrawProgram program = programOf(*m, blended);
            // Sprites have no skinned variant: a skinned mesh with a sprite material draws lit.
            if (skinned && program == DrawProgram::sprite) program = DrawProgram::lit;
            s.candidates.push_back(DrawCandidate{&mesh, streams && *streams ? streams : nullptr, m, nullptr, sub, program,
                                                 blended, skinned, depth, instance});
        }
    };
    auto rigid = [](const Renderer& r, const Mat4& model) {
        DrawInstance instance{model, Color::white()};
        instance.receivesShadows = r.receiveShadows ? 1.0f : 0.0f;
        return instance;
    };

    for (const SeenRenderer& seen : s.visible) {
        Renderer& r = *renderers_[seen.index];
        const auto drawnMatrix = [&] {
            return seen.drawn ? seen.drawn->apply(r.transform().localToWorld()) : r.transform().localToWorld();
        };
        switch (s.kinds[seen.index]) {
            case RenderKind::mesh: {
                auto& mr = static_cast<MeshRenderer&>(r);
                const MeshFilter* filter = mr.getComponent<MeshFilter>();
                if (!filter || !filter->mesh) {
                    if (s.firstWarning(r)) {
                        log::warning(r.displayName() + ": no MeshFilter with a mesh on its object; it draws nothing");
                    }
                    break;
                }
                addMesh(r, filter->mesh, &mr.additionalVertexStreams, rigid(r, drawnMatrix()), false, seen.depth);
                break;
            }
            case RenderKind::skinned: {
                auto& sr = static_cast<SkinnedMeshRenderer&>(r);
                if (!sr.sharedMesh) {
                    if (s.firstWarning(r)) log::warning(r.displayName() + ": field \"sharedMesh\" is not set; it draws nothing");
                    break;
                }
                if (!sr.sharedMesh->isSkinned()) {
                    addMesh(r, sr.sharedMesh, nullptr, rigid(r, drawnMatrix()), false, seen.depth);
                    break;
                }
                // The palette is in world space, each bone at its drawn pose: the instance
                // matrix stays the identity.
                const std::vector<Mat4>& palette = s.paletteOf(sr, runtime_.drawnPoses());
                DrawInstance instance = rigid(r, Mat4::identity());
                instance.paletteFirst = static_cast<float>(list.palette.size());
                instance.paletteBones = static_cast<float>(palette.size() - 1);
                list.palette.insert(list.palette.end(), palette.begin(), palette.end());
                addMesh(r, sr.sharedMesh, nullptr, instance, true, seen.depth);
                break;
            }
            case RenderKind::sprite: {
                auto& sp = static_cast<SpriteRenderer&>(r);
                Vec2 size = sp.size;
                if (size.x == 0.0f && size.y == 0.0f) {
                    size = sp.sprite ? Vec2{sp.sprite->worldWidth(), sp.sprite->worldHeight()} : Vec2{1, 1};
                }
                const auto instance = static_cast<std::uint32_t>(s.instances.size());
                s.instances.push_back(DrawInstance{drawnMatrix() * Mat4::trs(Vec3{}, Quat::identity(), Vec3{size.x, size.y, 1}),
                                                   sp.color});
                const Material* m = r.material() ? r.material() : spriteMaterial().get();
                s.candidates.push_back(DrawCandidate{&spriteQuad(), nullptr, m, sp.sprite ? &sp.sprite->texture() : nullptr, 0,
                                                     DrawProgram::sprite, true, false, seen.depth, instance});
                break;
            }
            case RenderKind::particles:
            case RenderKind::trail:
                list.dynamic.push_back(&r);
                break;
            case RenderKind::other:
                break;
        }
    }

    // Opaque first, grouped by what they share; blended ones after, farthest first. Groups are
    // ordered by the serials of their mesh, material and texture, and ties by renderer order, so
    // the same scene draws in the same order wherever the heap put its assets.
    auto serialOf = [](const auto* shared) -> std::uint64_t { return shared && *shared ? (*shared)->serial() : 0; };
    auto key = [&](const DrawCandidate& c) {
        return std::make_tuple(c.program, c.skinned, serialOf(c.mesh), serialOf(c.streams), c.material->serial(),
                               serialOf(c.texture), c.submesh);
    };
    std::sort(s.candidates.begin(), s.candidates.end(), [&](const DrawCandidate& a, const DrawCandidate& b) {
        if (a.blended != b.blended) return !a.blended;
        if (a.blended && a.depth != b.depth) return a.depth > b.depth;
        const auto ka = key(a);
        const auto kb = key(b);
        if (ka != kb) return ka < kb;
        return a.instance < b.instance;
    });

    const DrawCandidate* previous = nullptr;
    for (const DrawCandidate& c : s.candidates) {
        if (!previous || previous->blended != c.blended || key(*previous) != key(c)) {
            DrawGroup g;
            g.mesh = *c.mesh;
            if (c.streams) g.streams = *c.streams;
            g.material = c.material;
            if (c.texture) g.texture = *c.texture;
            g.submesh = c.submesh;
            g.program = c.program;
            g.blended = c.blended;
            g.skinned = c.skinned;
            g.firstInstance = static_cast<std::uint32_t>(list.instances.size());
            list.groups.push_back(std::move(g));
        }
        list.instances.push_back(s.instances[c.instance]);
        ++list.groups.back().instanceCount;
        previous = &c;
    }
}

const DrawList& RenderSystem::buildDrawList(const Camera& camera) {
    ++state_->pass;
    cull(camera);
    groupVisible(state_->list);
    return state_->list;
}

bool RenderSystem::skinnedBox(const Renderer& r, Bounds& box) const {
    const bool registered = r.renderIndex_ >= 0 && static_cast<std::size_t>(r.renderIndex_) < renderers_.size() &&
                            renderers_[static_cast<std::size_t>(r.renderIndex_)] == &r;
    const auto* sr = registered ? (state_->kinds[static_cast<std::size_t>(r.renderIndex_)] == RenderKind::skinned
                                       ? static_cast<const SkinnedMeshRenderer*>(&r)
                                       : nullptr)
                                : dynamic_cast<const SkinnedMeshRenderer*>(&r);
    if (!sr || !sr->sharedMesh || !sr->sharedMesh->isSkinned()) return false;
    if (registered) {
        box = skinnedBounds(*sr->sharedMesh, state_->paletteOf(*sr, runtime_.drawnPoses()));
    } else {
        static thread_local std::vector<Mat4> palette;
        skinPalette(*sr, &runtime_.drawnPoses(), palette);
        box = skinnedBounds(*sr->sharedMesh, palette);
    }
    return true;
}

Mat4 RenderSystem::drawnWorldMatrix(const Renderer& renderer) const {
    return runtime_.drawnPoses().worldMatrix(renderer.transform());
}

Bounds RenderSystem::drawnBounds(const Renderer& renderer) const {
    const DrawnPoses::Correction* drawn = nullptr;
    return drawnBounds(renderer, runtime_.drawnPoses(), drawn);
}

Bounds RenderSystem::drawnBounds(const Renderer& renderer, const DrawnPoses& poses, const DrawnPoses::Correction*& drawn) const {
    Bounds box;
    if (skinnedBox(renderer, box)) return box;
    // Bounds first: the drawn pose then reads a transform already in the cache.
    const Bounds simulated = renderer.worldBounds();
    drawn = poses.correction(renderer.transform());
    return drawnBox(simulated, drawn);
}

// ---- the render pass ----

void RenderSystem::collectBaseCameras() {
    State& s = *state_;
    s.baseCameras.clear();
    for (Camera* c : s.cameras) {
        if (drawsNow(*c) && !isOverlay(*c)) s.baseCameras.push_back(c);
    }
    std::stable_sort(s.baseCameras.begin(), s.baseCameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

CameraPass RenderSystem::cameraPass(const Camera& camera, bool base) {
    State& s = *state_;
    CameraPass pass;
    if (!base) pass = s.basePass;  // the overlay's sky, fog and shadows are its base camera's
    pass.viewProjection = camera.projection() * camera.drawnView();
    pass.cameraPosition = camera.drawnPosition();
    pass.drawSky = base;
    pass.lightColor = Color{0, 0, 0, 1};
    for (const Light* l : s.lights) {
        if (!drawsNow(*l)) continue;
        pass.lightDirection = normalized(l->transform().forward());
        pass.lightColor = l->color * l->intensity;
        pass.ambient = l->ambient;
        break;
    }
    if (!base) return pass;

    AtmosphereSettings air;
    for (const Atmosphere* a : s.atmospheres) {
        if (!drawsNow(*a)) continue;
        air = a->settings();
        break;
    }
    pass.horizonColor = air.horizonColor;
    pass.zenithColor = air.zenithColor;
    pass.fog = Vec3{0, 0, 0};
    if (air.fog == FogMode::Linear) {
        const float span = std::max(air.fogEnd - air.fogStart, 1e-3f);
        pass.fog = Vec3{1.0f / span, -air.fogStart / span, 0};
    } else if (air.fog == FogMode::Exponential) {
        pass.fog = Vec3{0, 0, std::max(air.fogDensity, 0.0f) * 1.44269504f};  // e^(-k d) = 2^(-k log2(e) d)
    }
    pass.shadows = false;
    return pass;
}

bool RenderSystem::drawShadows(const Camera& camera, CameraPass& pass) {
    State& s = *state_;
    const Light* sun = nullptr;
    for (const Light* l : s.lights) {
        if (drawsNow(*l)) {
            sun = l;
            break;
        }
    }
    if (!sun || !RenderPipelineSettings::active().shadows || !sun->shadows || sun->shadowStrength <= 0.0f) return false;
    const float distance = std::min(sun->shadowDistance, camera.farClipPlane);
    if (!(distance > camera.nearClipPlane)) return false;

    const Mat4 light = lightView(pass.lightDirection);
    const ShadowViewSlice slice{camera.drawnPosition(), camera.drawnRotation(), camera.fieldOfView, camera.aspect(),
                                camera.nearClipPlane, distance};
    const Bounds view = sliceBox(light, slice);
    // Casters: what the camera could draw whose box, seen from the sun, overlaps the view's part
    // that gets shadows and lies nearer the sun than its far side.
    s.visible.clear();
    Bounds reach;
    const DrawnPoses& poses = runtime_.drawnPoses();
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        const Renderer& r = *renderers_[i];
        const RenderKind kind = s.kinds[i];
        if ((kind != RenderKind::mesh && kind != RenderKind::skinned) || !r.castShadows || r.isDoomed() ||
            !camera.cullingMask.contains(r.object().layer())) {
            continue;
        }
        const DrawnPoses::Correction* drawn = nullptr;
        const Bounds seen = lightBox(light, drawnBounds(r, poses, drawn));
        if (seen.max.x < view.min.x || seen.min.x > view.max.x || seen.max.y < view.min.y || seen.min.y > view.max.y ||
            seen.min.z > view.max.z) {
            continue;
        }
        if (s.visible.empty()) reach = seen;
        reach.encapsulate(seen.min);
        reach.encapsulate(seen.max);
        s.visible.push_back(SeenRenderer{static_cast<std::uint32_t>(i), 0.0f, drawn});
    }
    if (s.visible.empty()) return false;

    const int resolution = std::clamp(sun->shadowResolution, 256, 4096);
    const ShadowFit fit = fitShadow(light, view, reach, resolution);
    const ShadowPass shadowPass{fit.viewProjection, resolution, std::max(sun->shadowBias, 0.0f)};
    // Two layers: what stands still (no bones, not moved by the physics), kept between frames
    // and drawn again only when the record says it would come out different; what moves, over
    // a copy of it every frame. Depth takes the nearest either way, so the map is the one all
    // casters drawn together would make.
    s.moving.clear();
    std::erase_if(s.visible, [&](const SeenRenderer& seen) {
        const bool moves = seen.drawn || s.kinds[seen.index] == RenderKind::skinned;
        if (moves) s.moving.push_back(seen);
        return moves;
    });
    groupVisible(s.casters);
    GlDevice::Impl& gl = device_->impl();
    if (s.stillShadows.holds(s.casters, shadowPass, gl.stillShadowsDrawn)) {
        ++stats_.shadowMapsKept;
    } else {
        const int before = gl.triangles;
        gl.drawStillShadows(s.casters, shadowPass);
        s.stillShadows.keep(s.casters, shadowPass, gl.stillShadowsDrawn, gl.triangles - before);
    }
    s.visible.swap(s.moving);
    groupVisible(s.casters);
    const int before = gl.triangles;
    gl.drawMovingShadows(s.casters, shadowPass);
    stats_.shadowTriangles += s.stillShadows.triangles() + (gl.triangles - before);

    pass.shadows = true;
    pass.shadowMatrix = fit.mapMatrix;
    pass.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    pass.shadowNormalOffset = std::max(sun->shadowNormalBias, 0.0f) * fit.texelMetres;
    pass.shadowFadeLength = distance * 0.15f;
    pass.shadowFadeStart = distance - pass.shadowFadeLength;
    return true;
}

void RenderSystem::drawCamera(const Camera& camera, bool base) {
    if (!device_) {
        cull(camera);
        return;
    }
    State& s = *state_;
    CameraPass pass = cameraPass(camera, base);
    // The sun's map first: its casters are found with the same list the camera then culls into.
    if (base) {
        drawShadows(camera, pass);
        s.basePass = pass;
    }
    cull(camera);
    groupVisible(s.list);

    GlDevice::Impl& gl = device_->impl();
    gl.beginCamera(pass);
    gl.drawGroups(s.list);
    for (Renderer* r : s.list.dynamic) {
        s.geometry.clear();
        s.geometry.texture = nullptr;
        s.geometry.blend = DynamicGeometry::Blend::alpha;
        runtime_.callHook(*r, "buildGeometry", [&] {
            if (auto* ps = dynamic_cast<ParticleSystem*>(r)) ps->buildGeometry(camera, s.geometry);
            if (auto* tr = dynamic_cast<TrailRenderer*>(r)) tr->buildGeometry(camera, s.geometry);
        });
        gl.drawDynamic(s.geometry);
    }
}

void RenderSystem::render() {
    State& s = *state_;
    ++s.pass;
    stats_.renderers = static_cast<int>(renderers_.size());
    stats_.visible = 0;
    stats_.drawCalls = 0;
    stats_.triangles = 0;
    stats_.shadowTriangles = 0;
    stats_.shadowMapsKept = 0;

    // Renderers that left while visible: their objects hear of it before this pass's news.
    std::vector<Liveness> hidden;
    hidden.swap(s.pendingHidden);
    for (const Liveness& l : hidden) {
        auto* o = static_cast<SceneObject*>(l.get());
        if (!o || o->isDoomed()) continue;
        s.hookTargets.clear();
        for (const auto& c : o->components()) s.hookTargets.push_back(c->liveness());
        for (const Liveness& cl : s.hookTargets) {
            auto* c = static_cast<Component*>(cl.get());
            if (c && drawsNow(*c)) runtime_.callHook(*c, "becameInvisible", [&] { c->becameInvisible(); });
        }
    }

    s.seen.assign(renderers_.size(), 0);
    s.overScreen.clear();
    collectBaseCameras();
    if (device_) {
        const RenderPipelineSettings& settings = RenderPipelineSettings::active();
        // No camera, no 3D view: the screen is cleared straight, with no view target made (tens
        // of megabytes at four samples) or resolved for nothing, as in a game's first frames.
        if (s.baseCameras.empty()) {
            device_->impl().beginFrame(1.0f, 1);
        } else {
            device_->impl().beginFrame(settings.renderScale, settings.msaaSamples);
        }
    }
    if (device_ && s.baseCameras.empty()) device_->impl().clearScreen();
    for (const Camera* base : s.baseCameras) {
        drawCamera(*base, true);
        const CameraData* data = base->getComponent<CameraData>();
        if (!data) continue;
        for (const Ref<Camera>& ref : data->cameraStack) {
            const Camera* overlay = ref.get();
            if (!overlay || !drawsNow(*overlay)) continue;
            if (!isOverlay(*overlay)) {
                if (s.firstWarning(*overlay)) {
                    log::warning(data->displayName() + ": field \"cameraStack\" holds " + overlay->displayName() +
                                 ", which is not an Overlay camera; it is not drawn in the stack");
                }
                continue;
            }
            const CameraData* overlayData = overlay->getComponent<CameraData>();
            if (overlayData && overlayData->overScreen) {
                // Seen now, with the others; drawn after the screen layers, without the sun's
                // map (another base camera's may be in it by then).
                cull(*overlay);
                CameraPass unshadowed = s.basePass;
                unshadowed.shadows = false;
                s.overScreen.emplace_back(overlay->liveness(), unshadowed);
                continue;
            }
            drawCamera(*overlay, false);
        }
    }
    if (device_) device_->impl().finishScene();
    for (std::uint8_t seen : s.seen) stats_.visible += seen;
    sendVisibilityChanges();
    drawScreenLayers();
    drawOverScreen();
    if (device_) {
        stats_.drawCalls = device_->impl().drawCalls;
        stats_.triangles = device_->impl().triangles;
    }
}

void RenderSystem::drawOverScreen() {
    State& s = *state_;
    if (!device_ || s.overScreen.empty()) return;
    device_->impl().beginOverScreen();
    for (const auto& [live, basePass] : s.overScreen) {
        // A hook or a screen layer may have switched it off or destroyed it since.
        const auto* camera = static_cast<const Camera*>(live.get());
        if (!camera || !drawsNow(*camera)) continue;
        s.basePass = basePass;
        drawCamera(*camera, false);
    }
}

void RenderSystem::sendVisibilityChanges() {
    State& s = *state_;
    s.changes.clear();
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        Renderer& r = *renderers_[i];
        const bool now = s.seen[i] != 0 && !r.isDoomed();
        if (r.visible_ == now) continue;
        r.visible_ = now;
        s.changes.emplace_back(r.liveness(), now);
    }
    // Hooks may enable, disable or destroy anything: every target is looked up again.
    for (const auto& [renderer, visible] : s.changes) {
        auto* r = static_cast<Renderer*>(renderer.get());
        if (!r) continue;
        s.hookTargets.clear();
        for (const auto& c : r->object().components()) s.hookTargets.push_back(c->liveness());
        for (const Liveness& l : s.hookTargets) {
            auto* c = static_cast<Component*>(l.get());
            if (!c || !drawsNow(*c)) continue;
            if (visible) {
                runtime_.callHook(*c, "becameVisible", [&] { c->becameVisible(); });
            } else {
                runtime_.callHook(*c, "becameInvisible", [&] { c->becameInvisible(); });
            }
        }
    }
}

void RenderSystem::drawScreenLayers() {
    State& s = *state_;
    batch_.clear();
    if (screenLayers_.empty()) return;
    s.layers = screenLayers_;
    std::stable_sort(s.layers.begin(), s.layers.end(),
                     [](const ScreenLayer* a, const ScreenLayer* b) { return a->screenOrder() < b->screenOrder(); });
    for (ScreenLayer* layer : s.layers) {
        // A layer may remove another (or itself) while drawing.
        if (std::find(screenLayers_.begin(), screenLayers_.end(), layer) == screenLayers_.end()) continue;
        try {
            layer->drawScreen(batch_);
        } catch (const std::exception& e) {
            log::error(std::string("screen layer drawScreen(): ") + e.what());
        } catch (...) {
            log::error("screen layer drawScreen(): unknown exception");
        }
    }
    if (device_) device_->impl().drawScreen(batch_);
}

}  // namespace engine
