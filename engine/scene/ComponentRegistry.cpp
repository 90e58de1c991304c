/*
 * Answers lookups in the registry's tables, by content name or by the C++ type of a component; an
 * unknown one gives null.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistry::ComponentType* ComponentRegistry::component(std::string_view name) const {
    auto it = components_.find(std::string(name));
    return it == components_.end() ? nullptr : &it->second;
}

// typeid on the reference yields the object's dynamic type, which leads to a name and the name to
// the entry.
const ComponentRegistry::ComponentType* ComponentRegistry::component(const Component& c) const {
    auto it = componentsByType_.find(std::type_index(typeid(c)));
    return it == componentsByType_.end() ? nullptr : component(it->second);
}

const ComponentRegistry::AssetType* ComponentRegistry::asset(std::string_view name) const {
    auto it = assets_.find(std::string(name));
    return it == assets_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::componentNames() const {
    std::vector<std::string> names;
    for (const auto& [n, t] : components_) names.push_back(n);
    // Hash map order is unspecified; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
