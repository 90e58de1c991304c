/*
 * Keeps a material's named colours in a map and seeds the base and specular entries from the
 * authored fields. loaded() does the seeding, so until it runs or setColor() is called the map is
 * empty and getColor() answers white. Later setColor() calls change the map only and leave the
 * color and specColor fields as they were.
 */
#include "engine/render/Material.h"

#include <array>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, 5> kShaders{"Lit", "Unlit", "VertexColor", "Sprite", "Particle"};

bool isBaseColor(const std::string& property) { return property == "_Color" || property == "_BaseColor"; }

}  // namespace

void Material::describe(Fields<Material>& f) {
    f.add("shader", &Material::shader);
    f.add("color", &Material::color);
    f.add("specColor", &Material::specColor);
    f.add("transparent", &Material::transparent);
}

void Material::loaded() {
    bool known = false;
    for (std::string_view s : kShaders) known = known || s == shader;
    if (!known) {
        log::error("Material " + source() + ": unknown shader \"" + shader + "\"; drawing it with \"Lit\"");
        shader = "Lit";
    }
    setColor("_Color", color);
    setColor("_SpecColor", specColor);
}

void Material::setColor(const std::string& property, const Color& value) {
    // "_Color" and "_BaseColor" are two names of the one base colour the shaders read.
    if (isBaseColor(property)) {
        colors_["_Color"] = value;
        colors_["_BaseColor"] = value;
        return;
    }
    colors_[property] = value;
}

Color Material::getColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

// Tells a property set to white from one never set, which getColor() cannot.
bool Material::hasColor(const std::string& property) const { return colors_.count(property) != 0; }

// Copy construction duplicates the colour map, so setColor() on the copy leaves this material
// alone.
std::shared_ptr<Material> Material::copy() const { return std::make_shared<Material>(*this); }

}  // namespace engine
