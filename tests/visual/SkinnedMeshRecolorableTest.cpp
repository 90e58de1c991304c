// Skinned recolouring: the shared cache, fitting the colour list, the two streams, run-time
// recolouring and the edit-time path.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestMeshes.h"
#include "VisualTest.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/visual/SkinnedMeshRecolorable.h"

namespace {

using Orbin::Runtime::MeshUtility::SkinnedMeshRecolorable;
using Colors = SkinnedMeshRecolorable::Colors;

// Checks how a component turns a source mesh and a list of colour pairs into a recoloured copy and
// shows it on a skinned renderer. In play, copies live in a static cache, filed by source mesh and
// then by a key of the colours, so equal lists share one mesh. A base recolour moves the caller to
// another mesh, while a specular recolour writes into the shared one. Outside play each component
// builds its own copy. Tests make components through one helper, whose activation triggers the
// recolouring.
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kGlossy{0.9f, 0.9f, 0.9f, 1};

engine::Vec4 asVec4(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

class SkinnedRecolor : public visualtest::VisualTest {
protected:
    /// A skinned renderer showing `mesh` with a recolouring component, brought to life.
    SkinnedMeshRecolorable& recolored(const std::shared_ptr<engine::Mesh>& mesh, std::vector<Colors> colors) {
        // The object stays inactive until the renderer, source mesh and colours are set, because
        // activation builds the copy from them at once. Whatever has to differ for the build, such
        // as the play state, must be set before this helper is called.
        engine::SceneObject& o = inactiveObject("Enemy");
        auto& r = o.addComponent<engine::SkinnedMeshRenderer>();
        r.sharedMesh = mesh;
        auto& c = o.addComponent<SkinnedMeshRecolorable>();
        c.renderer.reset(&r);
        c.originMesh = mesh;
        c.colors = std::move(colors);
        o.setActive(true);
        return c;
    }

    // The cache is static and filed by source mesh, so a new mesh per test keeps entries of
    // earlier tests out of the counts.
    std::shared_ptr<engine::Mesh> body = visualtest::meshOfSubmeshes(3, "Body");  ///< a fresh source per test
};

TEST_F(SkinnedRecolor, EqualColourListsShareOneCopyAndADifferentColourGetsItsOwn) {
    SkinnedMeshRecolorable& a = recolored(body, {{kRed, kGlossy}, {kGreen, kGlossy}, {kBlue, kGlossy}});
    SkinnedMeshRecolorable& b = recolored(body, {{kRed, kGlossy}, {kGreen, kGlossy}, {kBlue, kGlossy}});
    SkinnedMeshRecolorable& c = recolored(body, {{kRed, kGlossy}, {kGreen, kGlossy}, {kRed, kGlossy}});

    ASSERT_TRUE(a.Instantiated());
    ASSERT_NE(a.colorMesh, nullptr);
    EXPECT_EQ(a.colorMesh, b.colorMesh);
    EXPECT_NE(c.colorMesh, a.colorMesh);
    EXPECT_NE(a.colorMesh, body);
    EXPECT_EQ(a.renderer->sharedMesh, a.colorMesh);
    EXPECT_EQ(b.renderer->sharedMesh, a.colorMesh);
    EXPECT_EQ(c.renderer->sharedMesh, c.colorMesh);

    // A copy is named after the source and the instance id of the component that built it. Here a
    // built the shared mesh and b only found it, so the name carries the id of a.
    EXPECT_EQ(a.colorMesh->name, "Body " + std::to_string(a.instanceId()));
    EXPECT_EQ(c.colorMesh->name, "Body " + std::to_string(c.instanceId()));
    EXPECT_EQ(a.colorMesh->submeshes, body->submeshes);
    EXPECT_EQ(a.colorMesh->vertices, body->vertices);
    EXPECT_TRUE(body->colors.empty()) << "the source mesh is never written";

    const auto* cache = SkinnedMeshRecolorable::recolorCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->count(body), 1u);
    // Three components but two different lists, hence two entries under the one source mesh.
    EXPECT_EQ(cache->at(body).size(), 2u);
    EXPECT_EQ(cache->at(body).at(a.colorKey), a.colorMesh);
}

TEST_F(SkinnedRecolor, WritesBaseColoursToVertexColoursAndSpecularToSet2) {
    SkinnedMeshRecolorable& c = recolored(body, {{kRed, kGlossy}, {kGreen, engine::Color::clear()}, {kBlue, kRed}});
    const engine::Mesh& m = *c.colorMesh;
    ASSERT_EQ(m.colors.size(), 9u);
    ASSERT_EQ(m.uv2.size(), 9u);
    // Submesh s owns the vertices 3s to 3s + 2, so the offsets 0, 3 and 6 read the same corner of
    // each triangle.
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(m.colors[v], kRed);
        EXPECT_EQ(m.colors[3 + v], kGreen);
        EXPECT_EQ(m.colors[6 + v], kBlue);
        EXPECT_EQ(m.uv2[v], asVec4(kGlossy));
        EXPECT_EQ(m.uv2[3 + v], engine::Vec4{});
        EXPECT_EQ(m.uv2[6 + v], asVec4(kRed));
    }
    EXPECT_EQ(c.subMeshVerticies, (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}));
    EXPECT_EQ(c.SubMeshCount(), 3);
}

TEST_F(SkinnedRecolor, AVertexOfSeveralSubmeshesTakesTheLastAndAnUnusedOneStaysZero) {
    // Vertex 2 is in lists 0 and 2, vertex 3 in lists 1 and 2, and vertex 7 in none. Submeshes are
    // written in order, so blue from the last list replaces red on vertex 2 and green on vertex 3.
    auto shared = visualtest::meshWith(8, {{0, 1, 2}, {3, 4, 5}, {2, 6, 3}});
    SkinnedMeshRecolorable& c = recolored(shared, {{kRed, kRed}, {kGreen, kGreen}, {kBlue, kGlossy}});
    const engine::Mesh& m = *c.colorMesh;
    EXPECT_EQ(m.colors[2], kBlue) << "shared by submeshes 0 and 2";
    EXPECT_EQ(m.uv2[2], asVec4(kGlossy));
    EXPECT_EQ(m.colors[3], kBlue) << "shared by submeshes 1 and 2";
    EXPECT_EQ(m.colors[0], kRed);
    EXPECT_EQ(m.colors[7], engine::Color{}) << "no submesh uses vertex 7";
    EXPECT_EQ(m.uv2[7], engine::Vec4{});
}

TEST_F(SkinnedRecolor, FitsTheColourListToTheSubmeshesButKeysTheAuthoredList) {
    const Colors red{kRed, kGlossy};
    const Colors green{kGreen, kGlossy};
    const Colors blue{kBlue, kGlossy};
    const Colors def{};
    struct Case {
        const char* label;
        int submeshes;
        std::vector<Colors> authored;
        std::vector<Colors> fitted;
    };
    // A short list is filled up with its last entry, an empty one with default pairs, and a long
    // one is cut to the submesh count.
    const std::vector<Case> cases{
        {"empty on 3", 3, {}, {def, def, def}},
        {"2 on 4: the last repeats", 4, {red, green}, {red, green, green, green}},
        {"5 on 3: the first 3", 3, {red, green, blue, red, green}, {red, green, blue}},
        {"exactly 3", 3, {blue, red, green}, {blue, red, green}},
    };
    for (const auto& k : cases) {
        auto mesh = visualtest::meshOfSubmeshes(k.submeshes);
        SkinnedMeshRecolorable& c = recolored(mesh, k.authored);
        ASSERT_EQ(c.colors.size(), k.fitted.size()) << k.label;
        for (std::size_t i = 0; i < k.fitted.size(); ++i) {
            EXPECT_EQ(c.colors[i].baseColor, k.fitted[i].baseColor) << k.label << " entry " << i;
            EXPECT_EQ(c.colors[i].specularColor, k.fitted[i].specularColor) << k.label << " entry " << i;
        }
        // The key comes from the list as authored, before fitting: two colours on four submeshes
        // are filed under the key of two entries, not of four.
        EXPECT_EQ(c.colorKey, Orbin::Runtime::MeshUtility::MeshRecolor::colorKey(k.authored)) << k.label;
        // The last vertex belongs to the last submesh, so it shows the last fitted entry. With two
        // colours on four submeshes that is vertex 11, which is green.
        EXPECT_EQ(c.colorMesh->colors.back(), k.fitted.back().baseColor) << k.label;
    }
}

TEST_F(SkinnedRecolor, SpecularRecolourReachesEveryComponentSharingTheMesh) {
    // One authored pair is stretched over the three submeshes, which is why indices 1 and 2 can be
    // recoloured in these tests.
    SkinnedMeshRecolorable& a = recolored(body, {{kRed, kGlossy}});
    SkinnedMeshRecolorable& b = recolored(body, {{kRed, kGlossy}});
    ASSERT_EQ(a.colorMesh, b.colorMesh);
    const std::string keyBefore = a.colorKey;
    const std::uint64_t versionBefore = a.colorMesh->version();

    a.RuntimeRecolorSpecular(1, kBlue);

    EXPECT_EQ(a.colorMesh, b.colorMesh);
    // Vertex 4 lies in submesh 1 (vertices 3 to 5) and changes; vertex 1 lies in submesh 0 and
    // keeps its value. Reading through b shows that the write went into the shared mesh.
    EXPECT_EQ(b.renderer->sharedMesh->uv2[4], asVec4(kBlue));
    EXPECT_EQ(b.renderer->sharedMesh->uv2[1], asVec4(kGlossy));
    EXPECT_GT(a.colorMesh->version(), versionBefore) << "uploaded again";
    EXPECT_EQ(a.colorKey, keyBefore);
    EXPECT_EQ(SkinnedMeshRecolorable::recolorCache()->at(body).at(keyBefore), a.colorMesh) << "filed under the old key";
    EXPECT_EQ(b.colors[1].specularColor, kGlossy) << "only the caller's list changes";
}

TEST_F(SkinnedRecolor, BaseRecolourMovesToTheMeshOfTheNewKey) {
    SkinnedMeshRecolorable& a = recolored(body, {{kRed, kGlossy}});
    SkinnedMeshRecolorable& b = recolored(body, {{kRed, kGlossy}});
    // Keeps a handle on the first mesh, so that it can be compared after a has moved on and
    // checked for unchanged colours.
    const std::shared_ptr<engine::Mesh> sharedBefore = a.colorMesh;

    a.RuntimeRecolorBase(2, kGreen);

    EXPECT_NE(a.colorMesh, sharedBefore);
    EXPECT_EQ(a.renderer->sharedMesh, a.colorMesh);
    EXPECT_EQ(b.colorMesh, sharedBefore) << "the other component keeps its mesh";
    // Vertex 7 belongs to submesh 2 (vertices 6 to 8), the one recoloured; vertex 0 belongs to
    // submesh 0 and stays red.
    EXPECT_EQ(a.colorMesh->colors[7], kGreen);
    EXPECT_EQ(a.colorMesh->colors[0], kRed);
    EXPECT_EQ(sharedBefore->colors[7], kRed);
    EXPECT_EQ(a.colorMesh->name, "Body " + std::to_string(a.instanceId()));

    // After this call b has the same list as a, hence the same key, and takes the mesh that a
    // built instead of making a third.
    b.RuntimeRecolorBase(2, kGreen);
    EXPECT_EQ(b.colorMesh, a.colorMesh) << "the same colours find the cached mesh";
}

TEST_F(SkinnedRecolor, RecolourWithoutARendererOrOutsideTheListChangesNothing) {
    SkinnedMeshRecolorable& c = recolored(body, {{kRed, kGlossy}});
    const auto mesh = c.colorMesh;
    // The fitted list has indices 0 to 2, so 3 and -1 fall just outside at either end. Each call
    // logs one error and leaves the mesh alone.
    c.RuntimeRecolorBase(3, kGreen);
    c.RuntimeRecolorSpecular(-1, kGreen);
    EXPECT_EQ(log.count(engine::log::Level::error), 2);
    EXPECT_EQ(c.colorMesh, mesh);

    // The frame lets the destruction take effect, so the component's reference no longer finds a
    // renderer.
    runtime.destroy(*c.renderer);
    frame();
    // Index 0 is valid, so the missing renderer alone stops this call, and it does so before the
    // colour list is touched.
    c.RuntimeRecolorBase(0, kGreen);
    EXPECT_EQ(c.colors[0].baseColor, kRed);
    EXPECT_EQ(c.colorMesh, mesh);
}

TEST_F(SkinnedRecolor, WithoutASourceMeshItWarnsAndWithoutARendererItSkipsSilently) {
    engine::SceneObject& o = inactiveObject("NoMesh");
    auto& r = o.addComponent<engine::SkinnedMeshRenderer>();
    auto& noMesh = o.addComponent<SkinnedMeshRecolorable>();
    noMesh.renderer.reset(&r);
    o.setActive(true);
    EXPECT_TRUE(log.contains("No mesh selected", engine::log::Level::warning));
    EXPECT_FALSE(noMesh.Instantiated());
    EXPECT_EQ(r.sharedMesh, nullptr);

    // Drops the warning of the first component, so the check below sees only what the second one
    // logs.
    log.clear();
    engine::SceneObject& p = inactiveObject("NoRenderer");
    auto& noRenderer = p.addComponent<SkinnedMeshRecolorable>();
    noRenderer.originMesh = body;
    p.setActive(true);
    EXPECT_FALSE(log.contains("", engine::log::Level::warning)) << "nothing is reported";
    EXPECT_FALSE(noRenderer.Instantiated());
    EXPECT_EQ(noRenderer.colorMesh, nullptr);
}

TEST_F(SkinnedRecolor, OutsidePlayEveryComponentGetsItsOwnCopyAndTheCacheIsLeftAlone) {
    // Must come before the components are made, since activation picks between the cache and a
    // private copy.
    engine::Application::setPlaying(false);
    SkinnedMeshRecolorable& a = recolored(body, {{kRed, kGlossy}});
    SkinnedMeshRecolorable& b = recolored(body, {{kRed, kGlossy}});

    ASSERT_TRUE(a.Instantiated());
    EXPECT_NE(a.colorMesh, b.colorMesh);
    EXPECT_EQ(a.colorMesh->name, "Body " + std::to_string(a.instanceId()));
    EXPECT_EQ(b.colorMesh->name, "Body " + std::to_string(b.instanceId()));
    EXPECT_EQ(a.colorMesh->colors[4], kRed);
    const auto* cache = SkinnedMeshRecolorable::recolorCache();
    // Both outcomes are valid: the cache may not exist yet, or earlier tests in the same process
    // may have created it for other meshes.
    EXPECT_TRUE(cache == nullptr || cache->count(body) == 0);
}

}  // namespace
