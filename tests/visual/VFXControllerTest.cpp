// The effect pool: taking idle effects, growing by copies of the kind's template, tinting, and
// handing effects back after their duration in scaled time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VisualTest.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "src/visual/VFXController.h"

namespace {

using Orbin::Visual::VFX;
using Orbin::Visual::VFXController;
using Orbin::Visual::VFXtypes::VFXTypes;

// Checks a pool that plays visual effects at a position and takes them back when their time is up.
// A request walks the pool in order, takes the first idle effect of the wanted kind, and otherwise
// adds a copy of that kind's template under the holder. Effects walked past are tinted with the
// current gradient on the way. After its duration in scaled time an effect is switched off, moved
// to the parking position and free again. The fixture starts each test with one idle spray in the
// pool.
constexpr engine::Vec3 kParked{0, 0, 10};

/// A template whose root holds one particle system and the VFX that plays and tints it.
std::shared_ptr<engine::Template> effectTemplate(VFXTypes type, float duration) {
    const std::string kind = Orbin::Visual::VFXtypes::name(type);
    auto root = std::make_unique<engine::SceneObject>(kind);
    auto& ps = root->addComponent<engine::ParticleSystem>();
    // The system does not start by itself, so a playing system in the tests was started through
    // the pool.
    ps.playOnAwake = false;
    auto& vfx = root->addComponent<VFX>();
    vfx.type = type;
    vfx.duration = duration;
    // The same system is in both lists: the one for playing and the one for tinting.
    vfx.PS = {engine::Ref<engine::ParticleSystem>(ps)};
    vfx.paintable = {engine::Ref<engine::ParticleSystem>(ps)};
    root->setDormant(true);
    auto t = std::make_shared<engine::Template>("templates/vfx/" + kind + ".json");
    t->setRoot(std::move(root));
    return t;
}

engine::ParticleSystem& systemOf(VFX& vfx) { return *vfx.getComponent<engine::ParticleSystem>(); }

class EffectPool : public visualtest::VisualTest {
protected:
    EffectPool() {
        engine::SceneObject& holder = runtime.createObject("Pool");
        runtime.instantiate(*spray->root(), &holder.transform());  // authored in the pool already
        engine::SceneObject& spare = runtime.instantiate(*spray->root(), &holder.transform());
        // Switched off before the pool is gathered, which is why the pool starts with one effect
        // although the holder has two children.
        spare.setActive(false);  // inactive: not found at start

        engine::SceneObject& o = inactiveObject("Effects");
        controller = &o.addComponent<VFXController>();
        // The holder, templates and gradient are set while the object is inactive, since startup
        // reads the holder and the gradient.
        controller->VFXPullHolder.reset(&holder.transform());
        controller->VFXs = {spray, coins};
        controller->DefaultGradient = engine::Gradient::solid(engine::Color{0, 0, 1, 1});
        o.setActive(true);
        frame();  // started(): the pool is gathered
    }

    VFX& pooled(std::size_t i) { return controller->vfxPull.at(i).require(); }
    /// Frames of one physics step until `seconds` of real time have passed.
    void runFor(float seconds) { frames(static_cast<int>(seconds / kStep + 0.5f)); }

    // Member initialisers run before the constructor body, so both templates exist when the
    // fixture copies the spray into the pool.
    std::shared_ptr<engine::Template> spray = effectTemplate(VFXTypes::spray, 0.5f);
    std::shared_ptr<engine::Template> coins = effectTemplate(VFXTypes::coinShower, 1.0f);
    VFXController* controller = nullptr;
};

TEST_F(EffectPool, StartTakesTheActiveEffectsUnderTheHolderAndParksThemIdle) {
    ASSERT_EQ(controller->vfxPull.size(), 1u);
    EXPECT_FALSE(pooled(0).object().activeSelf());
    EXPECT_FALSE(pooled(0).inUse);
    EXPECT_EQ(controller->currentGradient.evaluate(0.5f), (engine::Color{0, 0, 1, 1}));
}

TEST_F(EffectPool, GrowsWhileEveryEffectOfTheKindPlaysAndReusesReturnedOnes) {
    // The first call takes the idle spray. The second finds it in use and adds a copy, so the pool
    // grows from one to two.
    controller->SetVFX({1, 2, 3}, VFXTypes::spray);
    controller->SetVFX({4, 5, 6}, VFXTypes::spray);

    ASSERT_EQ(controller->vfxPull.size(), 2u);
    VFX& first = pooled(0);
    VFX& second = pooled(1);
    EXPECT_EQ(first.transform().position(), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(second.transform().position(), (engine::Vec3{4, 5, 6}));
    EXPECT_EQ(second.transform().parent(), controller->VFXPullHolder.get());
    for (VFX* v : {&first, &second}) {
        EXPECT_TRUE(v->inUse);
        EXPECT_TRUE(v->object().activeInHierarchy());
        EXPECT_TRUE(systemOf(*v).isPlaying());
    }

    // Longer than the spray's 0.5 s, so both effects have been handed back by the end.
    runFor(0.6f);
    for (VFX* v : {&first, &second}) {
        EXPECT_FALSE(v->inUse);
        EXPECT_FALSE(v->object().activeSelf());
        EXPECT_EQ(v->transform().position(), kParked);
    }

    // Both sprays are idle again; the search goes in pool order, so the first is taken and the
    // second stays idle.
    controller->SetVFX({7, 8, 9}, VFXTypes::spray);
    EXPECT_EQ(controller->vfxPull.size(), 2u) << "a returned effect is reused";
    EXPECT_TRUE(first.inUse);
    EXPECT_FALSE(second.inUse);
}

TEST_F(EffectPool, TheReturnWaitsScaledSeconds) {
    // At half speed the 0.5 s duration takes one real second, which lies between the two checks at
    // 0.8 s and 1.1 s.
    runtime.time().setTimeScale(0.5f);
    controller->SetVFX({1, 0, 0}, VFXTypes::spray);
    runFor(0.8f);  // 0.4 scaled seconds
    EXPECT_TRUE(pooled(0).inUse);
    runFor(0.3f);  // 0.55 scaled seconds
    EXPECT_FALSE(pooled(0).inUse);
}

TEST_F(EffectPool, TintsWithAnOpaqueGradientOfTheColour) {
    controller->SetVFX({0, 0, 0}, VFXTypes::coinShower);  // two effects in the pool
    // The alpha of 0.25 is not carried over: the gradient is opaque at both ends. The idle spray
    // is tinted as well as the playing coins.
    controller->SetColor(engine::Color{1, 0.5f, 0, 0.25f});
    ASSERT_EQ(controller->vfxPull.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::StartColor& start = systemOf(pooled(i)).startColor;
        EXPECT_EQ(start.mode, engine::StartColorMode::RandomFromGradient) << i;
        EXPECT_EQ(start.gradient.evaluate(0.0f), (engine::Color{1, 0.5f, 0, 1})) << i;
        EXPECT_EQ(start.gradient.evaluate(1.0f), (engine::Color{1, 0.5f, 0, 1})) << i;
    }
}

TEST_F(EffectPool, EveryEffectWalkedPastIsRetintedPlayingOrNot) {
    controller->SetVFX({0, 0, 0}, VFXTypes::spray);       // pool: spray (playing)
    controller->SetVFX({0, 0, 0}, VFXTypes::coinShower);  // pool: spray, coins (playing)
    controller->SetVFX({0, 0, 0}, VFXTypes::spray);       // pool: spray, coins, spray (all playing)
    ASSERT_EQ(controller->vfxPull.size(), 3u);
    // 0.6 s lies between the spray's 0.5 s and the coins' 1 s, which leaves the pool as idle,
    // playing, idle.
    runFor(0.6f);  // the sprays return, the coins still play
    // A constant black serves as a marker: a system still in constant colour mode later on has not
    // been tinted since.
    for (std::size_t i = 0; i < 3; ++i) systemOf(pooled(i)).setStartColor(engine::StartColor::constant(engine::Color::black()));

    // Assigned directly rather than through SetColor, which would tint the whole pool and wipe out
    // the markers.
    controller->currentGradient = engine::Gradient::solid(engine::Color::red());
    controller->SetVFX({0, 0, 0}, VFXTypes::spray);

    EXPECT_EQ(systemOf(pooled(0)).startColor.mode, engine::StartColorMode::RandomFromGradient) << "taken";
    EXPECT_EQ(systemOf(pooled(0)).startColor.gradient.evaluate(0.5f), engine::Color::red());
    EXPECT_EQ(systemOf(pooled(1)).startColor.mode, engine::StartColorMode::Color) << "after the one taken: not visited";

    // The only coins effect is still playing and the idle spray at index 2 is of another kind, so
    // the search reaches the end without a match and a copy is added.
    controller->SetVFX({0, 0, 0}, VFXTypes::coinShower);  // visits all three, adds a fourth
    ASSERT_EQ(controller->vfxPull.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(systemOf(pooled(i)).startColor.mode, engine::StartColorMode::RandomFromGradient) << i;
    }
}

TEST_F(EffectPool, AKindWithoutATemplateIsAnErrorAndPlaysNothing) {
    // The controller was given templates for spray and coinShower only, so this kind can neither
    // be found nor copied, and the pool keeps its one effect.
    controller->SetVFX({0, 0, 0}, VFXTypes::flyingCoins);
    EXPECT_TRUE(log.contains("VFX Controller doesn`t hold prefab of type: flyingCoins", engine::log::Level::error));
    EXPECT_EQ(controller->vfxPull.size(), 1u);
    // Asked directly, the growing step returns null for a kind without a template and logs the
    // same error with that kind's name.
    EXPECT_EQ(controller->createVFXPool(VFXTypes::hair), nullptr);
    EXPECT_TRUE(log.contains("VFX Controller doesn`t hold prefab of type: hair", engine::log::Level::error));
}

}  // namespace
