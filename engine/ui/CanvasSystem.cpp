#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

CanvasSystem* g_current = nullptr;

void takeUpCanvases(const Scene& scene, CanvasSystem& system) {
    std::vector<Canvas*> found;
    for (const auto& root : scene.roots()) root->getComponentsInChildren(found);
    for (Canvas* c : found) {
        if (c->isActiveAndEnabled() && !c->object().isDormant() && !c->isDoomed()) system.addCanvas(*c);
    }
}

bool isIdentity(const Quat& q) { return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f; }
bool isOne(const Vec3& s) { return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f; }

/// Where an object of the tree sits in the world, as its children need it.
struct Placement {
    Vec3 world;  ///< world position
    bool flat;   ///< no rotation and unit scale from the world down to here: local = world − parent's world
};

/// What one object of a canvas tree does in a pass: an element's transform follows its
/// rectangle, and its graphics draw when there is a batch.
struct ElementPass {
    Batch2D* batch;  ///< null for the layout alone

    Placement operator()(SceneObject& object, const UiNode& node, const Rect& rect, const Placement& parent) const {
        Transform& t = object.transform();
        Placement here{parent.world, parent.flat && isIdentity(t.localRotation()) && isOne(t.localScale())};
        if (node.rect) {
            const Vec2 pivot = uilayout::pivotOf(*node.rect, rect);
            here.world = Vec3{pivot.x, pivot.y, 0.0f};
            if (here.flat) {
                t.setLocalPosition(here.world - parent.world);
            } else {
                t.setPosition(here.world);
            }
        } else {
            here.world = here.flat ? parent.world + t.localPosition() : t.position();
        }
        if (batch) draw(node, rect);
        return here;
    }

    void draw(const UiNode& node, const Rect& rect) const;
    UiNodeCache* cache;  ///< of the canvas being walked
};

void ElementPass::draw(const UiNode& node, const Rect& rect) const {
    const float alpha = node.renderer ? node.renderer->alpha : 1.0f;
    for (std::uint32_t k = 0; k < node.graphicCount; ++k) {
        const Graphic* g = cache->graphic(node, k);
        if (g->isEnabled() && !g->isDoomed()) g->buildMesh(*batch, rect, alpha);
    }
}

/// The last raycast-target graphic containing the point, in drawing order.
struct HitSearch {
    Vec2 point;               ///< screen pixels
    UiNodeCache* cache;       ///< of the canvas being walked
    Graphic* hit = nullptr;   ///< topmost so far

    int operator()(SceneObject&, const UiNode& node, const Rect& rect, int) {
        if (node.graphicCount == 0 || !rect.contains(point)) return 0;
        for (std::uint32_t k = 0; k < node.graphicCount; ++k) {
            Graphic* g = cache->graphic(node, k);
            if (g->raycastTarget && g->isEnabled() && !g->isDoomed()) hit = g;
        }
        return 0;
    }
};

/// The parent placement of a canvas's own object.
Placement abovePlacement(const SceneObject& canvasObject) {
    const Transform* parent = canvasObject.transform().parent();
    if (!parent) return {Vec3{0, 0, 0}, true};
    return {parent->position(), isIdentity(parent->rotation()) && isOne(parent->lossyScale())};
}

}  // namespace

CanvasSystem::CanvasSystem(Runtime& runtime) : runtime_(runtime) {
    if (g_current) log::warning("a second CanvasSystem was made; the newest one draws the canvases");
    g_current = this;
    runtime_.addSystem(*this);
    followRenderSystem();
    for (const auto& scene : runtime_.scenes()) takeUpCanvases(*scene, *this);
    takeUpCanvases(runtime_.keptScene(), *this);
}

CanvasSystem::~CanvasSystem() {
    if (layerOf_ && RenderSystem::current() == layerOf_) layerOf_->removeScreenLayer(*this);
    if (Runtime::currentOrNull() == &runtime_) runtime_.removeSystem(*this);
    if (g_current == this) g_current = nullptr;
}

CanvasSystem* CanvasSystem::current() { return g_current; }

void CanvasSystem::followRenderSystem() {
    // Registering again is harmless, and a new render system may sit at the address of one that
    // has gone (the window's replaces the headless one), so this is not skipped when the pointer
    // matches. A render system that is no longer current has gone: nothing to unregister from.
    layerOf_ = RenderSystem::current();
    if (layerOf_) layerOf_->addScreenLayer(*this);
}

void CanvasSystem::render() {
    followRenderSystem();
    if (!layerOf_) layout();
}

void CanvasSystem::drawScreen(Batch2D& batch) { pass(&batch); }

void CanvasSystem::layout() { pass(nullptr); }

UiNodeCache& CanvasSystem::cacheOf(const Canvas& c) { return caches_[c.instanceId()]; }

void CanvasSystem::pass(Batch2D* batch) {
    drawOrder(order_);
    for (Canvas* canvas : order_) {
        const float scale = canvas->scaleFactor();
        const uilayout::PassScale drawing(scale);
        UiNodeCache& cache = cacheOf(*canvas);
        ElementPass visit{batch, &cache};
        uilayout::walk(cache, canvas->object(), uilayout::screen(), scale, visit, abovePlacement(canvas->object()));
    }
}

Graphic* CanvasSystem::raycast(const Vec2& screenPixels) {
    drawOrder(order_);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Canvas* canvas = *it;
        UiNodeCache& cache = cacheOf(*canvas);
        HitSearch search{screenPixels, &cache};
        uilayout::walk(cache, canvas->object(), uilayout::screen(), canvas->scaleFactor(), search, 0);
        if (search.hit) return search.hit;
    }
    return nullptr;
}

void CanvasSystem::drawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->isDoomed() || !c->isRootCanvas()) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

std::vector<Canvas*> CanvasSystem::canvasesTopFirst() const {
    std::vector<Canvas*> top;
    drawOrder(top);
    std::reverse(top.begin(), top.end());
    return top;
}

void CanvasSystem::addCanvas(Canvas& c) {
    for (const Ref<Canvas>& ref : canvases_) {
        if (ref.get() == &c) return;
    }
    std::erase_if(canvases_, [](const Ref<Canvas>& ref) { return !ref; });
    canvases_.emplace_back(&c);
}

void CanvasSystem::removeCanvas(Canvas& c) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& ref) { return !ref || ref.get() == &c; });
    caches_.erase(c.instanceId());
}

}  // namespace engine
