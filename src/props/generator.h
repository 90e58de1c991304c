#pragma once
// Builds a grid of m_w × m_h random primitive shapes at start and bobs them up and down. Cell
// (row i, column j) rests at (j − m_w/2, 0, i − m_h/2) in the world; each takes a random
// material of m_material, or a tinted copy of it whose hue steps round the colour wheel ten
// times across the grid. The clock advances by the fixed physics step once per frame, so the
// bobbing runs faster at higher frame rates (a rendering demo, not gameplay).

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"

namespace Tarvex::Runtime::DebugSystem {

class generator final : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> m_material;  ///< materials to pick from
    int m_w = 0;                    ///< grid columns
    int m_h = 0;                    ///< grid rows
    bool m_sameMaterial = false;    ///< every cell shares entry 0 instead of a tinted copy
    bool m_castShadows = true;      ///< cells cast shadows
    bool m_receiveShadows = true;   ///< shadows fall on cells

    std::vector<engine::Vec3> m_pos;                   ///< rest position of each cell (at start)
    std::vector<engine::Ref<engine::SceneObject>> m_objs;  ///< the cell objects (at start)
    float m_clock = 0.0f;                              ///< animation clock, seconds of fixed step

    static void describe(engine::Fields<generator>& f) {
        f.add("m_material", &generator::m_material);
        f.add("m_w", &generator::m_w);
        f.add("m_h", &generator::m_h);
        f.add("m_sameMaterial", &generator::m_sameMaterial);
        f.add("m_castShadows", &generator::m_castShadows);
        f.add("m_receiveShadows", &generator::m_receiveShadows);
    }

private:
    void started() override;
    void update() override;

    /// The material of cell `cell` of `cells`, drawn entry `pick` (null: keep the shape's own).
    std::shared_ptr<engine::Material> cellMaterial(int pick, int cell, int cells) const;
};

}  // namespace Tarvex::Runtime::DebugSystem
