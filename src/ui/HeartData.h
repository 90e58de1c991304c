#pragma once
// The two colours of a HUD heart.

#include "engine/math/Color.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::InterfaceSystem {

class HeartData final : public engine::DataAsset {
public:
    engine::Color aliveColor{1.0f, 0.0f, 0.0f, 1.0f};  ///< a heart still held
    engine::Color deadColor{0.5f, 0.5f, 0.5f, 1.0f};   ///< a lost heart

    static void describe(engine::Fields<HeartData>& f) {
        f.add("aliveColor", &HeartData::aliveColor);
        f.add("deadColor", &HeartData::deadColor);
    }

    const engine::Color& AliveColor() const { return aliveColor; }
    const engine::Color& DeadColor() const { return deadColor; }
};

}  // namespace Tarvex::Runtime::InterfaceSystem
