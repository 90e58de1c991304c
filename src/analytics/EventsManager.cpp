/*
 * Turns a level's start or finish into a named analytics event. Both senders list their arguments
 * as key and value pairs and pass them to one file-local helper, which reports the event and then
 * flushes the client.
 */
#include "src/analytics/EventsManager.h"

#include "engine/services/AnalyticsClient.h"

namespace Orbin::Analytics {

// A function-local static, which C++ builds once even if first calls overlap.
EventsManager& EventsManager::Instance() {
    static EventsManager instance;
    return instance;
}

namespace {
void send(const char* name, engine::AnalyticsParams params) {
    auto& client = engine::AnalyticsClient::instance();
    client.report(name, std::move(params));
    client.flush();
}
}  // namespace

void EventsManager::SendLevelStart(int level_number, const std::string& level_name, int level_count, int level_loop,
                                   bool level_random, const std::string& level_diff) {
    // The pairs do not follow the parameter order: level_diff is the last argument but goes before
    // level_loop.
    send("level_start", {{"level_number", level_number},
                         {"level_name", level_name},
                         {"level_count", level_count},
                         {"level_diff", level_diff},
                         {"level_loop", level_loop},
                         {"level_random", level_random}});
}

void EventsManager::SendLevelFinish(int level_number, const std::string& level_name, int level_count, int level_loop,
                                    const std::string& level_result, int time, int progress, bool level_random,
                                    const std::string& level_diff) {
    // Opens with the same six pairs as level_start, in the same order; result, time and progress
    // follow.
    send("level_finish", {{"level_number", level_number},
                          {"level_name", level_name},
                          {"level_count", level_count},
                          {"level_diff", level_diff},
                          {"level_loop", level_loop},
                          {"level_random", level_random},
                          {"result", level_result},
                          {"time", time},
                          {"progress", progress}});
}

}  // namespace Orbin::Analytics
