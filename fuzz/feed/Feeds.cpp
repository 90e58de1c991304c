/*
 * Holds the one table that pairs each target name with the feed function to run for it.
 */
#include "fuzz/feed/Feeds.h"

namespace tarvexfuzz {

const std::vector<FeedTarget>& feedTargets() {
    // Built on the first call, then shared by reference.
    static const std::vector<FeedTarget> targets{
        {"scene", feedScene},
        {"template", feedTemplate},
        {"data_asset", feedDataAsset},
        {"model", feedModel},
        {"store", feedStore},
        {"pointer_script", feedPointerScript},
        {"vibration_timings", feedVibrationTimings},
        {"nav_mesh", feedNavMesh},
    };
    return targets;
}

}  // namespace tarvexfuzz
