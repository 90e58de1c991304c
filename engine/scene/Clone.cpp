/*
 * Copies an object tree in two passes. copyTree builds the objects and components and enters each
 * original with its copy in the map; cloneHierarchy then copies the reflected fields through the
 * finished map. The order matters: a field may refer to something later in the tree, which has no
 * copy yet during the first pass.
 */
#include "engine/scene/Clone.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace {

using Pairs = std::vector<std::pair<const Component*, Component*>>;

std::unique_ptr<SceneObject> copyTree(const SceneObject& from, CloneMap& map, Pairs& pairs) {
    auto to = std::make_unique<SceneObject>(from.name());
    to->setDormant(true);
    to->setSource(from.sourcePlace());
    to->setTag(from.tag());
    to->setLayer(from.layer());
    to->setActive(from.activeSelf());
    to->transform().setLocalPosition(from.transform().localPosition());
    to->transform().setLocalRotation(from.transform().localRotation());
    to->transform().setLocalScale(from.transform().localScale());
    map.add(from, *to);
    for (const auto& c : from.components()) {
        const auto* type = ComponentRegistry::instance().component(*c);
        // An unregistered component is left out of the copy, the map and the pairs, so the field
        // pass finds a type for each pair it visits.
        if (!type) {
            log::error("cannot copy " + c->displayName() + ": its type is not registered");
            continue;
        }
        std::unique_ptr<Component> copy = type->create();
        copy->setEnabled(c->isEnabled());
        copy->setSource(c->sourcePlace());
        map.add(*c, *copy);
        pairs.emplace_back(c.get(), copy.get());
        to->attach(std::move(copy));
    }
    for (const auto& child : from.children()) to->addChild(copyTree(*child, map, pairs));
    return to;
}

}  // namespace

std::unique_ptr<SceneObject> cloneHierarchy(const SceneObject& original, CloneMap& map) {
    Pairs pairs;
    std::unique_ptr<SceneObject> copy = copyTree(original, map, pairs);
    for (auto& [from, to] : pairs) {
        const auto* type = ComponentRegistry::instance().component(*from);
        for (const FieldInfo& f : type->fields) f.copy(from, to, map);
    }
    return copy;
}

}  // namespace engine
