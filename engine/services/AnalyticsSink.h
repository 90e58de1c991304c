#pragma once
// Where analytics events go: a file, a network service, nothing.

#include "engine/services/AnalyticsEvent.h"

#include <vector>

namespace engine {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;

    /// Delivers the events, oldest first. Throws a std::exception whose message says what went
    /// wrong when they could not be delivered; the caller then keeps them and tries again later,
    /// so a sink should deliver all of a batch or none of it.
    virtual void send(const std::vector<AnalyticsEvent>& events) = 0;
};

}  // namespace engine
