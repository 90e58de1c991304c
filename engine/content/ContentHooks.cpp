/*
 * Keeps the format table and the model builder in function-local statics, created on first use, so
 * registration works from any static initialiser.
 */
#include "engine/content/ContentHooks.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, AssetFileType, std::less<>>& fileTypes() {
    static std::map<std::string, AssetFileType, std::less<>> types;
    return types;
}

ModelObjectBuilder& builderSlot() {
    static ModelObjectBuilder builder;
    return builder;
}

}  // namespace

void ContentHooks::addFileType(std::string extension, AssetFileType type) { fileTypes()[std::move(extension)] = std::move(type); }

const AssetFileType* ContentHooks::fileType(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A dot inside a folder name is no extension: "a.b/c" has a '/' after its last dot and gives
    // null, while "models/x.glb" looks up ".glb".
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return nullptr;
    auto it = fileTypes().find(path.substr(dot));
    return it == fileTypes().end() ? nullptr : &it->second;
}

void ContentHooks::setModelBuilder(ModelObjectBuilder builder) { builderSlot() = std::move(builder); }

const ModelObjectBuilder& ContentHooks::modelBuilder() { return builderSlot(); }

}  // namespace engine
