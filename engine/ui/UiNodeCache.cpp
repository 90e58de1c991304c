/*
 * Lets a walk over a canvas tree reuse what the previous one found. visit gives out indices in
 * call order and checks the node already at that index against the object; the first mismatch cuts
 * the cache there, and the rest of the walk rebuilds it.
 */
#include "engine/ui/UiNodeCache.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The count is compared first, which keeps ids[k] inside this node's slice. Order matters too: the
// same components rearranged do not match.
bool UiNodeCache::matches(const UiNode& node, const SceneObject& object) const {
    const auto& components = object.components();
    if (node.objectId != object.instanceId() || node.componentCount != components.size()) return false;
    const std::int32_t* ids = componentIds_.data() + node.firstComponent;
    for (std::size_t k = 0; k < components.size(); ++k) {
        if (components[k]->instanceId() != ids[k]) return false;
    }
    return true;
}

std::uint32_t UiNodeCache::visit(const SceneObject& object) {
    const std::uint32_t index = nextIndex_++;
    if (index < nodes_.size()) {
        if (matches(nodes_[index], object)) return index;
        // The tree changed here: everything from this object on is looked at again.
        componentIds_.resize(nodes_[index].firstComponent);
        graphics_.resize(nodes_[index].firstGraphic);
        nodes_.resize(index);
    }
    UiNode n;
    n.objectId = object.instanceId();
    n.firstComponent = static_cast<std::uint32_t>(componentIds_.size());
    n.componentCount = static_cast<std::uint32_t>(object.components().size());
    n.firstGraphic = static_cast<std::uint32_t>(graphics_.size());
    for (const auto& c : object.components()) {
        Component* component = c.get();
        componentIds_.push_back(component->instanceId());
        if (auto* g = dynamic_cast<Graphic*>(component)) {
            graphics_.push_back(g);
            ++n.graphicCount;
        } else if (auto* rt = dynamic_cast<RectTransform*>(component)) {
            // The first of its kind wins here, whereas every graphic is collected.
            if (!n.rect) n.rect = rt;
        } else if (const auto* group = dynamic_cast<const HorizontalLayoutGroup*>(component)) {
            if (!n.group) n.group = group;
        } else if (const auto* canvas = dynamic_cast<const Canvas*>(component)) {
            if (!n.canvas) n.canvas = canvas;
        } else if (const auto* renderer = dynamic_cast<const CanvasRenderer*>(component)) {
            if (!n.renderer) n.renderer = renderer;
        }
    }
    nodes_.push_back(n);  // index == nodes_.size() before: a walk asks in order from 0
    return index;
}

}  // namespace engine
