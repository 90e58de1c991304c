#pragma once
// A material: which shader draws, and its named colour properties ("_Color", "_BaseColor",
// "_SpecColor", ...). Shared by reference; copy() makes an independent one.
//
// Shaders: "Lit" (directional light, ambient, specular from texture-coordinate set 2 when the
// mesh has it), "Unlit", "VertexColor" (base colour from the vertex colours, specular from set 2:
// for recoloured meshes), "Sprite", "Particle".

#include <map>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

class Material : public DataAsset {
public:
    std::string shader = "Lit";            ///< which program draws it
    Color color = Color::white();          ///< "_Color" and "_BaseColor" as authored
    Color specColor{0.2f, 0.2f, 0.2f, 1};  ///< "_SpecColor" as authored
    bool transparent = false;              ///< drawn after opaque things, blended

    static void describe(Fields<Material>& f);

    void setColor(const std::string& property, const Color& value);
    /// White for a property never set.
    Color getColor(const std::string& property) const;
    bool hasColor(const std::string& property) const;
    std::shared_ptr<Material> copy() const;
    const std::map<std::string, Color>& colors() const { return colors_; }

    void loaded() override;

private:
    std::map<std::string, Color> colors_;  ///< named colour properties
};

}  // namespace engine
