/*
 * Builds a grid of randomly chosen shapes at start and then bobs them up and down as a wave.
 * started() stores each cell's rest place in m_pos and its object in m_objs under the same index,
 * and takes its material from cellMaterial(). update() reads both arrays by that index, so they
 * must keep the same length and order. An empty or refused grid leaves both arrays empty, and
 * update() then does nothing.
 */
#include "src/props/generator.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

namespace Tarvex::Runtime::DebugSystem {
namespace {

/// More cells than this is an authoring slip (and would not be drawn at any frame rate).
constexpr long long kMostCells = 100000;

/// Takes the collider a shape comes with off its cell at once: the cells are for looking at, and
/// nothing may collide with them from their first step. The runtime removes components only at
/// the end of the frame, so the collider is disabled first, which takes it out of the world now.
void removeCollider(engine::SceneObject& cell) {
    std::vector<engine::Collider*> colliders;
    cell.getComponents(colliders);
    for (engine::Collider* c : colliders) {
        c->setEnabled(false);
        engine::Runtime::current().destroy(*c);
    }
}

}  // namespace

void generator::started() {
    // Multiplied as long long because a grid such as 50000 x 50000 overflows int; a zero or
    // negative side counts as no cells.
    const long long cells = m_w > 0 && m_h > 0 ? static_cast<long long>(m_w) * m_h : 0;
    if (cells > kMostCells) {
        engine::log::error(displayName() + ": a grid of " + std::to_string(m_w) + " x " + std::to_string(m_h) +
                           " is more than " + std::to_string(kMostCells) + " cells; nothing is built");
    }
    // The narrowing cannot lose anything, since larger counts have already become 0.
    const int n = cells > kMostCells ? 0 : static_cast<int>(cells);
    m_pos.assign(static_cast<std::size_t>(n), engine::Vec3{});
    m_objs.assign(static_cast<std::size_t>(n), engine::Ref<engine::SceneObject>{});
    if (n == 0) return;
    if (m_material.empty()) {
        engine::log::error(displayName() + ": field \"m_material\" is empty; the shapes keep the default material");
    }
    const int materialCount = static_cast<int>(m_material.size());
    for (int i = 0; i < m_h; ++i) {
        for (int j = 0; j < m_w; ++j) {
            const int e = i * m_w + j;
            // Drawn even when m_sameMaterial leaves it unused, so that switch does not shift the
            // random sequence of shapes.
            const int pick = engine::Random::range(0, materialCount);
            const auto shape = static_cast<engine::PrimitiveType>(engine::Random::range(0, 4));
            engine::SceneObject& cell = engine::Primitives::create(shape);
            removeCollider(cell);
            // Cells stand one unit apart around the world origin, without this object's own
            // position: a width of 4 gives x from -2 to 1.
            const engine::Vec3 rest{static_cast<float>(j) - static_cast<float>(m_w) / 2.0f, 0.0f,
                                    static_cast<float>(i) - static_cast<float>(m_h) / 2.0f};
            m_pos[static_cast<std::size_t>(e)] = rest;
            cell.transform().setPosition(rest);
            if (auto* r = cell.getComponent<engine::Renderer>()) {
                r->useLightProbes = false;
                r->useReflectionProbes = false;
                r->castShadows = m_castShadows;
                r->receiveShadows = m_receiveShadows;
                if (auto material = cellMaterial(pick, e, n)) r->setMaterial(std::move(material));
            }
            m_objs[static_cast<std::size_t>(e)].reset(&cell);
        }
    }
}

std::shared_ptr<engine::Material> generator::cellMaterial(int pick, int cell, int cells) const {
    if (m_material.empty()) return nullptr;
    if (m_sameMaterial) return m_material.front();
    const std::shared_ptr<engine::Material>& source = m_material[static_cast<std::size_t>(pick)];
    if (!source) {
        engine::log::error(displayName() + ": field \"m_material\"[" + std::to_string(pick) + "] is not set");
        return nullptr;
    }
    // A copy for each cell keeps the tint off the shared source material and off the other cells.
    std::shared_ptr<engine::Material> tinted = source->copy();
    // The hue runs round the colour wheel ten times over the grid: with 100 cells, cell 5 gets 0.5
    // and cell 10 is back at 0.
    const float hue = std::fmod(10.0f * static_cast<float>(cell) / static_cast<float>(cells), 1.0f);
    const engine::Color tint = engine::hsvToRgb(hue, 0.7f, 1.0f);
    tinted->setColor("_Color", tint);
    tinted->setColor("_BaseColor", tint);
    return tinted;
}

void generator::update() {
    if (m_objs.empty()) return;
    // Adds one fixed step per frame, so the wave runs faster at higher frame rates.
    m_clock += engine::Time::current().fixedDeltaTime();
    for (int i = 0; i < m_h; ++i) {
        float phase = 2.0f * m_clock + 0.25f * static_cast<float>(i);
        for (int j = 0; j < m_w; ++j) {
            const auto e = static_cast<std::size_t>(i) * static_cast<std::size_t>(m_w) + static_cast<std::size_t>(j);
            if (e >= m_objs.size()) return;  // the grid was resized after start
            if (engine::SceneObject* cell = m_objs[e].get()) {
                // Offset from the stored rest place, not from the current position, so the cell
                // stays within one unit of it and never drifts.
                cell->transform().setPosition(m_pos[e] + engine::Vec3{0.0f, std::sin(phase), 0.0f});
            }
            // Advances for a destroyed cell too, so a gap does not shift the wave for the rest of
            // the row.
            phase += 0.373f;
        }
    }
}

}  // namespace Tarvex::Runtime::DebugSystem
