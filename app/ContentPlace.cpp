/*
 * Builds the text that tells where an object, component or asset field stands in the content. A
 * recorded source wins; without one, components fall back to their object, and objects to the
 * nearest ancestor with a source, then to their bare path.
 */
#include "app/ContentPlace.h"

#include "engine/core/TypeName.h"
#include "engine/scene/ComponentRegistry.h"

namespace tarvex_app {

std::string placeOf(const engine::SceneObject& object) {
    if (!object.source().empty()) return object.source();
    // The ancestor's source alone would not single out this object, so its own path is added.
    for (const engine::SceneObject* o = object.parent(); o; o = o->parent()) {
        if (!o->source().empty()) return o->source() + " (\"" + object.path() + "\")";
    }
    return "object \"" + object.path() + "\"";
}

std::string placeOf(const engine::SceneObject& object, std::string_view member) {
    if (object.source().empty()) return placeOf(object) + " " + std::string(member);
    return object.source() + "/" + std::string(member);
}

std::string placeOf(const engine::Component& component) {
    return component.source().empty() ? placeOf(component.object()) : component.source();
}

std::string placeOf(const engine::Component& component, std::string_view field) {
    if (component.source().empty()) return placeOf(component.object()) + " " + typeOf(component) + "." + std::string(field);
    return component.source() + "/" + std::string(field);
}

std::string placeOf(const engine::DataAsset& asset, std::string_view field) {
    const std::string& s = asset.source();
    if (s.empty()) return "a data asset's \"" + std::string(field) + "\"";
    // Only the first step into a file needs the '#': "a.json" gives "a.json#/speed", while
    // "a.json#/b" gives "a.json#/b/speed".
    return s + (s.find('#') == std::string::npos ? "#/" : "/") + std::string(field);
}

std::string typeOf(const engine::Component& component) {
    const auto* type = engine::ComponentRegistry::instance().component(component);
    return type ? type->name : engine::typeNameOf(component);
}

}  // namespace tarvex_app
