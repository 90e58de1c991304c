#pragma once
// Builds the level events' parameter maps (in the order the back end expects) and hands them to
// the analytics client, asking it to send at once.

#include <string>

namespace Orbin::Analytics {

class EventsManager {
public:
    /// The one instance, made on first use.
    static EventsManager& Instance();

    void SendLevelStart(int level_number, const std::string& level_name, int level_count, int level_loop, bool level_random,
                        const std::string& level_diff);
    void SendLevelFinish(int level_number, const std::string& level_name, int level_count, int level_loop,
                         const std::string& level_result, int time, int progress, bool level_random,
                         const std::string& level_diff);

private:
    EventsManager() = default;
};

}  // namespace Orbin::Analytics
