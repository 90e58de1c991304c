// A mesh baked ahead is adopted in place of a bake when it was baked from the geometry loaded
// now and passes its checks; otherwise the load bakes, saying why.

#include <functional>
#include <limits>
#include <optional>
#include <ostream>

#include "NavFixture.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshCheck.h"

using engine::Vec3;

namespace {

// Bakes a small room once, offers a copy of that mesh back to the navigation world through a
// callback, then bakes again and checks whether the copy was taken. Most tests start with
// bakeAhead(), then change the scene, the settings or `file`, or nothing, before calling
// nav.bake(), which asks the callback. The outcome shows in meshAdopted(), in how far
// recastBakes() moved and in the captured log. NavDamageTest builds on the same fixture and runs
// one test body over a table of spoilt meshes.
class NavAdoptTest : public NavFixture {
protected:
    /// Bakes the room at load and keeps the data as the file of scene "Untitled" would hold it.
    void bakeAhead() {
        // The first bake has to run before the callback is installed, so the data kept is a real
        // bake.
        room();
        ASSERT_NE(nav.meshData(), nullptr);
        // A copy, so it stays as it was when a later bake replaces the world's own mesh.
        file = *nav.meshData();
        // The log messages name the mesh by this origin, which is why the tests can look for the
        // path.
        file->origin = "content/nav/Untitled.json";
        // The lambda reads `file` when it is called, not now, so a test may still alter the member
        // up to its next nav.bake().
        nav.setBakedMeshes([this](const std::string& scene) {
            asked = scene;
            return file;
        });
    }
    /// The path from one side of the wall to the other, on the current mesh.
    std::optional<float> aroundTheWall() const { return nav.pathLength({-2, 0, 0}, {2, 0, 0}); }

    std::optional<engine::NavMeshData> file;  ///< what the source of baked meshes offers
    std::string asked;                        ///< the scene it was last asked for
};

TEST_F(NavAdoptTest, SameGeometryAdoptsTheBakedMeshWithoutBakingAndGivesTheSamePaths) {
    bakeAhead();
    const std::optional<float> baked = aroundTheWall();
    ASSERT_TRUE(baked);
    const int polygons = nav.polygonCount();
    // room() has already baked once, so the counter is compared with this value and not with zero.
    const int bakes = nav.recastBakes();

    engine::log::Capture log;
    ASSERT_TRUE(nav.bake());
    EXPECT_EQ(asked, "Untitled");
    EXPECT_TRUE(nav.meshAdopted());
    EXPECT_EQ(nav.recastBakes(), bakes) << "no Recast bake ran";
    EXPECT_EQ(nav.polygonCount(), polygons);
    // Compared exactly, without a tolerance: the same mesh must give the same path length.
    EXPECT_EQ(aroundTheWall(), baked);
    EXPECT_TRUE(nav.meshData()->sameMesh(*file));
    EXPECT_EQ(log.count(engine::log::Level::warning) + log.count(engine::log::Level::error), 0);
}

TEST_F(NavAdoptTest, MovedWallIsStaleSoTheLoadBakesAndSaysWhichFileToRemake) {
    bakeAhead();
    // The wall now spans x = 0.8 to 1.2, still between the path's ends at x = -2 and 2, so
    // aroundTheWall() still has a wall to get round.
    runtime.findObject("Wall")->transform().setPosition({1, 1, 0});
    const int bakes = nav.recastBakes();

    engine::log::Capture log;
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(log.contains("content/nav/Untitled.json was baked from other geometry; baking at load: run ./play --bake-navmeshes",
                             engine::log::Level::warning));
    EXPECT_FALSE(nav.meshAdopted());
    EXPECT_EQ(nav.recastBakes(), bakes + 1);
    EXPECT_FALSE(nav.meshData()->sameMesh(*file));
    EXPECT_TRUE(aroundTheWall());
}

// No collider moves here: the agent radius alone makes the mesh stale, under the same message as
// moved geometry.
TEST_F(NavAdoptTest, ChangedSettingsMakeTheBakedMeshStale) {
    bakeAhead();
    engine::NavMeshSettings wider = nav.settings();
    wider.agentRadius = 0.6f;
    nav.setSettings(wider);
    engine::log::Capture log;
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(log.contains("was baked from other geometry", engine::log::Level::warning));
    EXPECT_FALSE(nav.meshAdopted());
}

TEST_F(NavAdoptTest, NoBakedMeshBakesQuietly) {
    room();
    // An empty optional means there is no file for the scene, which is a normal case and so logs
    // neither a warning nor an error.
    nav.setBakedMeshes([](const std::string&) { return std::optional<engine::NavMeshData>{}; });
    engine::log::Capture log;
    ASSERT_TRUE(nav.bake());
    EXPECT_FALSE(nav.meshAdopted());
    EXPECT_EQ(log.count(engine::log::Level::warning) + log.count(engine::log::Level::error), 0);
}

/// One field of a good mesh spoilt, and what the message says about it.
struct Damage {
    const char* name;
    std::function<void(engine::NavMeshData&)> spoil;
    const char* message;  ///< after "content/nav/Untitled.json: "

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // struct's raw bytes.
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

class NavDamageTest : public NavAdoptTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NavDamageTest, IsRefusedNamingTheFileAndFieldAndTheLoadBakes) {
    bakeAhead();
    // The scene and settings stay as they were, so only the damage can cause the refusal. It is
    // logged as an error, whereas a stale mesh gives a warning.
    GetParam().spoil(*file);
    const int bakes = nav.recastBakes();
    engine::log::Capture log;
    ASSERT_TRUE(nav.bake());
    EXPECT_TRUE(log.contains(std::string("NavWorld: content/nav/Untitled.json: ") + GetParam().message, engine::log::Level::error))
        << (log.entries().empty() ? std::string("nothing logged") : log.entries().back().message);
    EXPECT_FALSE(nav.meshAdopted());
    EXPECT_EQ(nav.recastBakes(), bakes + 1);
    EXPECT_TRUE(aroundTheWall()) << "the baked mesh works";
}

using D = engine::NavMeshData;
// A polygon takes 2 * kNvp entries in polys: its vertex indices, then its neighbours. So polys[13]
// is polygon 1's second vertex and polys[6] is polygon 0's first neighbour.
const std::size_t kNvp = 6;

// Indices are spoilt to the first value out of range, taken from the mesh's own sizes: with 20
// vertices, index 20. Each detailMeshes entry is four numbers: first vertex, vertex count, first
// triangle, triangle count. The messages are only the opening part of the logged text. Case names
// become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NavDamageTest,
    ::testing::Values(
        Damage{"VertexIndexPastTheVertices", [](D& d) { d.polys[2 * kNvp + 1] = static_cast<std::uint16_t>(d.verts.size() / 3); },
               "polys[1]: vertex index"},
        Damage{"TwoVertexPolygon", [](D& d) { d.polys[2] = D::kNoVertex; }, "polys[0]: 2 vertices, a polygon needs 3"},
        Damage{"NeighbourPastThePolygons", [](D& d) { d.polys[kNvp] = static_cast<std::uint16_t>(d.polygonCount()); }, "polys[0]: neighbour"},
        Damage{"SevenVerticesPerPolygon", [](D& d) { d.nvp = 7; }, "nvp: 7 is not 3 to 6"},
        Damage{"PolygonsNotWhole", [](D& d) { d.polys.pop_back(); }, "polys: "},
        Damage{"VerticesNotWhole", [](D& d) { d.verts.pop_back(); }, "verts: "},
        Damage{"AreaMissing", [](D& d) { d.areas.pop_back(); }, "areas: "},
        Damage{"FlagsMissing", [](D& d) { d.flags.pop_back(); }, "flags: "},
        Damage{"DetailMeshMissing", [](D& d) { d.detailMeshes.resize(d.detailMeshes.size() - 4); }, "detailMeshes: "},
        Damage{"DetailVerticesPastTheEnd", [](D& d) { d.detailMeshes[0] = static_cast<std::uint32_t>(d.detailVerts.size() / 3); },
               "detailMeshes[0]: vertices"},
        Damage{"DetailMeshFewerVerticesThanItsPolygon", [](D& d) { d.detailMeshes[1] = 2; }, "detailMeshes[0]: 2 vertices, fewer"},
        Damage{"DetailTrianglesPastTheEnd", [](D& d) { d.detailMeshes[3] = static_cast<std::uint32_t>(d.detailTris.size() / 4 + 1); },
               "detailMeshes[0]: triangles"},
        Damage{"DetailTriangleVertexPastItsMesh", [](D& d) { d.detailTris[d.detailMeshes[2] * 4] = static_cast<std::uint8_t>(d.detailMeshes[1]); },
               "detailTris["},
        Damage{"DetailVertexNotFinite", [](D& d) { d.detailVerts[4] = std::numeric_limits<float>::quiet_NaN(); },
               "detailVerts[4]: not a finite number"},
        Damage{"DetailVertexFarOutside", [](D& d) { d.detailVerts[3] = 1e30f; }, "detailVerts[3]: "},
        Damage{"BoundsInsideOut", [](D& d) { d.bmax[1] = d.bmin[1]; }, "bmax[1]: not above bmin"},
        Damage{"BoundsTooManyCells", [](D& d) { d.bmax[0] = d.bmin[0] + 70000 * d.cs; }, "bmax[0]: the bounds span more than 65535 cells"},
        Damage{"ZeroCellWidth", [](D& d) { d.cs = 0; }, "cs: "},
        Damage{"InfiniteCellHeight", [](D& d) { d.ch = std::numeric_limits<float>::infinity(); }, "ch: "}),
    [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

}  // namespace
