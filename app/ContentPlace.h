#pragma once
// How the content checker names a place: the file and JSON pointer content built it from
// ("scenes/Level_1.json#/objects/4/components/2/renderer"), as the loader's own errors do.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/SceneObject.h"

namespace tarvex_app {

/// The object's own place, or (for an object a model made) the nearest ancestor's with its path
/// after it; "object \"path\"" when nothing above it came from a file.
std::string placeOf(const engine::SceneObject& object);
/// A member of the object's record ("tag"): its place + "/" + member.
std::string placeOf(const engine::SceneObject& object, std::string_view member);
/// The component's record, or its object's place when the component was not read from a file.
std::string placeOf(const engine::Component& component);
/// A field of the component's record: its place + "/" + field.
std::string placeOf(const engine::Component& component, std::string_view field);
/// A field of a data asset: its file (and pointer, for one written inside another record) + "/" + field.
std::string placeOf(const engine::DataAsset& asset, std::string_view field);

/// The component's content type name ("RangedEnemy"), for messages.
std::string typeOf(const engine::Component& component);

}  // namespace tarvex_app
