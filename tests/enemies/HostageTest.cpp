// The hostage: seated until its zone clears, then standing, saved, with a smile that fades in
// scaled time.

#include "engine/render/SpriteRenderer.h"
#include "src/enemies/HostageController.h"
#include "tests/enemies/EnemiesFixture.h"

namespace enemiestest {
namespace {

using Tarvex::Runtime::CharacterSystem::HostageController;
using Tarvex::Runtime::CharacterSystem::HostageData;

// Builds a hostage from bare components, then kills its zone's guard and watches the animation
// state, the smile sprite and the body's material change. The hostage is handed no zone directly:
// its place under the zone's transform is the only link between them. Saving is checked straight
// after the killing hit, the fade frame by frame. The second test puts two hostages in separate
// zones, so that one is freed while the other stays seated.
class HostageTest : public EnemiesFixture {
protected:
    /// A hostage in `z` with sit and stand states of a second each.
    HostageController& hostage(GameZone& z, float fadeTime = 0.5f) {
        auto controller = std::make_shared<engine::AnimatorController>();
        engine::AnimatorLayer layer;
        // Idle comes first in the layer, so a hostage found in Sit was put there and did not
        // merely start in the first state.
        for (const char* name : {"Idle", "Sit", "Stand"}) {
            engine::AnimatorState s;
            s.name = name;
            layer.states.push_back(s);
        }
        controller->layers.push_back(layer);
        controller->loaded();
        engine::SceneObject& o = object("Hostage", {3, 0, 3}, &z.transform());
        o.addComponent<engine::Animator>().controller = controller;
        auto& smile = object("Smile", {3, 2.2f, 3}, &o.transform()).addComponent<engine::SpriteRenderer>();
        // An alpha of 0.3 lets the fade test tell a smile reset to full from one that keeps its
        // sprite's own alpha.
        smile.color = engine::Color{1, 0.8f, 0.2f, 0.3f};
        auto& body = object("Body", {3, 0, 3}, &o.transform()).addComponent<engine::MeshRenderer>();
        return attach<HostageController>(o, [&](HostageController& h) {
            h.data = std::make_shared<HostageData>();
            h.data->smileFadeoutTime = fadeTime;
            h.data->idleMaterial = std::make_shared<engine::Material>();
            h.data->savedMaterial = std::make_shared<engine::Material>();
            h.smile.reset(&smile);
            h.renderer.reset(&body);
        });
    }
    static int state(const HostageController& h) { return h.GetAnimator()->currentStateId(); }
};

TEST_F(HostageTest, SeatedUntilTheZoneClearsThenSavedWithASmileFadingOverHalfASecond) {
    GameZone& z = zone();
    Enemy& guard = enemy(z, {0, 0, 0});
    HostageController& h = hostage(z);
    frames(30);
    EXPECT_EQ(state(h), engine::Animator::stringToHash("Sit")) << "played at creation, before the first evaluation";
    EXPECT_FALSE(h.smile->isEnabled());
    EXPECT_EQ(h.renderer->materials.front(), h.data->idleMaterial);
    EXPECT_FALSE(h.IsSaved());

    // No frame runs between this hit and the checks below, so the saving has to happen within the
    // ReceiveDamage call.
    guard.ReceiveDamage(1000);
    EXPECT_TRUE(h.IsSaved());
    EXPECT_TRUE(h.smile->isEnabled());
    EXPECT_EQ(h.renderer->materials.front(), h.data->savedMaterial);
    // At 50 frames a second of scaled time: 1, 0.96, 0.92, ... whatever alpha the sprite had.
    for (int frame = 0; frame < 24; ++frame) {
        // A frame of 0.02 s in a fade of 0.5 s takes off 0.04, so the last pass, frame 23, expects
        // 0.08.
        EXPECT_NEAR(h.smile->color.a, 1.0f - 0.04f * static_cast<float>(frame), 1e-4f) << "frame " << frame;
        EXPECT_FLOAT_EQ(h.smile->color.r, 1.0f);
        EXPECT_FLOAT_EQ(h.smile->color.g, 0.8f);
        EXPECT_TRUE(h.smile->isEnabled());
        frames(1);
    }
    EXPECT_EQ(state(h), engine::Animator::stringToHash("Stand"));
    // The loop has run 24 frames, or 0.48 s; two more reach 0.52 s, past the end of the fade.
    frames(2);
    EXPECT_FALSE(h.smile->isEnabled()) << "hidden once half a second has passed";
}

TEST_F(HostageTest, ASmileWithNoFadeTimeIsHiddenAtOnceAndAnEmptyZoneNeverFreesItsHostage) {
    GameZone& guarded = zone();
    Enemy& guard = enemy(guarded, {0, 0, 0});
    HostageController& quick = hostage(guarded, 0.0f);
    GameZone& empty = zone({10, 1.5f, 10});
    HostageController& waiting = hostage(empty);
    frames(1);
    guard.ReceiveDamage(1000);
    EXPECT_TRUE(quick.IsSaved());
    EXPECT_FALSE(quick.smile->isEnabled()) << "shown and hidden in the same frame";
    frames(100);
    EXPECT_FALSE(waiting.IsSaved());
    EXPECT_EQ(state(waiting), engine::Animator::stringToHash("Sit"));
}

}  // namespace
}  // namespace enemiestest
