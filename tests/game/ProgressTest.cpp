// Saved progress and the level catalogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "src/game/PlayerStatistics.h"
#include "src/shared/LevelsData.h"
#include "tests/game/GameFixture.h"

using Orbin::Core::Levels::LevelsData;
using Orbin::Core::Levels::LevelsSetting;
using Orbin::PlayerStats::PlayerStatistics;

namespace {

// Checks how a level number picks a catalogue entry, and how the player's level survives restarts
// and damaged data. The made-up entries carry their index in the scene name, so a lookup shows
// which one it chose. The progress tests use a real store file in a folder of their own: open()
// acts as a game start, and a raw record followed by Reload() shows how that record is taken.
LevelsData catalogue(int entries, int loopOffset) {
    LevelsData d;
    d.loopOffset = loopOffset;
    for (int i = 0; i < entries; ++i) {
        auto s = std::make_shared<LevelsSetting>();
        s->sceneName = "L" + std::to_string(i);
        d._levels.push_back(s);
    }
    return d;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override {
        // Cleared before the store is destroyed, so the current pointer is not left on a dead one;
        // the folder goes last.
        engine::KeyValueStore::setCurrent(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
    // A second call in one test acts as the next run. The assignment destroys the old store, so
    // setCurrent() must follow before Reload() reads the progress.
    void open() {
        store = std::make_unique<engine::KeyValueStore>(dir / "store.json");
        engine::KeyValueStore::setCurrent(store.get());
        PlayerStatistics::Reload();
    }
    std::filesystem::path dir = tarvex_test::freshFolder("store");
    std::unique_ptr<engine::KeyValueStore> store;
};

}  // namespace

TEST(LevelsData, GetLevelLoopsPastTheEnd) {
    struct Case {
        int entries, loopOffset, level, index;
    };
    // Past the end, levels cycle through the entries from loopOffset on: with 10 entries and
    // offset 3, level 17 gives 3 + (17 - 10) % 7 = 3.
    const Case cases[] = {
        {10, 3, 0, 0}, {10, 3, 9, 9}, {10, 3, 10, 3}, {10, 3, 16, 9}, {10, 3, 17, 3},
        {5, 4, 4, 4},  {5, 4, 5, 4},  {5, 4, 123, 4}, {5, 0, 5, 0},   {5, 0, 12, 2},
    };
    for (const Case& c : cases) {
        const LevelsData d = catalogue(c.entries, c.loopOffset);
        EXPECT_EQ(d.GetLevel(c.level).SceneName(), "L" + std::to_string(c.index))
            << c.entries << " entries, loopOffset " << c.loopOffset << ", level " << c.level;
    }
}

TEST(LevelsData, LookupsOutsideTheCatalogueFail) {
    struct Case {
        int entries, loopOffset, level;
    };
    // A negative level, an empty catalogue, an offset at or beyond the size (nothing left to loop
    // over), and a negative offset.
    for (const Case& c : {Case{5, 0, -1}, Case{0, 0, 0}, Case{5, 5, 5}, Case{5, 7, 6}, Case{5, -3, 5}}) {
        const LevelsData d = catalogue(c.entries, c.loopOffset);
        EXPECT_THROW(d.GetLevel(c.level), std::out_of_range) << c.entries << " " << c.loopOffset << " " << c.level;
    }
    // Levels below the catalogue's size never need the loop rule.
    EXPECT_EQ(catalogue(5, 5).GetLevel(4).SceneName(), "L4");
}

TEST_F(StoreFixture, FirstRunStartsAtZeroAndSavesAtOnce) {
    open();
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    EXPECT_EQ(store->getString("PlayerData"), R"({"level":0})");
    PlayerStatistics::UpLevel();
    PlayerStatistics::UpLevel();
    PlayerStatistics::UpLevel();
    PlayerStatistics::UpLevel();
    PlayerStatistics::UpLevel();
    EXPECT_EQ(store->getString("PlayerData"), R"({"level":5})");
    // What was saved is what the next run reads.
    open();
    EXPECT_EQ(PlayerStatistics::Level(), 5);
}

TEST_F(StoreFixture, AnEmptyRecordIsNoProgress) {
    open();
    store->setString("PlayerData", "");
    PlayerStatistics::Reload();
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    EXPECT_EQ(store->getString("PlayerData"), R"({"level":0})");
    EXPECT_FALSE(store->hasKey("PlayerData.damaged"));
}

TEST_F(StoreFixture, DamagedRecordsAreKeptAsideAndPlayStartsAtZero) {
    // Not JSON, a level below zero, a level of the wrong type, and JSON that is not an object.
    for (const std::string damaged : {"garbage{", R"({"level":-3})", R"({"level":"three"})", R"([3])"}) {
        SCOPED_TRACE(damaged);
        open();
        store->setString("PlayerData", damaged);
        // The rounds share one store file, so a copy kept by the round before would send this one
        // to another key.
        for (const auto& k : {"PlayerData.damaged", "PlayerData.damaged.2"}) store->deleteKey(k);
        engine::log::Capture log;
        PlayerStatistics::Reload();
        EXPECT_EQ(PlayerStatistics::Level(), 0);
        EXPECT_EQ(store->getString("PlayerData"), R"({"level":0})");
        EXPECT_TRUE(log.contains("\"PlayerData\" is damaged", engine::log::Level::warning));
        EXPECT_EQ(store->getString("PlayerData.damaged"), damaged);
    }
}

TEST_F(StoreFixture, ASecondDamagedRecordDoesNotOverwriteTheFirst) {
    open();
    store->setString("PlayerData", "first damage");
    PlayerStatistics::Reload();
    store->setString("PlayerData", "second damage");
    PlayerStatistics::Reload();
    EXPECT_EQ(store->getString("PlayerData.damaged"), "first damage");
    EXPECT_EQ(store->getString("PlayerData.damaged.2"), "second damage");
}

TEST_F(StoreFixture, AStoreFileCutInHalfIsKeptAsideAndPlayStartsAtZero) {
    const std::string whole = R"({"PlayerData":"{\"level\":7}"})";
    // The text has 30 characters, so 15 are kept and the cut falls just after the quote that opens
    // the value. The temporary stream closes at the end of the statement, before open() runs.
    std::ofstream(dir / "store.json") << whole.substr(0, whole.size() / 2);
    engine::log::Capture log;
    open();
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    EXPECT_TRUE(log.contains("store.json", engine::log::Level::warning));
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        // The name only needs to contain "damaged", but the content must be the cut text
        // unchanged.
        if (e.path().filename().string().find("damaged") != std::string::npos) {
            keptAside = tarvex_test::readFile(e.path()) == whole.substr(0, whole.size() / 2);
        }
    }
    EXPECT_TRUE(keptAside);
}
