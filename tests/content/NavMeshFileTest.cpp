// The shipped levels' navigation meshes baked ahead (content/nav/): each level adopts its file,
// which is the mesh a bake at load gives, bit for bit; and the reader refuses a damaged file,
// naming it and the member.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

#include "app/NavMeshBake.h"
#include "engine/content/NavMeshFile.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshCheck.h"

namespace {

// Loads each level twice, once taking up the stored mesh and once baking it, and compares the two
// results. The rest drives the reader and writer on one level's text, which the fixture reads from
// the shipped content and which tests write, whole or with one edit, into a temporary folder of
// their own. The shipped folder is only read here. Log captures stand around the reads whose
// messages, or silence, are part of the result.
TEST(NavMeshFilesTest, EveryShippedLevelAdoptsItsCommittedMeshTheSameAsABakeAtLoad) {
    const std::vector<std::string> levels = tarvex_app::shippedLevels(TARVEX_CONTENT_DIR);
    // Without a lower bound, an empty list would let the loop below pass with nothing compared.
    ASSERT_GE(levels.size(), 10u);
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        engine::log::Capture quiet;
        const tarvex_app::LevelNavMesh adopted = tarvex_app::loadLevelNavMesh(TARVEX_CONTENT_DIR, level, true);
        const tarvex_app::LevelNavMesh baked = tarvex_app::loadLevelNavMesh(TARVEX_CONTENT_DIR, level, false);
        // Both results are asserted before their data is dereferenced below. A failed ASSERT
        // leaves the whole test, so the levels after the first bad one are not compared in that
        // run.
        ASSERT_TRUE(baked.loaded) << level << " makes no navigation mesh as it loads";
        ASSERT_TRUE(adopted.loaded && adopted.adopted)
            << "content/" << engine::navMeshFilePath(level) << " is missing or stale: run ./play --bake-navmeshes";
        // Equal meshes alone would not show where the mesh came from, since a load that baked
        // would match too.
        EXPECT_EQ(adopted.recastBakes, 0) << "the load ran a bake";
        EXPECT_TRUE(adopted.data->sameMesh(*baked.data));
        EXPECT_EQ(adopted.polygons, baked.polygons);
        EXPECT_EQ(adopted.pathLengths, baked.pathLengths);
        // Two empty lists would also compare equal, so the count is pinned.
        EXPECT_EQ(adopted.pathLengths.size(), 4u);
    }
}

// Binary mode keeps the bytes as stored, which the exact text comparison needs. A file that can't
// be opened gives an empty string.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class NavMeshFileTest : public ::testing::Test {
protected:
    NavMeshFileTest() {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a modifiable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-navmeshfile-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::filesystem::create_directories(root / "nav");
        shipped = fileText(std::filesystem::path(TARVEX_CONTENT_DIR) / "nav/Level_3.json");
    }
    ~NavMeshFileTest() override { std::filesystem::remove_all(root); }

    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the next read. Opening truncates, which lets one test write several versions in turn.
    void write(const std::string& text) const { std::ofstream(root / "nav/Level_3.json", std::ios::binary) << text; }
    /// The shipped text with the first `from` replaced by `to`.
    std::string edited(const std::string& from, const std::string& to) const {
        std::string t = shipped;
        const std::size_t at = t.find(from);
        // ASSERT_NE can't be used in a function that returns a value. A missing `from` is recorded
        // as a failure and the text goes back unchanged.
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    }

    std::filesystem::path root;  ///< a content folder of its own
    std::string shipped;         ///< content/nav/Level_3.json
};

TEST_F(NavMeshFileTest, ShippedFileReadsBackToTheSameTextAndPassesTheChecks) {
    write(shipped);
    engine::log::Capture log;
    const std::optional<engine::NavMeshData> d = engine::readNavMeshFile(root, "Level_3");
    ASSERT_TRUE(d);
    // The origin names the file as content/nav/..., although it was read from the temporary root.
    EXPECT_EQ(d->origin, "content/nav/Level_3.json");
    // This holds only while the writer reproduces the stored layout and number format exactly; a
    // change to either means the committed files must be written again.
    EXPECT_EQ(engine::navMeshFileText(*d, "Level_3"), shipped);
    EXPECT_EQ(engine::navMeshProblem(*d), "");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(NavMeshFileTest, FloatsAtTheEdgesReadBackBitForBit) {
    write(shipped);
    std::optional<engine::NavMeshData> d = engine::readNavMeshFile(root, "Level_3");
    ASSERT_TRUE(d);
    // Negative zero equals zero in an ordinary comparison, so a lost sign shows only in a
    // comparison of bits. 16777217 is 2^24 + 1, which a float can't hold, so the literal is
    // already rounded to 16777216.
    const float edges[] = {-0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max(), std::numeric_limits<float>::min(), 0.1f, 16777217.0f, 1e-7f};
    // The copy overwrites the first eight values and doesn't grow the vector, so there must be
    // room for them.
    ASSERT_GE(d->detailVerts.size(), std::size(edges));
    std::copy(std::begin(edges), std::end(edges), d->detailVerts.begin());
    write(engine::navMeshFileText(*d, "Level_3"));
    const std::optional<engine::NavMeshData> back = engine::readNavMeshFile(root, "Level_3");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameMesh(*d));
}

TEST_F(NavMeshFileTest, NoFileIsNoMeshAndNoMessage) {
    engine::log::Capture log;
    EXPECT_FALSE(engine::readNavMeshFile(root, "Level_3"));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(NavMeshFileTest, DamagedFileIsRefusedNamingTheFileAndMember) {
    // The 150 brackets sit inside the outer object, which makes the depth 151, as the message
    // reports.
    const std::string deep = std::string(150, '[') + std::string(150, ']');
    // Most edits put a bad value in front of an array's own, so the message names index 0: 70000
    // before the vertices is verts[0]. The value 1e39 is a valid double but lies above the largest
    // float, about 3.4e38.
    const struct {
        const char* what;
        std::string text;
        const char* message;  ///< after "content/nav/Level_3.json"
    } cases[] = {
        {"a member missing", edited("\"nvp\": 6,\n", ""), ": nvp: missing"},
        {"a vertex beyond 16 bits", edited("\"verts\": [", "\"verts\": [70000,"), ": verts[0]: 70000 is not a whole number 0 to 65535"},
        {"a negative area", edited("\"areas\": [", "\"areas\": [-1,"), ": areas[0]: -1 is not a whole number 0 to 255"},
        {"a fraction in the polygons", edited("\"polys\": [", "\"polys\": [1.5,"), ": polys[0]: 1.5 is not a whole number"},
        {"a float beyond a float", edited("\"cs\": 0.15", "\"cs\": 1e39"), ": cs: 1e+39 is beyond a float"},
        {"a string for a number", edited("\"detailVerts\": [", "\"detailVerts\": [\"1\","), ": detailVerts[0]: \"1\" is not a number"},
        {"a source not in hex", edited("\"source\": \"", "\"source\": \"g"), ": source: "},
        {"a bound of two numbers", edited("\"bmin\": [-10.15,-0.2,-6.15]", "\"bmin\": [1,2]"), ": bmin: 2 numbers, not x, y, z"},
        {"an unknown member", edited("{\n", "{\n\"extra\": 1,\n"), ": extra: not a member of a navigation mesh file"},
        {"another level's file", edited("\"Level_3\"", "\"Level_4\""), ": scene: \"Level_4\" is not \"Level_3\""},
        {"cut short", shipped.substr(0, shipped.size() / 2), ": is not valid JSON"},
        {"nested too deep", "{\"scene\": " + deep + "}", ": nests arrays and objects 151 deep"},
        {"not an object", "[]", ": the file is not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.text);
        // A new capture for each case keeps an earlier case's message from satisfying a later
        // check.
        engine::log::Capture log;
        EXPECT_FALSE(engine::readNavMeshFile(root, "Level_3"));
        EXPECT_TRUE(log.contains(std::string("content/nav/Level_3.json") + c.message, engine::log::Level::error))
            << (log.entries().empty() ? std::string("nothing logged") : log.entries().back().message);
    }
}

}  // namespace
