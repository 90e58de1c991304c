#pragma once
// Originals to copies while a hierarchy is being copied: references that point inside the
// copied tree are moved to the copies, everything else stays shared.

#include <type_traits>
#include <unordered_map>

#include "engine/core/Tracked.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class CloneMap {
public:
    void add(const Tracked& original, Tracked& copy) { map_[&original] = &copy; }

    template <class T>
    T* remap(T* original) const {
        if (!original) return nullptr;
        if constexpr (std::is_same_v<std::remove_const_t<T>, Transform>) {
            auto it = map_.find(&original->object());
            return it == map_.end() ? original : &static_cast<SceneObject*>(it->second)->transform();
        } else {
            auto it = map_.find(livenessOwner(original));
            if (it == map_.end()) return original;
            T* mapped = dynamic_cast<T*>(it->second);
            return mapped ? mapped : original;
        }
    }

private:
    std::unordered_map<const Tracked*, Tracked*> map_;  ///< original → copy
};

}  // namespace engine
