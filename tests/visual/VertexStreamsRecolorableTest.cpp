// Recolouring through additional vertex streams: a positions-and-colours mesh laid over the
// unchanged source, shared by colour key in play.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestMeshes.h"
#include "VisualTest.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/visual/VertexStreamsRecolorable.h"

namespace {

using Orbin::Runtime::MeshUtility::VertexStreamsRecolorable;
using Colors = VertexStreamsRecolorable::Colors;

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
// The first three channels differ, so a swapped one fails the uv2 comparison, and these fractions
// are exact in float, so plain equality holds.
constexpr engine::Color kShine{0.25f, 0.5f, 0.75f, 1};

// Puts the component on a fresh object, lets activation build the streams mesh, and then checks
// the result through the component's own fields. The tests cover the mesh layout, sharing through
// the cache, and the fallbacks for an empty colour list, a short one and an unset filter.
class StreamsRecolor : public visualtest::VisualTest {
protected:
    // Every field is set before setActive(true), because created() works from what it finds there;
    // colours assigned afterwards would miss that build. Several calls may pass the same mesh,
    // which is how the sharing test gets its components to meet in the cache.
    VertexStreamsRecolorable& recolored(const std::shared_ptr<engine::Mesh>& mesh, std::vector<Colors> colors) {
        engine::SceneObject& o = inactiveObject("Crate");
        auto& f = o.addComponent<engine::MeshFilter>();
        f.mesh = mesh;
        auto& r = o.addComponent<engine::MeshRenderer>();
        auto& c = o.addComponent<VertexStreamsRecolorable>();
        c.filter.reset(&f);
        c.renderer.reset(&r);
        c.colors = std::move(colors);
        o.setActive(true);
        return c;
    }

    // The recolour cache is static and looked up by source mesh, so a new mesh per test keeps
    // other tests' entries out of the count under at(crate).
    std::shared_ptr<engine::Mesh> crate = visualtest::meshOfSubmeshes(2, "Crate");  ///< a fresh source per test
};

TEST_F(StreamsRecolor, LaysAStreamsMeshOfOnlyPositionsColoursAndSet2OverTheSource) {
    VertexStreamsRecolorable& c = recolored(crate, {{"Lid", kRed, kShine}, {"Sides", kGreen, engine::Color::clear()}});
    const std::shared_ptr<engine::Mesh>& streams = c.vertexStreamsMesh;
    ASSERT_NE(streams, nullptr);
    EXPECT_EQ(c.renderer->additionalVertexStreams, streams);
    EXPECT_EQ(c.filter->mesh, crate) << "the renderer keeps drawing the source";

    EXPECT_EQ(streams->vertices, crate->vertices);
    EXPECT_TRUE(streams->normals.empty());
    EXPECT_TRUE(streams->uv.empty());
    EXPECT_TRUE(streams->submeshes.empty());
    EXPECT_TRUE(streams->boneWeights.empty());
    ASSERT_EQ(streams->colors.size(), 6u);
    ASSERT_EQ(streams->uv2.size(), 6u);
    // Each submesh has three vertices: 0 to 2 take the first entry and 3 to 5 the second, so index
    // 0 is red and index 5 green.
    EXPECT_EQ(streams->colors[0], kRed);
    EXPECT_EQ(streams->colors[5], kGreen);
    EXPECT_EQ(streams->uv2[1], (engine::Vec4{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(streams->uv2[4], engine::Vec4{});
    EXPECT_EQ(streams->name, "Crate " + std::to_string(c.instanceId()));
    EXPECT_TRUE(crate->colors.empty() && crate->uv2.empty()) << "the source is never written";
    EXPECT_EQ(c.SubMeshCount(), 2);
}

TEST_F(StreamsRecolor, SharesStreamsByColourKeyInPlayAndNotOutsideIt) {
    VertexStreamsRecolorable& a = recolored(crate, {{"Lid", kRed, kShine}, {"Sides", kGreen, kShine}});
    VertexStreamsRecolorable& b = recolored(crate, {{"Top", kRed, kShine}, {"Walls", kGreen, kShine}});
    VertexStreamsRecolorable& c = recolored(crate, {{"Lid", kGreen, kShine}, {"Sides", kGreen, kShine}});
    EXPECT_EQ(a.vertexStreamsMesh, b.vertexStreamsMesh) << "labels are not part of the key";
    EXPECT_NE(c.vertexStreamsMesh, a.vertexStreamsMesh);
    // Three components leave two entries: a and b have equal colours and share one, while c
    // differs in its first colour and adds another.
    EXPECT_EQ(VertexStreamsRecolorable::recolorCache()->at(crate).size(), 2u);

    // The base fixture's destructor switches playing back on, so later tests are unaffected even
    // if a check below fails.
    engine::Application::setPlaying(false);
    VertexStreamsRecolorable& d = recolored(crate, {{"Lid", kRed, kShine}, {"Sides", kGreen, kShine}});
    EXPECT_NE(d.vertexStreamsMesh, a.vertexStreamsMesh);
    EXPECT_EQ(d.colorKey, a.colorKey);
    // The count is unchanged because d's mesh stays out of the cache, although its key is computed
    // as usual.
    EXPECT_EQ(VertexStreamsRecolorable::recolorCache()->at(crate).size(), 2u);
    EXPECT_EQ(d.vertexStreamsMesh->colors[0], kRed);
}

TEST_F(StreamsRecolor, AnEmptyListGetsADefaultEntryPerSubmesh) {
    VertexStreamsRecolorable& c = recolored(crate, {});
    ASSERT_EQ(c.colors.size(), 2u);
    // Each entry adds eight hex digits per colour: white gives FFFFFFFF, and 0.5 becomes 80
    // because 127.5 rounds up to 128.
    EXPECT_EQ(c.colorKey, "FFFFFFFF80808080FFFFFFFF80808080");
    EXPECT_EQ(c.vertexStreamsMesh->colors[3], engine::Color::white());
    EXPECT_EQ(c.vertexStreamsMesh->uv2[3], (engine::Vec4{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(StreamsRecolor, AShortListIsReportedAndItsMissingSubmeshesStayZero) {
    auto three = visualtest::meshOfSubmeshes(3, "Barrel");
    VertexStreamsRecolorable& c = recolored(three, {{"Hoops", kRed, kShine}});
    EXPECT_TRUE(log.contains("1 entries for 3 submeshes", engine::log::Level::error));
    EXPECT_EQ(c.vertexStreamsMesh->colors[0], kRed);
    // The single entry covers vertices 0 to 2; index 8 is the last vertex of the third submesh,
    // which has no entry.
    EXPECT_EQ(c.vertexStreamsMesh->colors[8], engine::Color{});
}

TEST_F(StreamsRecolor, WithoutAFilterItSkipsSilently) {
    // Built by hand because recolored() always adds and assigns a filter.
    engine::SceneObject& o = inactiveObject("Loose");
    auto& r = o.addComponent<engine::MeshRenderer>();
    auto& c = o.addComponent<VertexStreamsRecolorable>();
    c.renderer.reset(&r);
    o.setActive(true);
    EXPECT_FALSE(log.contains("", engine::log::Level::warning)) << "nothing is reported";
    EXPECT_EQ(c.vertexStreamsMesh, nullptr);
    EXPECT_EQ(r.additionalVertexStreams, nullptr);
    EXPECT_EQ(c.SubMeshCount(), 0);
}

}  // namespace
