// The colour key that files recoloured meshes in the cache, and the per-submesh vertex lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMeshes.h"
#include "src/visual/MeshRecolor.h"
#include "src/visual/SkinnedMeshRecolorable.h"
#include "src/visual/VertexStreamsColors.h"

namespace {

using Orbin::Runtime::MeshUtility::SkinnedMeshColors;
using Orbin::Runtime::MeshUtility::SkinnedMeshRecolorable;
using Orbin::Runtime::MeshUtility::VertexStreamsColors;
namespace MeshRecolor = Orbin::Runtime::MeshUtility::MeshRecolor;

// One row of the key table: the colour list handed to colorKey and the exact string it must
// return, with the label printed on failure to tell which row broke.
struct KeyCase {
    const char* label;
    std::vector<SkinnedMeshColors> colors;
    std::string key;
};

// Each channel is scaled to 255, rounded and written as two hex digits, so an entry takes sixteen
// characters and entries join without a separator. Halves go to the even neighbour: 2.5 gives 02
// but 3.5 gives 04, and 0.5 is 127.5, hence 80.
TEST(ColorKey, IsEachEntrysBaseThenSpecularAsRrggbbaa) {
    const engine::Color red{1, 0, 0, 1};
    const std::vector<KeyCase> cases{
        {"empty list", {}, ""},
        {"one default entry", {SkinnedMeshColors{}}, "FFFFFFFF80808080"},
        {"base red, specular clear", {{red, engine::Color::clear()}}, "FF0000FF00000000"},
        {"halves round to even", {{{2.5f / 255, 3.5f / 255, 0.5f, 1}, {254.5f / 255, 1.5f / 255, 0, 0}}}, "020480FFFE020000"},
        {"out of range clamps", {{{1.5f, -0.25f, 1, 1}, {0, 0, 0, 2}}}, "FF00FFFF000000FF"},
        {"entries in order", {{red, red}, SkinnedMeshColors{}}, "FF0000FFFF0000FFFFFFFFFF80808080"},
    };
    for (const auto& c : cases) EXPECT_EQ(MeshRecolor::colorKey(c.colors), c.key) << c.label;
}

TEST(ColorKey, ColoursThatRoundAlikeShareAKeyAndLabelsDoNotCount) {
    const std::vector<SkinnedMeshColors> a{{{0.2f, 0.4f, 0.6f, 1}, {0, 0, 0, 0}}};
    // 0.2001 scales to 51.03 and 0.3999 to 101.97, which round to the same 51 and 102 as in the
    // first list; an alpha of 0.0004 rounds to 0.
    const std::vector<SkinnedMeshColors> b{{{0.2001f, 0.3999f, 0.6f, 1}, {0, 0, 0, 0.0004f}}};
    EXPECT_EQ(MeshRecolor::colorKey(a), MeshRecolor::colorKey(b));

    std::vector<VertexStreamsColors> labelled{{"Skin", engine::Color::white(), {0.5f, 0.5f, 0.5f, 0.5f}}};
    std::vector<VertexStreamsColors> other = labelled;
    other[0].name = "Shirt";
    EXPECT_EQ(MeshRecolor::colorKey(labelled), "FFFFFFFF80808080");
    EXPECT_EQ(MeshRecolor::colorKey(other), MeshRecolor::colorKey(labelled));
}

// Duplicates are dropped within a submesh only: vertex 3 is used by the first two and stays in
// both lists. The submesh without indices keeps an empty list, so list positions still match
// submesh numbers.
TEST(OneVertexArrPerSubmesh, ListsEachSubmeshsVerticesOnceInFirstUseOrder) {
    auto mesh = visualtest::meshWith(6, {{2, 0, 1, 1, 0, 3}, {5, 4, 3}, {}});
    const auto unsorted = SkinnedMeshRecolorable::OneVertexArrPerSubmesh(*mesh, false);
    EXPECT_EQ(unsorted, (std::vector<std::vector<int>>{{2, 0, 1, 3}, {5, 4, 3}, {}}));
    const auto sorted = SkinnedMeshRecolorable::OneVertexArrPerSubmesh(*mesh, true);
    EXPECT_EQ(sorted, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {3, 4, 5}, {}}));
}

}  // namespace
