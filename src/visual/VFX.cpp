/*
 * Starts, tints and switches off the particle systems of one effect. Starting and tinting both go
 * through one loop that passes over missing systems, and the two tint calls differ only in the
 * start colour they build.
 */
#include "src/visual/VFX.h"

#include <string>

#include "engine/core/Log.h"

namespace Orbin::Visual {
namespace {

/// Each system of `systems` that is set; the unset ones are logged by field and index.
template <class F>
void eachSystem(const VFX& owner, const char* field, const std::vector<engine::Ref<engine::ParticleSystem>>& systems, F&& f) {
    for (std::size_t i = 0; i < systems.size(); ++i) {
        // A missing entry is logged and the loop goes on, so one broken reference does not keep
        // the remaining systems from being handled.
        if (engine::ParticleSystem* ps = systems[i].get()) {
            f(*ps);
        } else {
            engine::log::error(owner.displayName() + ": field \"" + field + "\"[" + std::to_string(i) +
                               "] is not set or was destroyed");
        }
    }
}

}  // namespace

void VFX::play() {
    // The object is activated first because a reset effect has been left inactive.
    object().setActive(true);
    eachSystem(*this, "PS", PS, [](engine::ParticleSystem& ps) { ps.play(); });
}

void VFX::SetColor(const engine::Gradient& gradient) { paint(engine::StartColor::alongGradient(gradient)); }

void VFX::SetGradient(const engine::Gradient& gradient) { paint(engine::StartColor::randomFrom(gradient)); }

void VFX::ResetVFX() {
    object().setActive(false);
    inUse = false;
}

void VFX::paint(const engine::StartColor& startColor) {
    eachSystem(*this, "paintable", paintable, [&](engine::ParticleSystem& ps) { ps.setStartColor(startColor); });
}

}  // namespace Orbin::Visual
