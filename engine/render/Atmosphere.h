#pragma once
// The sky behind everything and the fog over distance, for the scene it is in: base cameras
// clear to a gradient from horizonColor (at and below the horizon) to zenithColor (straight
// up), and lit, unlit and sprite surfaces fade into horizonColor with distance from the camera,
// so far geometry melts into the sky. The first enabled one found is the one used; with none,
// the defaults below apply (a clear daytime sky and a light haze beyond 30 m).

#include <array>
#include <string_view>
#include <utility>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

/// How fog thickens with distance d: linear from fogStart (none) to fogEnd (all), or
/// exponential, 1 − e^(−fogDensity · d).
enum class FogMode { Off = 0, Linear = 1, Exponential = 2 };

template <>
struct EnumNames<FogMode> {
    static constexpr std::array<std::pair<FogMode, std::string_view>, 3> entries{
        {{FogMode::Off, "Off"}, {FogMode::Linear, "Linear"}, {FogMode::Exponential, "Exponential"}}};
};

/// The values an Atmosphere carries, and the ones drawn when a scene has none.
struct AtmosphereSettings {
    Color horizonColor{0.80f, 0.88f, 0.96f, 1};  ///< the sky at the horizon, and the fog's colour
    Color zenithColor{0.30f, 0.55f, 0.90f, 1};   ///< the sky straight up
    FogMode fog = FogMode::Linear;               ///< how fog thickens
    float fogStart = 30.0f;                      ///< metres: linear fog begins
    float fogEnd = 140.0f;                       ///< metres: linear fog hides everything
    float fogDensity = 0.01f;                    ///< per metre: exponential fog
};

class Atmosphere : public Component {
public:
    Color horizonColor = AtmosphereSettings{}.horizonColor;  ///< the sky at the horizon, and the fog's colour
    Color zenithColor = AtmosphereSettings{}.zenithColor;    ///< the sky straight up
    FogMode fog = AtmosphereSettings{}.fog;                  ///< how fog thickens
    float fogStart = AtmosphereSettings{}.fogStart;          ///< metres: linear fog begins
    float fogEnd = AtmosphereSettings{}.fogEnd;              ///< metres: linear fog hides everything
    float fogDensity = AtmosphereSettings{}.fogDensity;      ///< per metre: exponential fog

    static void describe(Fields<Atmosphere>& f) {
        f.add("horizonColor", &Atmosphere::horizonColor);
        f.add("zenithColor", &Atmosphere::zenithColor);
        f.add("fog", &Atmosphere::fog);
        f.add("fogStart", &Atmosphere::fogStart);
        f.add("fogEnd", &Atmosphere::fogEnd);
        f.add("fogDensity", &Atmosphere::fogDensity);
    }

    AtmosphereSettings settings() const { return {horizonColor, zenithColor, fog, fogStart, fogEnd, fogDensity}; }

protected:
    // Join and leave the render system's atmospheres; an override must call these.
    void enabled() override;
    void disabled() override;
    void destroying() override;
};

}  // namespace engine
