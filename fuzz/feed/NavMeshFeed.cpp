// A level's navigation mesh baked ahead (content/nav/<level>.json): read as a load reads it,
// checked, and adopted by a navigation world, which is then asked for points and a path; what
// was read must write back to text that reads as the same mesh.

#include <string>

#include "engine/content/NavMeshFile.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshCheck.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Runtime.h"
#include "fuzz/feed/Feeds.h"
#include "fuzz/feed/ScratchFolder.h"

namespace tarvexfuzz {

bool feedNavMesh(Bytes bytes) {
    static ScratchFolder folder("navmesh");
    static const std::string kScene = "Level_1";
    static const std::string kOrigin = "content/nav/Level_1.json";
    engine::log::setPrinting(false);
    const std::string path = engine::navMeshFilePath(kScene);
    folder.write(path, bytes);

    engine::log::Capture capture;
    const std::optional<engine::NavMeshData> data = engine::readNavMeshFile(folder.path(), kScene);
    if (!data) {
        if (!capture.contains(kOrigin, engine::log::Level::error)) throw FeedFailure(kOrigin + " was refused without a logged error naming it");
        return false;
    }
    const std::string text = engine::navMeshFileText(*data, kScene);
    folder.write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    const std::optional<engine::NavMeshData> again = engine::readNavMeshFile(folder.path(), kScene);
    if (!again) throw FeedFailure("the mesh read is refused once written: " + (capture.entries().empty() ? "" : capture.entries().back().message));
    if (!again->sameMesh(*data)) {
        const std::string back = engine::navMeshFileText(*again, kScene);
        std::size_t at = 0;
        while (at < text.size() && at < back.size() && text[at] == back[at]) ++at;
        throw FeedFailure("the mesh read does not read back the same once written, from \"" + text.substr(at > 40 ? at - 40 : 0, 80) + "\"");
    }

    engine::Runtime runtime{engine::ProjectSettings{}};
    engine::NavWorld nav(runtime);
    if (!nav.adopt(*data)) {
        if (!capture.contains(kOrigin, engine::log::Level::error) && !capture.contains("NavWorld", engine::log::Level::error)) {
            throw FeedFailure("a mesh was refused without a logged error");
        }
        return false;
    }
    // Queries over what Detour was given: from the middle of the bounds to two corners.
    const engine::Vec3 middle{(data->bmin[0] + data->bmax[0]) / 2, (data->bmin[1] + data->bmax[1]) / 2, (data->bmin[2] + data->bmax[2]) / 2};
    const float reach = data->bmax[0] - data->bmin[0] + data->bmax[1] - data->bmin[1] + data->bmax[2] - data->bmin[2];
    const std::optional<engine::Vec3> from = nav.nearestPoint(middle, reach);
    for (const engine::Vec3 corner : {engine::Vec3{data->bmin[0], data->bmin[1], data->bmin[2]}, engine::Vec3{data->bmax[0], data->bmax[1], data->bmax[2]}}) {
        const std::optional<engine::Vec3> to = nav.nearestPoint(corner, reach);
        if (from && to) (void)nav.pathLength(*from, *to);
    }
    return capture.count(engine::log::Level::warning) == 0 && capture.count(engine::log::Level::error) == 0;
}

}  // namespace tarvexfuzz
