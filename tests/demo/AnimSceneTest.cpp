// The animation demo as `./play --scene Anim` runs it: the shipped scene, headless through the
// game session, six seconds of frames watched the way a player watches them: the runner's legs
// swing, one humanoid cross-fades between idling and running, a hand follows a moving target, a
// body falls as a ragdoll and lies on the floor in one piece, the hostage stands up, the door
// opens and the first-person hand changes its grip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::Vec3;

constexpr int kFps = 60;       ///< the headless backend's frames a second
constexpr int kSeconds = 6;    ///< how long the demo is watched

/// What the frames showed, sampled once a frame (index = frame).
struct Watched {
    std::vector<float> runnerKneeForward;  ///< the runner's left knee along its facing, metres
    std::vector<int> switcherState;        ///< the cross-fading humanoid's state id
    std::vector<bool> switcherFading;      ///< it is between two states
    std::vector<float> reachMiss;          ///< the reaching wrist's distance from its target
    std::vector<float> reachTargetTravel;  ///< how far the target is from where it was after the first frame
    std::vector<float> hostageHeadY;       ///< the hostage's head bone, height
    std::vector<float> doorGap;            ///< between the leaves' inner edges, metres
    std::vector<float> handIndexTurn;      ///< the hand's index from its first pose, degrees
    std::vector<std::string> problems;     ///< warnings and errors logged
    bool ragdollLimp = false;              ///< at the end
    int corpseBones = 0;                   ///< bodies on the corpse layer at the end
    std::vector<std::pair<std::string, Vec3>> fallenBones;  ///< each bone's place at the end
    std::vector<std::pair<std::string, float>> fallenJointGaps;  ///< bone to parent, end minus start
};

engine::Transform& bone(engine::SceneObject* root, const char* name) {
    engine::Transform* t = root ? root->transform().find(name) : nullptr;
    if (!t) throw std::runtime_error(std::string("no bone ") + name);
    return *t;
}

class AnimScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        watched = new Watched;
        dataDir = tarvex_test::freshFolder("anim-data");
        engine::log::Capture log;
        auto session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{TARVEX_CONTENT_DIR, dataDir, 1});
        if (!session->start("Anim")) {
            watched->problems.push_back("the Anim scene did not start");
            return;
        }
        engine::Runtime& rt = session->runtime();
        auto find = [&](const char* name) { return rt.findObject(name); };
        engine::SceneObject* runner = find("Runner");
        engine::SceneObject* switcher = find("Switcher");
        engine::SceneObject* reacher = find("Reacher");
        engine::SceneObject* target = find("ReachTarget");
        engine::SceneObject* hostage = find("Hostage");
        engine::SceneObject* door = find("Door");
        engine::SceneObject* hand = find("Hand");
        engine::SceneObject* fallen = find("Fallen");
        if (!runner || !switcher || !reacher || !target || !hostage || !door || !hand || !fallen) {
            watched->problems.push_back("an object of the demo is missing");
            return;
        }
        auto* switcherAnimator = switcher->getComponent<engine::Animator>();
        const char* chain[] = {"Hips", "Spine", "Chest", "Neck", "Head", "UpperArm.L", "LowerArm.L", "Hand.L", "UpperArm.R",
                               "LowerArm.R", "Hand.R", "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"};
        std::vector<float> startGaps;
        for (const char* name : chain) {
            engine::Transform& b = bone(fallen, name);
            startGaps.push_back(b.parent() ? engine::distance(b.position(), b.parent()->position()) : 0.0f);
        }
        session->backend().step();  // the first poses and the target's first place
        const Vec3 targetStart = target->transform().position();
        const engine::Quat indexStart = bone(hand, "Index.R").localRotation();
        for (int frame = 0; frame < kSeconds * kFps; ++frame) {
            if (frame > 0) session->backend().step();
            Watched& w = *watched;
            w.runnerKneeForward.push_back(runner->transform().inverseTransformPoint(bone(runner, "LowerLeg.L").position()).z);
            w.switcherState.push_back(switcherAnimator->currentStateId());
            w.switcherFading.push_back(switcherAnimator->isInTransition());
            w.reachMiss.push_back(engine::distance(bone(reacher, "Hand.R").position(), target->transform().position()));
            w.reachTargetTravel.push_back(engine::distance(target->transform().position(), targetStart));
            w.hostageHeadY.push_back(bone(hostage, "Head").position().y);
            w.doorGap.push_back(engine::distance(bone(door, "LeafLeft").position(), bone(door, "LeafRight").position()) - 0.8f);
            w.handIndexTurn.push_back(engine::angle(indexStart, bone(hand, "Index.R").localRotation()));
        }
        auto* ragdoll = fallen->getComponent<engine::Ragdoll>();
        watched->ragdollLimp = ragdoll && ragdoll->isLimp();
        const int corpse = session->runtime().settings().layerIndex("Corpse");
        for (const auto& b : ragdoll ? ragdoll->bones() : std::vector<engine::Ref<engine::Rigidbody>>{}) {
            if (b && b->object().layer() == corpse) ++watched->corpseBones;
        }
        for (std::size_t i = 0; i < std::size(chain); ++i) {
            engine::Transform& b = bone(fallen, chain[i]);
            watched->fallenBones.emplace_back(chain[i], b.position());
            if (b.parent() && i > 0) watched->fallenJointGaps.emplace_back(chain[i], engine::distance(b.position(), b.parent()->position()) - startGaps[i]);
        }
        for (const auto& e : log.entries()) {
            if (e.level >= engine::log::Level::warning) watched->problems.push_back(e.message);
        }
    }
    static void TearDownTestSuite() {
        delete watched;
        watched = nullptr;
        std::filesystem::remove_all(dataDir);
    }

    /// The samples of `series` from `from` to `to` seconds.
    template <class T>
    static std::vector<T> during(const std::vector<T>& series, float from, float to) {
        const auto a = std::min(series.size(), static_cast<std::size_t>(from * kFps));
        const auto b = std::min(series.size(), static_cast<std::size_t>(to * kFps));
        return std::vector<T>(series.begin() + static_cast<std::ptrdiff_t>(a), series.begin() + static_cast<std::ptrdiff_t>(b));
    }
    static float spread(const std::vector<float>& v) {
        if (v.empty()) return 0.0f;
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return *hi - *lo;
    }
    static float at(const std::vector<float>& v, float seconds) {
        const auto i = std::min(v.size() - 1, static_cast<std::size_t>(seconds * kFps));
        return v.empty() ? 0.0f : v[i];
    }

    static Watched* watched;
    static std::filesystem::path dataDir;
};

Watched* AnimScene::watched = nullptr;
std::filesystem::path AnimScene::dataDir;

TEST_F(AnimScene, RunsWithoutAProblemLogged) {
    for (const auto& p : watched->problems) ADD_FAILURE() << p;
    ASSERT_EQ(watched->runnerKneeForward.size(), static_cast<std::size_t>(kSeconds * kFps));
}

TEST_F(AnimScene, TheRunnersLegsSwingEveryStride) {
    // A run cycle is 0.7 s: within any second the knee goes well in front and behind.
    for (int s = 0; s + 1 <= kSeconds; ++s) {
        EXPECT_GT(spread(during(watched->runnerKneeForward, static_cast<float>(s), s + 1.0f)), 0.3f) << "second " << s;
    }
}

TEST_F(AnimScene, TheSwitcherCrossFadesFromIdleToRunAndBack) {
    const int idle = engine::Animator::stringToHash("Idle");
    const int run = engine::Animator::stringToHash("Run");
    const auto& states = watched->switcherState;
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[static_cast<std::size_t>(1.0f * kFps)], idle) << "idling first";
    EXPECT_EQ(states[static_cast<std::size_t>(3.0f * kFps)], run) << "running after the speed went up at 2 s";
    EXPECT_EQ(states[static_cast<std::size_t>(5.5f * kFps)], idle) << "idling again after it went down at 4 s";
    const auto fadingNearSwitch = during(watched->switcherFading, 2.0f, 2.5f);
    EXPECT_TRUE(std::any_of(fadingNearSwitch.begin(), fadingNearSwitch.end(), [](bool f) { return f; })) << "a cross-fade, not a cut";
    const auto fadingLater = during(watched->switcherFading, 3.0f, 3.9f);
    EXPECT_TRUE(std::none_of(fadingLater.begin(), fadingLater.end(), [](bool f) { return f; })) << "the fade ends";
}

TEST_F(AnimScene, TheReachingHandStaysOnItsMovingTarget) {
    EXPECT_GT(spread(watched->reachTargetTravel), 0.2f) << "the target moves";
    const auto miss = during(watched->reachMiss, 0.1f, static_cast<float>(kSeconds));
    EXPECT_LT(*std::max_element(miss.begin(), miss.end()), 0.01f) << "metres from the target";
}

TEST_F(AnimScene, TheRagdollEndsOnTheFloorInOnePiece) {
    EXPECT_TRUE(watched->ragdollLimp);
    EXPECT_EQ(watched->corpseBones, 15) << "every bone on the corpse layer";
    for (const auto& [name, p] : watched->fallenBones) {
        EXPECT_LT(p.y, 0.6f) << name << " lies low";
        EXPECT_GT(p.y, -0.05f) << name << " stays above the floor";
    }
    for (const auto& [name, gap] : watched->fallenJointGaps) EXPECT_LT(std::abs(gap), 0.05f) << name << " stays on its parent";
}

TEST_F(AnimScene, TheHostageSitsThenStandsUp) {
    EXPECT_LT(at(watched->hostageHeadY, 1.0f), 1.1f) << "sitting on the floor";
    EXPECT_GT(at(watched->hostageHeadY, 4.8f), 1.45f) << "standing after Stand played from 3 s";
}

TEST_F(AnimScene, TheDoorsLeavesSlideApart) {
    EXPECT_LT(at(watched->doorGap, 1.0f), 0.01f) << "shut while closed";
    EXPECT_GT(at(watched->doorGap, 3.5f), 1.4f) << "open after OpenTheDoor from 2 s";
}

TEST_F(AnimScene, TheHandChangesItsGrip) {
    EXPECT_LT(at(watched->handIndexTurn, 1.0f), 1.0f) << "still the pistol grip";
    EXPECT_GT(at(watched->handIndexTurn, 2.0f), 30.0f) << "the index folded into a fist";
}

}  // namespace
