/*
 * Plays the effect kinds in turn from one endless routine, deriving kind, tint and place from a
 * single round counter.
 */
#include "src/props/VFXShowcase.h"

#include <cmath>

#include "engine/math/Color.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::DebugSystem {
namespace {

// The kind number is cast straight to the effect enum, so this count must match its values.
constexpr int kKinds = 5;  ///< hair .. flyingCoins

}  // namespace

void VFXShowcase::started() {
    (void)Tarvex::require(effects.get(), "field \"effects\"");
    start(playEachKind());
}

engine::Routine VFXShowcase::playEachKind() {
    for (int round = 0;; ++round) {
        const int kind = round % kKinds;
        Orbin::Visual::VFXController* pool = effects.get();
        if (!pool) co_return;  // the pool went with its scene
        // The hue wraps at 1: round 8 gives 1.04, so 0.04.
        pool->SetColor(engine::hsvToRgb(std::fmod(0.13f * static_cast<float>(round), 1.0f), 0.8f, 1.0f));
        // Centres the row: kinds 0 to 4 at spacing 1.5 lie at -3 to 3.
        const float along = spacing * static_cast<float>(kind - kKinds / 2);
        pool->SetVFX(transform().position() + transform().right() * along, static_cast<Orbin::Visual::VFXtypes::VFXTypes>(kind));
        co_await engine::waitSeconds(period > 0.05f ? period : 0.05f);
    }
}

}  // namespace Tarvex::Runtime::DebugSystem
