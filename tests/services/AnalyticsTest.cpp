/*
 * Follows analytics events from being reported to being written as lines of JSON. The file sink is
 * tested alone with hand-made events at a fixed time, and the client is tested with a sink that
 * records batches in memory and can be told to fail. In the client, events wait in a buffer until
 * a flush hands them over as one batch, and a failed batch stays for the next try. The clock, the
 * TZ variable and the client instance belong to the whole process, so the helpers here put the
 * clock and TZ back after use.
 */
#include "engine/services/AnalyticsClient.h"
#include "engine/services/NdjsonFileSink.h"

#include "engine/core/Log.h"
#include "engine/services/WallClock.h"
#include "tests/services/FileBytes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace engine;
using engine::log::Level;

namespace {

// 2026-12-23 08:50:50.123 UTC
const auto testTime = std::chrono::system_clock::time_point(std::chrono::seconds(1798015850) + std::chrono::milliseconds(123));

// getline drops the line breaks and also returns a last line that lacks one; empty text gives no
// lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Sets TZ for one test and puts the old value back.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        // Copied into a string at once, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone() {
        // An unset TZ and an empty one mean different things to the C library, so the unset case
        // is put back with unsetenv. The tzset afterwards makes the library read the variable
        // again.
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> old_;  ///< TZ before, if it was set
};

TEST(NdjsonFileSinkTest, AppendsOneLinePerEventWithParamsInTheOrderAdded) {
    testsupport::ScratchFolder dir{"services"};
    // Pins the offset to +0000, so the expected lines do not depend on the machine's zone.
    TimeZone utc("UTC0");
    const fs::path file = dir.path() / "analytics" / "events.ndjson";
    NdjsonFileSink sink(file);

    sink.send({{"level_start", {{"level_number", 0}, {"level_name", std::string("Level_0")}, {"tutorial", true}}, testTime}});
    // A second send to the same sink must append to the first. "zeta" stands before "alpha" so
    // that sorted keys would show, and the line break inside "note" must be escaped or the event
    // would take up two lines. \xF6 followed by "r" is not valid UTF-8.
    sink.send({{"level_end", {{"zeta", -42}, {"alpha", false}, {"note", std::string("said \"hi\"\n")}}, testTime},
               {"app_open", {}, testTime},
               {"bad_text", {{"name", std::string("Bj\xF6rn")}}, testTime}});

    const auto written = lines(readFileBytes(file));
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0],
              R"({"name":"level_start","params":{"level_number":0,"level_name":"Level_0","tutorial":true},)"
              R"("time":"2026-12-23T08:50:50.123+0000"})");
    EXPECT_EQ(written[1],
              R"({"name":"level_end","params":{"zeta":-42,"alpha":false,"note":"said \"hi\"\n"},)"
              R"("time":"2026-12-23T08:50:50.123+0000"})");
    EXPECT_EQ(written[2], R"({"name":"app_open","params":{},"time":"2026-12-23T08:50:50.123+0000"})");
    // Bytes that are not UTF-8 cannot go into JSON; they become U+FFFD instead of failing the batch.
    EXPECT_NE(written[3].find("\"name\":\"Bj\xEF\xBF\xBDrn\""), std::string::npos) << written[3];
}

TEST(NdjsonFileSinkTest, TimeIsLocalWithItsOffsetAndMilliseconds) {
    struct Case {
        const char* tz;
        std::chrono::milliseconds extra;
        const char* expected;
    };
    // The extras are added to .123: -118 gives 5 ms, which must be padded to .005, and +877 gives
    // 1000 ms, which must carry into second 51. In POSIX zone strings the sign is reversed:
    // IST-05:30 lies east of UTC, so 08:50 becomes 14:20 at +0530, and XST+09 lies west, so 08:50
    // becomes 23:50 of the day before at -0900.
    for (const Case& c : {Case{"UTC0", std::chrono::milliseconds(0), "2026-12-23T08:50:50.123+0000"},
                          Case{"UTC0", std::chrono::milliseconds(-118), "2026-12-23T08:50:50.005+0000"},
                          Case{"UTC0", std::chrono::milliseconds(877), "2026-12-23T08:50:51.000+0000"},
                          Case{"IST-05:30", std::chrono::milliseconds(0), "2026-12-23T14:20:50.123+0530"},
                          Case{"XST+09", std::chrono::milliseconds(0), "2026-12-22T23:50:50.123-0900"}}) {
        // Lives for one pass of the loop, so TZ is back to its old value before the next case sets
        // it.
        TimeZone zone(c.tz);
        const std::string line = NdjsonFileSink::formatLine({"tick", {}, testTime + c.extra});
        EXPECT_NE(line.find(std::string("\"time\":\"") + c.expected + "\""), std::string::npos) << c.tz << ": " << line;
    }
}

TEST(NdjsonFileSinkTest, ThrowsNamingTheFileAndTheReasonWhenItCannotWrite) {
    testsupport::ScratchFolder dir{"services"};
    // A plain file where a folder is needed makes creating the path fail with ENOTDIR, for root
    // too, unlike a test built on permissions.
    writeFileBytes(dir.path() / "blocker", "not a folder");
    const fs::path file = dir.path() / "blocker" / "events.ndjson";
    // Outside the try block: creating the sink must not throw, the error belongs to send.
    NdjsonFileSink sink(file);
    try {
        sink.send({{"level_start", {}, testTime}});
        FAIL() << "send did not throw";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOTDIR)), std::string::npos) << e.what();
    }
    // The failed send must not have replaced or changed the file that was in its way.
    EXPECT_EQ(readFileBytes(dir.path() / "blocker"), "not a folder");
}

// Records what reaches it; fails with "network down" while `failing` is set.
struct RecordingSink : AnalyticsSink {
    // Kept apart from the sink because the client takes ownership of the sink. The shared pointer
    // lets a test switch failures on and off and still read the batches after the client is
    // destroyed.
    struct State {
        bool failing = false;
        std::vector<std::vector<AnalyticsEvent>> batches;
    };
    explicit RecordingSink(std::shared_ptr<State> s) : state(std::move(s)) {}
    void send(const std::vector<AnalyticsEvent>& events) override {
        // Throws before recording, so a failed batch leaves no trace in batches and a later resend
        // is not counted twice.
        if (state->failing) throw std::runtime_error("network down");
        state->batches.push_back(events);
    }
    std::shared_ptr<State> state;
};

class AnalyticsClientTest : public ::testing::Test {
protected:
    // Stands still at testTime, so the time stamped on a reported event can be compared exactly.
    AnalyticsClientTest() { WallClock::setSource([] { return testTime; }); }
    ~AnalyticsClientTest() override { WallClock::resetSource(); }

    // Flattens the batches in the order they arrived, so a test can check the order of events
    // across several flushes.
    std::vector<std::string> sentNames() const {
        std::vector<std::string> names;
        for (const auto& batch : sink->batches) {
            for (const auto& event : batch) names.push_back(event.name);
        }
        return names;
    }

    // Must stay above client, whose initialiser hands this state to the sink.
    std::shared_ptr<RecordingSink::State> sink = std::make_shared<RecordingSink::State>();
    std::optional<AnalyticsClient> client{std::in_place, std::make_unique<RecordingSink>(sink)};
    log::Capture log;
};

TEST_F(AnalyticsClientTest, ReportBuffersStampedEventsAndFlushSendsThemInOrder) {
    client->report("level_start", {{"level_number", 2}, {"level_name", std::string("Level_2")}});
    client->report("level_end", {{"won", true}});
    EXPECT_EQ(client->buffered(), 2u);
    // Reporting alone must not reach the sink; that is left to flush.
    EXPECT_TRUE(sink->batches.empty());

    client->flush();
    ASSERT_EQ(sink->batches.size(), 1u);
    const auto& batch = sink->batches[0];
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"level_start", "level_end"}));
    EXPECT_EQ(batch[0].params, (AnalyticsParams{{"level_number", 2}, {"level_name", std::string("Level_2")}}));
    EXPECT_EQ(batch[0].time, testTime);
    EXPECT_EQ(client->buffered(), 0u);

    client->flush();
    EXPECT_EQ(sink->batches.size(), 1u) << "an empty buffer sends nothing";
}

TEST_F(AnalyticsClientTest, FailingSinkIsLoggedOncePerStreakAndItsEventsWaitForTheNextFlush) {
    sink->failing = true;
    client->report("a", {});
    EXPECT_NO_THROW(client->flush());
    client->report("b", {});
    // The second failure belongs to the same streak, so the error count stays at 1, while both
    // events are still buffered.
    EXPECT_NO_THROW(client->flush());
    EXPECT_EQ(log.count(Level::error), 1);
    EXPECT_TRUE(log.contains("network down", Level::error));
    EXPECT_EQ(client->buffered(), 2u);

    sink->failing = false;
    client->report("c", {});
    client->flush();
    // The kept events go out ahead of the new one, so the order of reporting survives the
    // failures.
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(client->buffered(), 0u);

    // The successful flush ended the first streak, so this failure counts as the start of another.
    sink->failing = true;
    client->report("d", {});
    client->flush();
    EXPECT_EQ(log.count(Level::error), 2) << "a new failing streak is logged again";
    EXPECT_EQ(client->buffered(), 1u);
}

TEST_F(AnalyticsClientTest, WhileTheSinkFailsOnlyTheNewestThousandEventsAreKept) {
    sink->failing = true;
    // 1005 events against room for 1000: the five oldest, i = 0 to 4, fall out, which leaves 5 to
    // 1004.
    for (int i = 0; i < 1005; ++i) {
        client->report("tick", {{"i", i}});
        // Flushes at 0, 100 and so on up to 1000 all fail, so the limit must also hold for events
        // put back after a failed send.
        if (i % 100 == 0) client->flush();
    }
    EXPECT_EQ(client->buffered(), AnalyticsClient::maxBuffered);
    // Five events have been lost by now, yet there is one warning and not one per event.
    EXPECT_EQ(log.count(Level::warning), 1);

    sink->failing = false;
    client->flush();
    ASSERT_EQ(sink->batches.size(), 1u);
    const auto& batch = sink->batches[0];
    ASSERT_EQ(batch.size(), 1000u);
    EXPECT_EQ(batch.front().params, (AnalyticsParams{{"i", 5}}));
    EXPECT_EQ(batch.back().params, (AnalyticsParams{{"i", 1004}}));
    // Checked after the flush that worked, when the total of the streak is settled.
    EXPECT_TRUE(log.contains("5 events were dropped", Level::warning));
}

TEST_F(AnalyticsClientTest, InstanceDiscardsUntilAClientIsSetAndForgetsAClientThatGoesAway) {
    // More than the 1000 a client keeps, so if these events were held they would overflow and log
    // a warning.
    for (int i = 0; i < 1500; ++i) AnalyticsClient::instance().report("unheard", {});
    EXPECT_LE(AnalyticsClient::instance().buffered(), 1u);
    EXPECT_EQ(log.count(Level::warning) + log.count(Level::error), 0);

    // Passes a plain pointer; the fixture still owns the client.
    AnalyticsClient::setInstance(&*client);
    EXPECT_EQ(&AnalyticsClient::instance(), &*client);
    AnalyticsClient::instance().report("heard", {});

    // Destroying the client must both send what it holds and take it out of instance(), or the
    // next report would go to a destroyed object.
    client.reset();  // flushes on the way out
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"heard"}));
    EXPECT_NE(&AnalyticsClient::instance(), nullptr);
    AnalyticsClient::instance().report("unheard", {});
    // Still the one batch with "heard": the report after the reset did not reach the old sink.
    EXPECT_EQ(sink->batches.size(), 1u);
}

}  // namespace
