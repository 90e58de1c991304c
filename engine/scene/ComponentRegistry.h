#pragma once
// The types content can name: components and data assets, each with a factory and its
// reflected fields. Types are facts of the code, so there is one registry for the process;
// registering a type twice is harmless.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Fields.h"

namespace engine {

class ComponentRegistry {
public:
    struct ComponentType {
        std::string name;                                   ///< as content writes it
        std::function<std::unique_ptr<Component>()> create; ///< a default-constructed one
        std::vector<FieldInfo> fields;                      ///< in describe order
    };
    struct AssetType {
        std::string name;                                   ///< the "type" of the record
        std::function<std::shared_ptr<DataAsset>()> create; ///< with code defaults
        std::vector<FieldInfo> fields;                      ///< in describe order
    };

    static ComponentRegistry& instance();

    template <class T>
    void addComponent(std::string name) {
        ComponentType t{std::move(name), [] { return std::make_unique<T>(); }, describeFields<T>()};
        insert(components_, componentsByType_, std::type_index(typeid(T)), std::move(t));
    }
    template <class T>
    void addAsset(std::string name) {
        AssetType t{std::move(name), [] { return std::make_shared<T>(); }, describeFields<T>()};
        insert(assets_, assetsByType_, std::type_index(typeid(T)), std::move(t));
    }

    const ComponentType* component(std::string_view name) const;
    const ComponentType* component(const Component& c) const;
    const AssetType* asset(std::string_view name) const;
    std::vector<std::string> componentNames() const;

private:
    template <class T>
    static std::vector<FieldInfo> describeFields() {
        Fields<T> f;
        if constexpr (requires(Fields<T>& x) { T::describe(x); }) T::describe(f);
        return std::move(f.list());
    }
    template <class E>
    static void insert(std::unordered_map<std::string, E>& byName, std::unordered_map<std::type_index, std::string>& byType,
                       std::type_index type, E entry) {
        byType[type] = entry.name;
        std::string key = entry.name;
        byName[key] = std::move(entry);
    }

    std::unordered_map<std::string, ComponentType> components_;      ///< by content name
    std::unordered_map<std::type_index, std::string> componentsByType_;  ///< C++ type → name
    std::unordered_map<std::string, AssetType> assets_;              ///< by content name
    std::unordered_map<std::type_index, std::string> assetsByType_;  ///< C++ type → name
};

}  // namespace engine
