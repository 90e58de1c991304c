// Sampling a clip: where each kind of channel stands at a state's time, looping or not.

#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "AnimRig.h"

namespace animtest {
namespace {

// One clip of three channels, two seconds long.
engine::AnimationClip sampleClip() {
    engine::AnimationClip c;
    c.channels = {
        moves("Linear", {0.5f, 1.0f, 2.0f}, {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}),
        moves("Step", {0.5f, 1.0f, 2.0f}, {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}, engine::KeyInterpolation::step),
        // The second key is a quarter turn right written as its negative cover: the short way
        // from the first is still the quarter turn, not three quarters the other way round.
        turns("Turn", {0.0f, 1.0f}, {Quat::identity(), [] {
                                         const Quat q = Quat::angleAxis(90, Vec3::up());
                                         return Quat{-q.x, -q.y, -q.z, -q.w};
                                     }()}),
    };
    return c;
}

struct SampleCase {
    std::string name;
    int channel;       ///< 0 linear, 1 step, 2 turn
    float stateTime;   ///< seconds the state has played
    bool loop;         ///< the state loops
    Vec3 expected;     ///< the vector, or for the turn where it takes forward

    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }
};

class ClipSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(ClipSampling, GivesTheKeyedValue) {
    const SampleCase& c = GetParam();
    const engine::AnimationClip clip = sampleClip();
    ASSERT_FLOAT_EQ(clip.length(), 2.0f);
    const engine::AnimationChannel& ch = clip.channels[static_cast<std::size_t>(c.channel)];
    ASSERT_EQ(ch.problem(), "");
    const float t = clip.clipTime(c.stateTime, c.loop);
    const Vec3 got = ch.path == engine::ChannelPath::rotation ? ch.sampleRotation(t) * Vec3::forward() : ch.sampleVector(t);
    EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
}

const float kHalf = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipSampling,
    ::testing::Values(SampleCase{"betweenKeys", 0, 0.75f, false, {1, 0, 0}},
                      SampleCase{"betweenLaterKeys", 0, 1.5f, false, {2, 2, 0}},
                      SampleCase{"onAKey", 0, 1.0f, false, {2, 0, 0}},
                      SampleCase{"beforeTheFirstKeyHoldsIt", 0, 0.25f, false, {0, 0, 0}},
                      SampleCase{"afterTheLastKeyHoldsIt", 0, 5.0f, false, {2, 4, 0}},
                      SampleCase{"negativeTimeWithoutLoopHoldsTheFirst", 0, -1.0f, false, {0, 0, 0}},
                      SampleCase{"loopWrapsPastTheEnd", 0, 3.5f, true, {2, 2, 0}},
                      SampleCase{"loopWrapsExactlyAtTheEnd", 0, 2.0f, true, {0, 0, 0}},
                      SampleCase{"loopWrapsNegativeTime", 0, -0.5f, true, {2, 2, 0}},
                      SampleCase{"stepHoldsTheEarlierKey", 1, 0.99f, false, {0, 0, 0}},
                      SampleCase{"stepTakesTheKeyOnIt", 1, 1.0f, false, {2, 0, 0}},
                      SampleCase{"stepBetweenLaterKeys", 1, 1.9f, false, {2, 0, 0}},
                      SampleCase{"rotationHalfwayTakesTheShortWay", 2, 0.5f, false, {kHalf, 0, kHalf}},
                      SampleCase{"rotationAtTheSecondKey", 2, 1.0f, false, {1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(ClipChannels, NameWhatCannotBeSampled) {
    struct Case {
        engine::AnimationChannel channel;
        const char* problem;
    };
    const Case cases[] = {
        {moves("A", {}, {}), "has no keys"},
        {moves("A", {0, 1}, {{0, 0, 0}}), "has 2 key times but 1 values"},
        {moves("A", {0, 0}, {{0, 0, 0}, {1, 0, 0}}), "has key times that do not ascend"},
        {moves("A", {0, NAN}, {{0, 0, 0}, {1, 0, 0}}), "has a key time that is not a finite number"},
        {turns("A", {0, 1}, {Quat::identity()}), "has 2 key times but 1 values"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.channel.problem(), c.problem);
}

}  // namespace
}  // namespace animtest
