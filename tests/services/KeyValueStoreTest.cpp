/*
 * Checks that a store of named strings, kept as one JSON object in a file, survives reloads,
 * damaged files, killed writers and failed writes. The usual path is to prepare or spoil the file,
 * open a store on it, change a value, and then read the disk through a second store or directly.
 * Memory and disk are checked separately, because after a failed write the running store keeps the
 * new value while the file keeps the old one. Damage is expected as a warning with the bad file
 * set aside, and a failed write as an error that does not throw.
 */
#include "engine/services/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/services/WallClock.h"
#include "tests/services/FileBytes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::log::Level;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Runs after a fatal assertion as well, so a clock replaced by one test does not reach the
    // next.
    void TearDown() override { engine::WallClock::resetSource(); }

    // Files in the save folder whose names mark a kept-aside record.
    std::vector<fs::path> damagedFiles() const {
        // The iterator throws when the folder does not exist, so call this after something has
        // been written there.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
        }
        // Directory order is unspecified; sorting makes the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    testsupport::ScratchFolder dir{"services"};
    // Built from dir, which must therefore stay declared above it.
    fs::path file = dir.path() / "data" / "prefs.json";  ///< its folder does not exist yet
    engine::log::Capture log;
};

TEST_F(KeyValueStoreTest, FirstRunReadsEmptyAndTheFirstSetCreatesTheFile) {
    KeyValueStore store(file);
    EXPECT_EQ(store.getString("PlayerData"), "");
    EXPECT_FALSE(store.hasKey("PlayerData"));
    // Opening and reading must not create the file; the first change does that.
    EXPECT_FALSE(fs::exists(file));

    store.setString("PlayerData", R"({"level":3})");
    EXPECT_EQ(store.getString("PlayerData"), R"({"level":3})");
    // The value is itself JSON text but is stored as a string, not as a nested object, so its
    // quotes are escaped in the file. Comparing parsed JSON leaves the store free to choose its
    // spacing.
    EXPECT_EQ(nlohmann::json::parse(readFileBytes(file)), nlohmann::json({{"PlayerData", R"({"level":3})"}}));
    // Only the record itself: no temporary left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
    EXPECT_EQ(log.count(Level::warning) + log.count(Level::error), 0);
}

TEST_F(KeyValueStoreTest, ChangesSurviveAReload) {
    // Holds characters that JSON must escape and multi-byte characters in valid UTF-8, all of
    // which must come back unchanged.
    const std::string awkward = "quote \" backslash \\ newline \n tab \t unicode \xC3\xBC\xE2\x9C\x93 nul-free";
    {
        KeyValueStore store(file);
        store.setString("PlayerData", R"({"level":3})");
        store.setString("PlayerData", R"({"level":4})");
        store.setString("Awkward", awkward);
        // getString gives "" for an empty value and for a missing key alike, so hasKey is what
        // tells them apart after the reload.
        store.setString("Empty", "");
        store.setString("Doomed", "x");
        store.deleteKey("Doomed");
        // Deleting a key that does not exist must do no harm to the others.
        store.deleteKey("NeverThere");
    }
    KeyValueStore reloaded(file);
    EXPECT_EQ(reloaded.getString("PlayerData"), R"({"level":4})");
    EXPECT_EQ(reloaded.getString("Awkward"), awkward);
    EXPECT_TRUE(reloaded.hasKey("Empty"));
    EXPECT_EQ(reloaded.getString("Empty"), "");
    EXPECT_FALSE(reloaded.hasKey("Doomed"));
}

// JSON cannot carry raw bytes; one such value must not stop everything else from saving.
TEST_F(KeyValueStoreTest, TextThatIsNotUtf8IsLoggedAndDoesNotBlockSaving) {
    KeyValueStore store(file);
    store.setString("PlayerName", "Bj\xF6rn");
    EXPECT_TRUE(log.contains("PlayerName", Level::error));
    // The running store still returns the raw bytes. The file holds U+FFFD in place of the bad
    // byte, so the value changes at the next reload, as the last check shows.
    EXPECT_EQ(store.getString("PlayerName"), "Bj\xF6rn");

    store.setString("PlayerData", R"({"level":3})");
    KeyValueStore reloaded(file);
    EXPECT_EQ(reloaded.getString("PlayerData"), R"({"level":3})");
    EXPECT_EQ(reloaded.getString("PlayerName"), "Bj\xEF\xBF\xBDrn");
}

TEST_F(KeyValueStoreTest, ReadsARecordWrittenByHand) {
    // Extra spaces and a layout the store would not write itself are still a valid record, not
    // damage.
    writeFileBytes(file, R"( {"PlayerData":"{\"level\":3}", "Volume" : "0.5"} )");
    KeyValueStore store(file);
    EXPECT_EQ(store.getString("PlayerData"), R"({"level":3})");
    EXPECT_EQ(store.getString("Volume"), "0.5");
    EXPECT_TRUE(damagedFiles().empty());
}

// One spoiled file. bytes is a std::string so that it can carry NUL characters.
struct DamagedCase {
    const char* name;
    std::string bytes;
    const char* problem;  ///< part of the warning that says what is wrong
};
// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedRecordTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecordTest, IsKeptAsideByteForByteAndTheStoreStartsEmpty) {
    const DamagedCase& c = GetParam();
    writeFileBytes(file, c.bytes);
    {
        // The constructor does the work: it finds the damage, warns and moves the file away, so
        // the path is free before anything is set.
        KeyValueStore store(file);
        EXPECT_TRUE(log.contains(file.string(), Level::warning));
        EXPECT_TRUE(log.contains(c.problem, Level::warning)) << log.entries().back().message;
        EXPECT_FALSE(store.hasKey("PlayerData"));
        EXPECT_FALSE(fs::exists(file));

        // Must write a new record without touching the one set aside.
        store.setString("PlayerData", "fresh");
    }
    const auto damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(readFileBytes(damaged[0]), c.bytes);
    // A newly opened store reads the fresh record, so what is on disk is whole again and not just
    // the first store's memory.
    EXPECT_EQ(KeyValueStore(file).getString("PlayerData"), "fresh");
    EXPECT_EQ(log.count(Level::error), 0);
}

// A valid record of 45 characters that some cases spoil. Cutting it in half keeps 22, which ends
// inside the word "level" and leaves the string unclosed.
const std::string goodRecord = R"({"PlayerData":"{\"level\":3}","Volume":"0.5"})";

// Array, NumberValue and ObjectValue are valid JSON of the wrong shape, so their warnings name the
// type that was found. The others fail earlier, as text. The last argument turns each case's name
// into the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, DamagedRecordTest,
    ::testing::Values(DamagedCase{"CutInHalf", goodRecord.substr(0, goodRecord.size() / 2), "not valid JSON"},
                      DamagedCase{"Garbage", "\xFF\xFEgarbage\x01\x7F\x80", "not valid JSON"},
                      DamagedCase{"RecordThenNuls", goodRecord + std::string(16, '\0'), "NUL"},
                      DamagedCase{"Empty", "", "empty"},
                      DamagedCase{"Array", R"(["PlayerData","x"])", "array"},
                      DamagedCase{"NumberValue", R"({"PlayerData":3})", "number"},
                      DamagedCase{"ObjectValue", R"({"PlayerData":{"level":3}})", "object"},
                      DamagedCase{"BadUtf8", "{\"PlayerData\":\"\xFF\"}", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, DamagedRecordsFromTheSameSecondNeverReplaceEachOther) {
    // 2026-12-23 08:50:50.750 UTC
    engine::WallClock::setSource([] {
        // The 750 ms show that the time in the name is cut to the second and not rounded: 50.750
        // gives 085050, not 085051.
        return std::chrono::system_clock::time_point(std::chrono::seconds(1798015850) + std::chrono::milliseconds(750));
    });
    // The file is written again on each pass because opening the store moved the previous one
    // away.
    for (const char* bytes : {"first", "second", "third"}) {
        writeFileBytes(file, bytes);
        KeyValueStore store(file);
    }
    const fs::path folder = file.parent_path();
    EXPECT_EQ(readFileBytes(folder / "prefs.json.damaged-20261223T085050Z"), "first");
    // Later files of the same second get a counter that starts at 2; the first has none.
    EXPECT_EQ(readFileBytes(folder / "prefs.json.damaged-20261223T085050Z-2"), "second");
    EXPECT_EQ(readFileBytes(folder / "prefs.json.damaged-20261223T085050Z-3"), "third");
    EXPECT_EQ(damagedFiles().size(), 3u);
}

// A crash mid-write leaves the temporary beside the record; it never counts as the record.
TEST_F(KeyValueStoreTest, AnUnfinishedWriteFromACrashIsIgnored) {
    // Must match the name the store gives its temporary, or the leftovers below would be files the
    // store has no interest in.
    const fs::path temp = file.string() + ".tmp";
    struct Leftover {
        std::string record;  ///< "" for no record
        std::string temp;
        std::string expected;  ///< what PlayerData reads
    };
    // In the first case the old record wins over a half-written temporary. In the second the
    // temporary is complete, yet the store starts empty, because a value counts once it has been
    // renamed into place.
    for (const Leftover& c : {Leftover{R"({"PlayerData":"old"})", R"({"PlayerData":"ne)", "old"},
                              Leftover{"", R"({"PlayerData":"complete but never renamed"})", ""}}) {
        // Clears what the previous case left, so "no record" is really true for the second one.
        fs::remove_all(file.parent_path());
        if (!c.record.empty()) writeFileBytes(file, c.record);
        writeFileBytes(temp, c.temp);

        KeyValueStore store(file);
        EXPECT_EQ(store.getString("PlayerData"), c.expected);
        EXPECT_TRUE(damagedFiles().empty());
        // Changes a different key, so this write must carry PlayerData along unchanged and also
        // get past the leftover temporary.
        store.setString("Volume", "1");
        EXPECT_EQ(KeyValueStore(file).getString("PlayerData"), c.expected);
        EXPECT_FALSE(fs::exists(temp));
    }
    EXPECT_EQ(log.count(Level::warning) + log.count(Level::error), 0);
}

// A process writing the record over and over, killed with SIGKILL after a seeded random time:
// nearly every kill lands inside a write (the temporary is written, synced, renamed, the folder
// synced). The record must always read back whole, holding the last value the writer was told
// is on disk or the one after it, and the next writer starts from that.
TEST_F(KeyValueStoreTest, AKillAtAnyMomentOfAWriteLeavesTheLastConfirmedRecordOrTheNext) {
    constexpr int kKills = 150;
    // The fixed seed repeats the same waits from run to run; where each kill lands still depends
    // on scheduling.
    std::mt19937 random(20261225);
    const fs::path temp = file.string() + ".tmp";
    // confirmed is the highest number known to be on disk, and cut counts the kills that left a
    // temporary behind.
    int confirmed = -1, cut = 0;  // -1: nothing written yet (no file)
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // The child opens the store left by the previous kill, so each round also tests
            // starting up after a crash.
            KeyValueStore store(file);
            const std::string saved = store.getString("counter");
            // Continues after the saved number, for example at 8 when the file says 7, or at 0
            // when there is none. The loop has no end; the kill stops it.
            for (long n = saved.empty() ? 0 : std::stol(saved) + 1;; ++n) {
                const std::string line = std::to_string(n) + "\n";
                // The number goes into the pipe after setString reports success, so what the
                // parent reads is known to be on disk. A kill between the two steps leaves the
                // disk one ahead of the pipe. _exit leaves without running the test program's own
                // cleanup in the child.
                if (store.setString("counter", std::to_string(n)) && ::write(fds[1], line.data(), line.size()) < 0) ::_exit(1);
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 4000)(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that exited or crashed by itself would have tested nothing, so death by signal
        // is required.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        std::string said;
        char chunk[4096];
        // Ends when read returns 0, which needs every write end closed: the parent has closed its
        // own and the child is dead.
        for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
        ::close(fds[0]);
        // Takes the last complete line. For "7\n8\n" the final break is at 3 and the one before it
        // at 1, so the number starts at 2 and reads 8. Without a complete line, confirmed keeps
        // its value from the round before.
        if (const auto end = said.rfind('\n'); end != std::string::npos) {
            const auto begin = said.rfind('\n', end - 1);
            confirmed = std::stoi(said.substr(begin == std::string::npos ? 0 : begin + 1));
        }

        // A temporary still present means the kill came after it was created and before it was
        // renamed.
        cut += fs::exists(temp) ? 1 : 0;
        // Stays -1 without a file, which passes the checks as long as no write was confirmed.
        int held = -1;
        if (fs::exists(file)) {
            const nlohmann::json record = nlohmann::json::parse(readFileBytes(file));  // throws when torn
            held = std::stoi(record.at("counter").get<std::string>());
        }
        ASSERT_GE(held, confirmed) << "kill " << kill << " lost a confirmed write";
        ASSERT_LE(held, confirmed + 1) << "kill " << kill;
        // The next child counts on from what the disk holds, so that becomes the new baseline. If
        // 7 was confirmed and 8 is on disk, the next write is 9; measured against 7 it would
        // wrongly look like a jump of two.
        confirmed = held;
    }
    EXPECT_TRUE(damagedFiles().empty());
    // Guards the test itself: if no kill hit a write, the checks above would prove little.
    EXPECT_GT(cut, 0) << "no kill landed inside a write";
    std::cout << "[ store ] " << kKills << " kills, " << cut << " inside a write, " << confirmed << " writes\n";
}

TEST_F(KeyValueStoreTest, WriteUnderAFileInsteadOfAFolderIsLoggedAndTheGameGoesOn) {
    const fs::path blocker = dir.path() / "blocker";
    writeFileBytes(blocker, "not a folder");
    const fs::path blocked = blocker / "prefs.json";

    KeyValueStore store(blocked);
    // Creating the store logged no error, since the count below is 1 in total; the failure shows
    // at the first write, which must not throw.
    store.setString("PlayerData", "kept");
    EXPECT_EQ(log.count(Level::error), 1);
    EXPECT_TRUE(log.contains(blocked.string(), Level::error));
    EXPECT_TRUE(log.contains(std::strerror(ENOTDIR), Level::error));
    EXPECT_EQ(store.getString("PlayerData"), "kept");
    EXPECT_EQ(readFileBytes(blocker), "not a folder");
}

// The disk filling up mid-write, played by a file size limit (works as root too).
TEST_F(KeyValueStoreTest, WriteThatRunsOutOfSpaceKeepsTheOldFileAndRetriesOnTheNextChange) {
    const std::string old = R"({"PlayerData":"old"})";
    writeFileBytes(file, old);
    KeyValueStore store(file);

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit tight = previous;
    // Lowers the soft limit and leaves the hard one, so the process may raise it again without
    // special rights.
    tight.rlim_cur = 1024;
    // By default SIGXFSZ ends the process. With the signal ignored, the write that passes the
    // limit fails with EFBIG instead, which the store can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // 64 KiB against a limit of 1024 bytes. The limit holds for each file the process writes, so
    // it is lifted right after this one call.
    store.setString("PlayerData", std::string(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(log.contains(file.string(), Level::error));
    EXPECT_TRUE(log.contains(std::strerror(EFBIG), Level::error));
    // The old record is intact because the failed write went to the temporary.
    EXPECT_EQ(readFileBytes(file), old);
    EXPECT_EQ(store.getString("PlayerData"), std::string(64 * 1024, 'x'));
    // A single entry in the folder shows that the partly written temporary was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    // Setting the same value again is still a change for the disk, which missed it.
    store.setString("PlayerData", std::string(64 * 1024, 'x'));
    // Read through a new store, since the first one had this value in memory all along and would
    // hide a skipped write.
    EXPECT_EQ(KeyValueStore(file).getString("PlayerData"), std::string(64 * 1024, 'x'));
}

TEST_F(KeyValueStoreTest, WriteIntoAReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const std::string old = R"({"PlayerData":"old"})";
    writeFileBytes(file, old);
    KeyValueStore store(file);
    // Takes away write permission from the folder, not the file. Creating the temporary there then
    // fails with EACCES, while reading the record still works.
    fs::permissions(file.parent_path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    store.setString("PlayerData", "new");
    EXPECT_TRUE(log.contains(file.string(), Level::error));
    EXPECT_TRUE(log.contains(std::strerror(EACCES), Level::error));
    EXPECT_EQ(store.getString("PlayerData"), "new");
    // The running store says "new" and the disk says "old": the change is lost at exit unless a
    // later write succeeds.
    EXPECT_EQ(readFileBytes(file), old);
}

TEST_F(KeyValueStoreTest, CurrentStoreIsClearedWhenItGoesAway) {
    EXPECT_EQ(KeyValueStore::current(), nullptr);
    {
        KeyValueStore store(file);
        // setCurrent gets the address of a local store, so the store's destructor must clear it;
        // otherwise current() would point to a destroyed object after the block.
        KeyValueStore::setCurrent(&store);
        EXPECT_EQ(KeyValueStore::current(), &store);
    }
    EXPECT_EQ(KeyValueStore::current(), nullptr);
}

}  // namespace
