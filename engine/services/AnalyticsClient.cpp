/*
 * Buffers analytics events and hands them to a sink in batches when flushed. A batch the sink
 * rejects by throwing returns to the buffer for the next flush, and the oldest events are dropped
 * once the limit is passed. Logging follows changes of state, so a long outage does not repeat its
 * error on every flush.
 */
#include "engine/services/AnalyticsClient.h"

#include "engine/core/Log.h"
#include "engine/services/WallClock.h"

#include <exception>
#include <string>
#include <utility>

namespace engine {
namespace {

// Stands in for a null sink, so flush can call the sink without a check.
class DiscardingSink : public AnalyticsSink {
public:
    void send(const std::vector<AnalyticsEvent>&) override {}
};

AnalyticsClient* g_instance = nullptr;

}  // namespace

AnalyticsClient::AnalyticsClient(std::unique_ptr<AnalyticsSink> sink)
    : sink_(sink ? std::move(sink) : std::make_unique<DiscardingSink>()) {}

AnalyticsClient::~AnalyticsClient() {
    // Unregistering before the last flush means a sink calling instance() meanwhile gets the
    // discarding client, not this one.
    if (g_instance == this) g_instance = nullptr;
    flush();
}

void AnalyticsClient::report(std::string_view name, AnalyticsParams params) {
    buffer_.push_back({std::string(name), std::move(params), WallClock::now()});
    dropOverflow();
}

void AnalyticsClient::dropOverflow() {
    if (buffer_.size() <= maxBuffered) return;
    const std::size_t excess = buffer_.size() - maxBuffered;
    // Only the first drop since the last successful send warns; later ones just add to the count.
    if (dropped_ == 0) {
        log::warning("analytics: " + std::to_string(maxBuffered) +
                     " events are waiting for the sink; dropping the oldest until it accepts them again");
    }
    dropped_ += excess;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(excess));
}

void AnalyticsClient::flush() {
    if (buffer_.empty()) return;
    // Taken out first so a sink that reports events itself does not touch the batch it reads.
    std::vector<AnalyticsEvent> batch = std::move(buffer_);
    buffer_.clear();
    std::string failure;
    try {
        sink_->send(batch);
    } catch (const std::exception& e) {
        failure = e.what();
        // An empty string signals success below, so an exception without a message needs some
        // text.
        if (failure.empty()) failure = "unknown error";
    } catch (...) {
        failure = "unknown error";
    }

    if (failure.empty()) {
        if (failing_) log::info("analytics: the sink works again; sent " + std::to_string(batch.size()) + " events");
        if (dropped_ > 0) {
            log::warning("analytics: " + std::to_string(dropped_) + " events were dropped while the sink was failing");
        }
        failing_ = false;
        dropped_ = 0;
        return;
    }

    if (!failing_) {
        log::error("analytics: could not send " + std::to_string(batch.size()) + " events (" + failure +
                   "); keeping them for the next flush");
    }
    failing_ = true;
    // Events reported during the send are newer, so they go behind the failed batch; the front
    // stays the oldest, which dropOverflow relies on.
    batch.insert(batch.end(), std::make_move_iterator(buffer_.begin()), std::make_move_iterator(buffer_.end()));
    buffer_ = std::move(batch);
    dropOverflow();
}

AnalyticsClient& AnalyticsClient::instance() {
    if (g_instance != nullptr) return *g_instance;
    static AnalyticsClient discarding(nullptr);
    // Nobody flushes this one, so empty it on each use instead of letting it fill up.
    discarding.flush();
    return discarding;
}

// The pointer is not owned; null brings back the discarding client.
void AnalyticsClient::setInstance(AnalyticsClient* client) { g_instance = client; }

}  // namespace engine
