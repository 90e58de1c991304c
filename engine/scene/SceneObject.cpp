/*
 * Keeps the object tree consistent while objects gain components, change their active state or
 * move between parents. Ownership runs downwards through unique pointers, while parent and scene
 * are plain back pointers. The effective active flag and the scene pointer are cached in each
 * object, so changes to them are pushed recursively through the subtree. The runtime is told of a
 * change only after these caches are up to date.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components, so that nothing outlives what it hangs on.
    children_.clear();
    components_.clear();
    if (Runtime* rt = Runtime::currentOrNull()) rt->drawnPoses().forget(*this);
}

void SceneObject::setTag(std::string_view tag) {
    Runtime* rt = Runtime::currentOrNull();
    // With no current runtime there is no tag list to check against, so the tag is accepted as
    // given.
    if (rt && !rt->settings().hasTag(tag)) {
        log::error(path() + ": tag \"" + std::string(tag) + "\" is not one of the project's tags");
        return;
    }
    tag_ = std::string(tag);
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::error(path() + ": layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool before = activeInHierarchy_;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    // Under an inactive parent, setActive(true) sets the own flag but the effective one stays
    // false, so the runtime hears nothing.
    if (before != activeInHierarchy_) {
        if (Runtime* rt = Runtime::currentOrNull()) rt->activationChanged(*this);
    }
}

void SceneObject::refreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->refreshActive(activeInHierarchy_);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    // Dormant, sceneless or inactive objects just store the component without notifying the
    // runtime.
    if (!dormant_ && scene_ && activeInHierarchy_) {
        if (Runtime* rt = Runtime::currentOrNull()) rt->enabledChanged(c);
    }
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    SceneObject& c = *child;
    c.parent_ = this;
    c.setSceneRecursive(scene_);
    // Both caches are inherited from the new parent here, but the runtime is not notified;
    // reparent does that itself by comparing the flag before and after.
    c.refreshActive(activeInHierarchy_);
    children_.push_back(std::move(child));
    return c;
}

void SceneObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

void SceneObject::setDormantRecursive(bool dormant) {
    dormant_ = dormant;
    for (auto& c : children_) c->setDormantRecursive(dormant);
}

void SceneObject::reparent(SceneObject* newParent) {
    if (newParent == parent_) return;
    // Walking up from the new parent also catches the object itself, so no cycle can form.
    for (SceneObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            log::error(path() + ": cannot become a child of its own descendant " + newParent->path());
            return;
        }
    }
    // Take ownership out of the current holder.
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& kids = parent_->children_;
        auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == this; });
        // Ownership must leave the slot before it is erased; otherwise the erase would destroy
        // this object while its own method runs.
        self = std::move(*it);
        kids.erase(it);
    } else if (scene_) {
        self = scene_->release(*this);
    }
    if (!self) {
        log::error(path() + ": cannot be re-parented: it is not part of a scene");
        return;
    }
    const bool before = activeInHierarchy_;
    if (newParent) {
        newParent->addChild(std::move(self));
    } else {
        Scene* target = scene_;
        if (!target) {
            Runtime* rt = Runtime::currentOrNull();
            target = rt ? &rt->activeScene() : nullptr;
        }
        target->adopt(std::move(self));
        // Unlike addChild, adopt leaves the active flags alone. A root has no ancestors, so its
        // own flag alone decides.
        refreshActive(true);
    }
    if (before != activeInHierarchy_ && !dormant_) {
        if (Runtime* rt = Runtime::currentOrNull()) rt->activationChanged(*this);
    }
}

}  // namespace engine
