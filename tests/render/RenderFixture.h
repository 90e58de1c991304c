#pragma once
// Scene-building helpers of the render tests, and the fixture of the tests that look at pixels:
// a runtime, a GlDevice on the shared offscreen context and a RenderSystem drawing with it.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenContext.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraData.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"

namespace rendertest {

/// A material as content would give it (loaded() has run).
inline std::shared_ptr<engine::Material> material(const std::string& shader, const engine::Color& color) {
    auto m = std::make_shared<engine::Material>();
    m->shader = shader;
    m->color = color;
    m->loaded();
    return m;
}

/// A unit cube at `position` drawn with `mat`.
inline engine::SceneObject& addCube(const engine::Vec3& position, std::shared_ptr<engine::Material> mat,
                                    float scale = 1.0f) {
    engine::SceneObject& o = engine::Primitives::create(engine::PrimitiveType::Cube);
    o.transform().setPosition(position);
    o.transform().setLocalScale(engine::Vec3{scale, scale, scale});
    o.getComponent<engine::MeshRenderer>()->setMaterial(std::move(mat));
    return o;
}

/// A camera at `position` looking along +Z.
inline engine::Camera& addCamera(engine::Runtime& runtime, const engine::Vec3& position, const std::string& name = "Camera") {
    engine::SceneObject& o = runtime.createObject(name);
    o.transform().setPosition(position);
    return o.addComponent<engine::Camera>();
}

/// Makes `overlay` an overlay camera drawn in `base`'s stack.
inline void stackOverlay(engine::Camera& base, engine::Camera& overlay) {
    overlay.object().addComponent<engine::CameraData>().renderType = engine::CameraRenderType::Overlay;
    auto* data = base.getComponent<engine::CameraData>();
    if (!data) data = &base.object().addComponent<engine::CameraData>();
    data->cameraStack.emplace_back(overlay);
}

/// A directional light along `forward`, white, with a dim ambient.
inline engine::Light& addLight(engine::Runtime& runtime, const engine::Vec3& forward) {
    engine::SceneObject& o = runtime.createObject("Light");
    o.transform().setRotation(engine::Quat::lookRotation(forward));
    engine::Light& l = o.addComponent<engine::Light>();
    l.ambient = engine::Color{0.2f, 0.2f, 0.2f, 1};
    return l;
}

struct Rgba {
    int r, g, b, a;  ///< 0..255
};

inline int brightness(const Rgba& p) { return p.r + p.g + p.b; }

/// The default sky a base camera clears to: pale blue at the horizon, deeper blue above.
inline bool looksLikeSky(const Rgba& p) { return p.b > 190 && p.b > p.r + 30 && p.g > p.r; }

inline std::ostream& operator<<(std::ostream& os, const Rgba& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

class PixelTest : public ::testing::Test {
protected:
    static constexpr int kWidth = OffscreenContext::kWidth;
    static constexpr int kHeight = OffscreenContext::kHeight;

    void SetUp() override {
        std::string whyNot;
        if (!OffscreenContext::acquire(whyNot)) GTEST_SKIP() << whyNot;
        engine::Screen::setSize(kWidth, kHeight);
        device = std::make_unique<engine::GlDevice>();
        device->setViewport(kWidth, kHeight);
        system = std::make_unique<engine::RenderSystem>(runtime, device.get());
    }
    void TearDown() override {
        system.reset();
        device.reset();
    }

    /// One frame, then reads the picture back.
    void draw() {
        runtime.frame(0.02f);
        pixels_ = device->readPixels();
    }
    /// A pixel of the last picture drawn (origin bottom left).
    Rgba pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
    }
    Rgba centre() const { return pixel(kWidth / 2, kHeight / 2); }
    /// The last picture drawn, RGBA8, rows bottom first.
    const std::vector<std::uint8_t>& picture() const { return pixels_; }

    engine::Runtime runtime;                       ///< the engine under test
    std::unique_ptr<engine::GlDevice> device;      ///< on the shared offscreen context
    std::unique_ptr<engine::RenderSystem> system;  ///< draws with device

private:
    std::vector<std::uint8_t> pixels_;  ///< last picture read back
};

}  // namespace rendertest
