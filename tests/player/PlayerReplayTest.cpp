// One seed and one finger script replay the first level exactly: the run's state hash (physics
// bodies, clocks, saved level, player) is the same whatever the heap held before the game began.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/character/PlayerFixture.h"

namespace playertest {
namespace {

using Type = engine::PointerEvent::Type;

class PlayerReplayTest : public charactertest::PlayerFixture {
protected:
    /// The first level played from a fresh data folder: a finger dragged up and to the right on
    /// the pad and held for five seconds, then lifted; the state hash two seconds later.
    std::string playWithPadding(int paddingBlocks) {
        // Small live blocks of varied sizes that shift where everything after them lands.
        std::vector<std::unique_ptr<char[]>> pad;
        for (int i = 0; i < paddingBlocks; ++i) pad.push_back(std::make_unique<char[]>(static_cast<std::size_t>(8 + (i * 37) % 200)));

        session.reset();
        std::filesystem::remove_all(dataDir);
        dataDir = tarvex_test::freshFolder("data");
        startLevel();
        if (!player()) return "no player";
        const std::string before = session->stateHash();

        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const engine::Vec2 centre{w / 2, h / 2};
        const engine::Vec2 held{centre.x + 0.1f * w, centre.y + 0.3f * h};
        std::vector<engine::TimedPointerEvent> events{{0.5 / 60, {Type::down, 1, centre}}};
        for (int i = 1; i <= 10; ++i) {
            events.push_back({(0.5 + i) / 60, {Type::move, 1, centre + (held - centre) * (static_cast<float>(i) / 10)}});
        }
        events.push_back({5.0, {Type::up, 1, held}});
        fingers(std::move(events));
        frames(420);

        const std::string after = session->stateHash();
        EXPECT_NE(after, before) << "walking for five seconds changed nothing the hash sees";
        EXPECT_EQ(nlohmann::json::parse(session->report())["stateHash"], after);
        return after;
    }
};

TEST_F(PlayerReplayTest, TheSameWalkGivesTheSameStateHashWithAndWithoutHeapPadding) {
    const std::string bare = playWithPadding(0);
    ASSERT_EQ(bare.size(), 16u) << bare;
    EXPECT_EQ(playWithPadding(41), bare);
    EXPECT_EQ(playWithPadding(67), bare);
}

}  // namespace
}  // namespace playertest
