#pragma once
// What the canvas passes know about each object of one canvas tree: its RectTransform, layout
// group, canvas, CanvasRenderer and graphics. It is kept between passes and checked, object by
// object as a pass walks the tree, against the object's instance id and its components' instance
// ids (ids are never reused), so the type lookups run again only for objects that changed.
// Nothing about the tree needs announcing: a change simply misses the cache.

#include <cstdint>
#include <vector>

#include "engine/render/Batch2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class CanvasRenderer;
class Graphic;
class HorizontalLayoutGroup;
class RectTransform;

/// One object of a canvas tree, as the passes see it.
struct UiNode {
    std::int32_t objectId = 0;                     ///< the object's instance id
    std::uint32_t firstComponent = 0;              ///< into the cache's component ids
    std::uint32_t componentCount = 0;              ///< the object's components when looked at
    std::uint32_t firstGraphic = 0;                ///< into the cache's graphics
    std::uint32_t graphicCount = 0;                ///< graphics on the object, in component order
    RectTransform* rect = nullptr;                 ///< null: spans its parent's rectangle
    const HorizontalLayoutGroup* group = nullptr;  ///< lines up the children when enabled
    const Canvas* canvas = nullptr;                ///< a canvas on it; switched off, it hides the subtree
    const CanvasRenderer* renderer = nullptr;      ///< the alpha of its graphics
};

class UiNodeCache {
public:
    /// A child waiting in a walk: the object and its node's index.
    struct Pending {
        SceneObject* object;
        std::uint32_t node;
    };

    /// Starts a walk from the first object.
    void beginWalk() {
        nextIndex_ = 0;
        pending_.clear();
    }
    /// The index of the node of `object`, the next object of the walk; looked up anew when it
    /// changed. Nodes stay in place for the rest of the walk, but a reference to one lasts only
    /// until the next call.
    std::uint32_t visit(const SceneObject& object);
    const UiNode& at(std::uint32_t index) const { return nodes_[index]; }
    Graphic* graphic(const UiNode& node, std::uint32_t k) const { return graphics_[node.firstGraphic + k]; }
    /// The walk's children waiting to be visited.
    std::vector<Pending>& pending() { return pending_; }

private:
    bool matches(const UiNode& node, const SceneObject& object) const;

    std::vector<UiNode> nodes_;               ///< in walk order
    std::vector<std::int32_t> componentIds_;  ///< every node's component ids, node after node
    std::vector<Graphic*> graphics_;          ///< every node's graphics, node after node
    std::vector<Pending> pending_;            ///< the walk's stack of children
    std::uint32_t nextIndex_ = 0;             ///< of the walk under way
};

namespace uilayout {

/// Whether the node holds a switched-off canvas.
inline bool hides(const UiNode& node) { return node.canvas && !node.canvas->isEnabled(); }

/// The rest of walk(), below one object already visited. The children of a row (an object with
/// an enabled layout group) take the next indices together, before any grandchild, so that the
/// row can be measured from their cached nodes; elsewhere the indices run depth first.
template <class Visit, class State>
void walkFrom(UiNodeCache& cache, SceneObject& object, std::uint32_t node, const Rect& rect, float scale, Visit& visit,
              const State& parentState) {
    const UiNode& here = cache.at(node);
    const State state = visit(object, here, rect, parentState);
    if (object.children().empty()) return;
    Children row(here.group, rect, scale);  // `here` does not outlive the visits below
    if (!row.isRow()) {
        for (const auto& child : object.children()) {
            if (!child->activeSelf() || child->isDoomed()) continue;
            const std::uint32_t index = cache.visit(*child);
            const UiNode& childNode = cache.at(index);
            if (hides(childNode)) continue;
            walkFrom(cache, *child, index, row.next(*child, childNode.rect, childNode.group), scale, visit, state);
        }
        return;
    }
    std::vector<UiNodeCache::Pending>& pending = cache.pending();
    const std::size_t first = pending.size();
    for (const auto& child : object.children()) {
        if (!child->activeSelf() || child->isDoomed()) continue;
        pending.push_back({child.get(), cache.visit(*child)});
    }
    const std::size_t end = pending.size();
    for (std::size_t i = first; i < end; ++i) {
        const UiNode& childNode = cache.at(pending[i].node);
        row.measure(*pending[i].object, childNode.rect, childNode.group);
    }
    row.start();
    for (std::size_t i = first; i < end; ++i) {
        const UiNodeCache::Pending child = pending[i];  // a copy: the walk below grows the stack
        const UiNode& childNode = cache.at(child.node);
        const Rect childRect = row.next(*child.object, childNode.rect, childNode.group);  // a hidden child still takes its place
        if (hides(childNode)) continue;
        walkFrom(cache, *child.object, child.node, childRect, scale, visit, state);
    }
    pending.resize(first);
}

/// Walks one canvas tree depth first in drawing order: `object` (the canvas's object, laid out
/// on `rect`) and its active, not doomed descendants, skipping subtrees under a switched-off
/// canvas. visit(object, node, rect, parentState) returns the state its children receive.
template <class Visit, class State>
void walk(UiNodeCache& cache, SceneObject& object, const Rect& rect, float scale, Visit& visit, const State& rootState) {
    cache.beginWalk();
    walkFrom(cache, object, cache.visit(object), rect, scale, visit, rootState);
}

}  // namespace uilayout
}  // namespace engine
