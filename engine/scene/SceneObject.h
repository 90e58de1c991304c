#pragma once
// A scene object: name, one tag, one layer, an active flag, a transform and an ordered list of
// components; it owns its children and its components.
//
// Lifetime: destroy() marks the object and everything below it; the removal happens at the end
// of the frame, and until then the object stays readable but gets no more hooks.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Tracked.h"
#include "engine/scene/SourcePlace.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;
class Scene;
class Runtime;

class SceneObject final : public Tracked {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    /// An unknown tag is an error in the log; the tag stays as it was.
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs enable / disable (and first creation) hooks of what this changes, at once.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    Scene* scene() const { return scene_; }
    /// Path from the root, "Root/Child/Name", for the log.
    std::string path() const;
    std::string displayName() const override { return path(); }
    /// Where content built it: "file#pointer" ("scenes/Level_1.json#/objects/4"); an object of a
    /// template instance keeps the template file's place, the instance root the scene's. Empty
    /// for objects made at run time. Copies share their original's.
    const std::string& source() const { return source_.text(); }
    const SourcePlace& sourcePlace() const { return source_; }
    void setSource(SourcePlace source) { source_ = std::move(source); }

    /// Adds a component; it comes to life at once when the object is awake and active.
    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);
    /// Appends a child that has no owner yet (builders and copies; it keeps its local pose).
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// The first component of type T (or deriving from it, or implementing it) on this object.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    /// Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& c : children_) {
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    /// This object first, then the nearest ancestor that has one.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    /// This object and its descendants in depth-first pre-order, component order per object.
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (const auto& c : children_) c->getComponentsInChildren(out, includeInactive);
    }

    /// Marked for removal at the end of the frame.
    bool isDoomed() const override { return doomed_; }
    /// Not yet alive (being built) or a template's prototype: gets no hooks.
    bool isDormant() const { return dormant_; }
    /// For builders: objects built dormant come to life when the runtime adds their scene.
    void setDormant(bool dormant) { setDormantRecursive(dormant); }

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;

    void reparent(SceneObject* newParent);
    void refreshActive(bool parentActive);
    void setSceneRecursive(Scene* scene);
    void setDormantRecursive(bool dormant);

    std::string name_;                                     ///< not unique
    SourcePlace source_;                                   ///< content file and JSON pointer, or none
    std::string tag_ = "Untagged";                         ///< one of the project's tags
    int layer_ = 0;                                        ///< 0..31
    bool activeSelf_ = true;                               ///< own flag
    bool activeInHierarchy_ = true;                        ///< own flag and every ancestor's
    bool doomed_ = false;                                  ///< destroy() was called
    bool dormant_ = false;                                 ///< a prototype (or not yet brought to life)
    Transform transform_;                                  ///< pose
    SceneObject* parent_ = nullptr;                        ///< null for a root
    Scene* scene_ = nullptr;                               ///< the scene holding the root
    std::vector<std::unique_ptr<Component>> components_;   ///< in order of adding
    std::vector<std::unique_ptr<SceneObject>> children_;   ///< in order
};

}  // namespace engine
