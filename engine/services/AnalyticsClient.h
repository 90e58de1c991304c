#pragma once
// The game's analytics: events are stamped and buffered as they are reported, and handed to the
// sink on flush(). A failing sink never stops the game: the events wait for the next flush.

#include "engine/services/AnalyticsEvent.h"
#include "engine/services/AnalyticsSink.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class AnalyticsClient {
public:
    /// Most events kept while the sink fails; beyond it the oldest are dropped.
    static constexpr std::size_t maxBuffered = 1000;

    /// A null sink discards every event.
    explicit AnalyticsClient(std::unique_ptr<AnalyticsSink> sink);
    /// Flushes what is still buffered, and stops being instance() if it was.
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    /// Buffers the event, stamped with WallClock::now().
    void report(std::string_view name, AnalyticsParams params);
    /// Sends the buffered events, oldest first. On success the buffer empties; on failure they
    /// stay, and the error is logged once until a send works again. Never throws.
    void flush();
    std::size_t buffered() const { return buffer_.size(); }

    /// The client game code reports to. Without one set, a client that discards events.
    static AnalyticsClient& instance();
    /// Set by the app and tests; the client must outlive its time as instance (nullptr clears).
    static void setInstance(AnalyticsClient* client);

private:
    void dropOverflow();

    std::unique_ptr<AnalyticsSink> sink_;  ///< where flush() sends
    std::vector<AnalyticsEvent> buffer_;   ///< reported and not yet sent, oldest first
    bool failing_ = false;                 ///< the last send threw (its error is already logged)
    std::size_t dropped_ = 0;              ///< events dropped since the last working send
};

}  // namespace engine
