/*
 * Plays a shipped level in a headless session of its own until its navigation mesh exists, then
 * copies out the mesh with some figures about it. bakeNavMeshes takes the names from
 * shippedLevels, loads each with adoption off and writes the copied data to the content folder, so
 * a stored file cannot feed the new one. With adoption on, the same load tells whether the level
 * took up its stored mesh. A session shares nothing with the next, since its saved data lives in a
 * scratch folder that goes with it.
 */
#include "app/NavMeshBake.h"

#include <stdlib.h>

#include <system_error>

#include "app/GameSession.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/NavMeshFile.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "src/GameTypes.h"
#include "src/shared/LevelsData.h"

namespace tarvex_app {

namespace {

constexpr const char* kCatalogue = "data/Levels.json";  ///< the main scene's level catalogue
constexpr int kMaxFrames = 600;                          ///< ten seconds of frames: the level never came up

/// A folder under the temp dir for one session's saved data, removed with it.
class ScratchData {
public:
    ScratchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-navbake-XXXXXX").string();
        // mkdtemp rewrites the six X's inside the string it is given, so the path is kept only
        // after the call has succeeded. An empty path is the sign of failure that the destructor
        // and loadLevelNavMesh test.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchData() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would make two destructors remove the same folder, the first while the other object
    // still uses it.
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;  ///< empty when it could not be made
};

/// The middle of polygon `p` of the mesh, in metres.
engine::Vec3 middleOf(const engine::NavMeshData& d, int p) {
    const std::size_t nvp = static_cast<std::size_t>(d.nvp);
    // A polygon takes 2 * nvp entries, of which only the first nvp are read here as vertex
    // indices. With nvp 6, polygon 3 begins at entry 36.
    const std::uint16_t* poly = &d.polys[static_cast<std::size_t>(p) * 2 * nvp];
    engine::Vec3 sum{0, 0, 0};
    int n = 0;
    for (std::size_t j = 0; j < nvp && poly[j] != engine::NavMeshData::kNoVertex; ++j, ++n) {
        const std::uint16_t* v = &d.verts[static_cast<std::size_t>(poly[j]) * 3];
        // Vertices are whole cell counts from the mesh's lower corner, cs for x and z and ch for
        // y. With bmin[0] 2, cs 0.5 and v[0] 10, x is 7 metres.
        sum += engine::Vec3{d.bmin[0] + v[0] * d.cs, d.bmin[1] + v[1] * d.ch, d.bmin[2] + v[2] * d.cs};
    }
    return n ? sum * (1.0f / static_cast<float>(n)) : sum;
}

}  // namespace

std::vector<std::string> shippedLevels(const std::filesystem::path& contentDir) {
    Tarvex::registerGameTypes();
    engine::ContentLibrary library(contentDir);
    const std::optional<engine::ProjectSettings> settings = library.loadProjectSettings();
    if (!settings) return {};
    library.setSettings(*settings);
    const auto catalogue = library.load<Orbin::Core::Levels::LevelsData>(kCatalogue);
    std::vector<std::string> levels;
    if (!catalogue) return levels;
    for (const std::string& scene : settings->buildList) {
        // Walking the build list keeps its order and drops a catalogue scene that the build does
        // not contain.
        if (catalogue->FindScene(scene)) levels.push_back(scene);
    }
    return levels;
}

LevelNavMesh loadLevelNavMesh(const std::filesystem::path& contentDir, const std::string& level, bool adopt) {
    LevelNavMesh out;
    // Declared before the session so that it is destroyed after it: the folder is still there
    // while the session shuts down.
    ScratchData data;
    if (data.path().empty()) {
        engine::log::error("NavMeshBake: cannot make a scratch data folder for " + level);
        return out;
    }
    GameSession session(GameSession::Config{contentDir, data.path(), 1});
    // Emptying the stored meshes has to come before start(), so that the level's load finds none
    // to adopt.
    if (!adopt) session.nav().setBakedMeshes({});
    if (!session.start(level)) return out;
    engine::Runtime& runtime = session.runtime();
    for (int i = 0; i < kMaxFrames; ++i) {
        // Tested before each step, and the same conditions are tested again after the loop, so a
        // mesh that arrives on the last permitted step still counts.
        if (!runtime.scenes().empty() && runtime.scenes().back()->name() == level && session.nav().hasMesh()) break;
        session.backend().step();
    }
    const engine::NavWorld& nav = session.nav();
    if (runtime.scenes().empty() || runtime.scenes().back()->name() != level || !nav.meshData()) return out;
    out.loaded = true;
    out.adopted = nav.meshAdopted();
    out.polygons = nav.polygonCount();
    out.recastBakes = nav.recastBakes();
    out.data = *nav.meshData();
    // From the first polygon's middle to the middles of polygons spread over the mesh.
    const int polygons = out.data->polygonCount();
    const std::optional<engine::Vec3> from = nav.nearestPoint(middleOf(*out.data, 0));
    for (int k = 1; k <= 4 && from; ++k) {
        // Whole-number steps that end on the last polygon: with 101 polygons the targets are 25,
        // 50, 75 and 100. A target with no path is recorded as -1, while a start point that cannot
        // be found leaves the list empty.
        const std::optional<engine::Vec3> to = nav.nearestPoint(middleOf(*out.data, (polygons - 1) * k / 4));
        const std::optional<float> length = to ? nav.pathLength(*from, *to) : std::nullopt;
        out.pathLengths.push_back(length.value_or(-1.0f));
    }
    return out;
}

bool bakeNavMeshes(const std::filesystem::path& contentDir, std::ostream& out) {
    const std::vector<std::string> levels = shippedLevels(contentDir);
    if (levels.empty()) {
        out << "bake-navmeshes: no levels in " << (contentDir / kCatalogue).string() << "\n";
        return false;
    }
    bool ok = true;
    // A failed level is reported and the rest are still baked; the result stays false from then
    // on.
    for (const std::string& level : levels) {
        const LevelNavMesh mesh = loadLevelNavMesh(contentDir, level, false);
        std::string error;
        if (!mesh.loaded) {
            out << "bake-navmeshes: " << level << ": its load made no navigation mesh\n";
            ok = false;
        } else if (!engine::writeNavMeshFile(contentDir, level, *mesh.data, error)) {
            out << "bake-navmeshes: " << error << "\n";
            ok = false;
        } else {
            out << "bake-navmeshes: content/" << engine::navMeshFilePath(level) << ": " << mesh.polygons << " polygons\n";
        }
    }
    return ok;
}

}  // namespace tarvex_app
