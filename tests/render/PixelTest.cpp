// What the device draws, read back from the offscreen picture.

#include <filesystem>
#include <unistd.h>

#include "RenderFixture.h"
#include "engine/render/Batch2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Vec3;

/// Nearly the colour: each channel within a few steps of 0..255.
void expectColor(const Rgba& p, int r, int g, int b, int tolerance = 3) {
    // Alpha is not compared here; a test that cares about it checks it separately. Each message
    // prints the whole pixel, so one failing channel still shows the full colour.
    EXPECT_NEAR(p.r, r, tolerance) << p;
    EXPECT_NEAR(p.g, g, tolerance) << p;
    EXPECT_NEAR(p.b, b, tolerance) << p;
}

/// The sky a base camera clears to.
void expectBackground(const Rgba& p) { EXPECT_TRUE(looksLikeSky(p)) << p; }

TEST_F(PixelTest, UnlitCubeInFrontOfTheCameraFillsTheCentreWithItsColour) {
    addCamera(runtime, Vec3{0, 0, -3});
    addCube(Vec3{0, 0, 0}, material("Unlit", Color::red()));
    draw();
    expectColor(centre(), 255, 0, 0);
    expectBackground(pixel(2, 2));
    EXPECT_EQ(centre().a, 255);
}

TEST_F(PixelTest, OverlayCameraInTheStackDrawsOverTheBaseCameraWithoutClearingIt) {
    engine::Camera& base = addCamera(runtime, Vec3{0, 0, -3}, "Base");
    // The cameras stand 20 m apart, each facing its own cube, so neither sees the other's and each
    // colour in the picture can be traced to one camera.
    engine::Camera& overlay = addCamera(runtime, Vec3{20, 0, -3}, "Overlay");
    addCube(Vec3{0, 0, 0}, material("Unlit", Color::red()), 3.0f);    // fills the base view
    addCube(Vec3{20, 0, 0}, material("Unlit", Color::green()), 0.5f);  // small, in the overlay view only
    stackOverlay(base, overlay);
    draw();
    expectColor(centre(), 0, 255, 0);
    // Right of the small green cube the overlay camera sees nothing. Red here means it left the
    // base picture alone; a clear would have painted over it.
    expectColor(pixel(kWidth / 2 + 40, kHeight / 2), 255, 0, 0);  // the base picture stays around it

    // Out of the stack, an overlay camera draws nothing.
    base.getComponent<engine::CameraData>()->cameraStack.clear();
    draw();
    expectColor(centre(), 255, 0, 0);
}

TEST_F(PixelTest, BaseCamerasDrawInDepthOrderAndADisabledOneDrawsNothing) {
    engine::Camera& red = addCamera(runtime, Vec3{0, 0, -3}, "Red");
    engine::Camera& green = addCamera(runtime, Vec3{20, 0, -3}, "Green");
    addCube(Vec3{0, 0, 0}, material("Unlit", Color::red()));
    addCube(Vec3{20, 0, 0}, material("Unlit", Color::green()));
    // Red was created first, so drawing in creation order would leave green on top. Only the depth
    // can bring red to the front.
    red.depth = 1;  // drawn last, over the other's picture
    draw();
    expectColor(centre(), 255, 0, 0);

    red.setEnabled(false);
    draw();
    expectColor(centre(), 0, 255, 0);

    green.setEnabled(false);
    draw();  // no camera, no sky: the dark blue-grey of an empty frame
    EXPECT_LT(brightness(centre()), 150) << centre();
    // More blue than red tells the empty frame from a black or neutral grey one.
    EXPECT_GT(centre().b, centre().r) << centre();
}

TEST_F(PixelTest, LitCubeIsBrighterOnTheFaceTurnedToTheLight) {
    addCamera(runtime, Vec3{0, 0, -3});
    engine::SceneObject& cube = addCube(Vec3{0, 0, 0}, material("Lit", Color::white()));
    cube.transform().setRotation(engine::Quat::fromEuler(0, 45, 0));  // one face left, one right
    addLight(runtime, Vec3{1, 0, 0});                                   // shines on the left face
    draw();
    // The cube's vertical edge faces the camera at the centre column, so 12 pixels to either side
    // lands on one face each.
    const Rgba lit = pixel(kWidth / 2 - 12, kHeight / 2);
    const Rgba unlit = pixel(kWidth / 2 + 12, kHeight / 2);
    EXPECT_GT(brightness(lit), brightness(unlit) + 200) << lit << " vs " << unlit;
    // The light travels along +x and this face's normal leans the same way, so it gets no direct
    // light. What remains is 0.2 × 255 = 51 in each channel.
    expectColor(unlit, 51, 51, 51, 4);  // ambient 0.2 only
}

TEST_F(PixelTest, VertexColorCubeShowsItsVertexColours) {
    // The cube's faces in Primitives order: +X, -X, +Y, -Y, +Z, -Z, four vertices each.
    auto mesh = engine::Primitives::mesh(engine::PrimitiveType::Cube)->copy();
    // Entry 5, green, is the -Z face the camera at z = -3 looks at, and entry 0, blue, is the +X
    // face that the turn below brings into view.
    const Color faces[6] = {Color::blue(), Color::red(), Color::white(), Color::white(), Color::white(), Color::green()};
    mesh->colors.clear();
    // Four entries for each face give 24 colours, one for each vertex, in the same order as the
    // vertices.
    for (const Color& c : faces) mesh->colors.insert(mesh->colors.end(), 4, c);
    // The upload comes after the edits, so that the device draws the new colours.
    mesh->upload();

    addCamera(runtime, Vec3{0, 0, -3});
    // Shines along +z, straight onto the face turned to the camera.
    addLight(runtime, Vec3{0, 0, 1});
    engine::SceneObject& cube = addCube(Vec3{0, 0, 0}, material("VertexColor", Color::white()));
    cube.getComponent<engine::MeshFilter>()->setSharedMesh(mesh);
    draw();
    const Rgba front = centre();
    EXPECT_GT(front.g, 200) << front;
    EXPECT_LT(front.r, 100) << front;
    EXPECT_LT(front.b, 100) << front;

    cube.transform().setRotation(engine::Quat::fromEuler(0, 45, 0));  // -Z face to the left, +X to the right
    draw();
    const Rgba left = pixel(kWidth / 2 - 12, kHeight / 2);
    const Rgba right = pixel(kWidth / 2 + 12, kHeight / 2);
    // Both faces are now turned 45° from the light, so channels are compared with each other
    // instead of with fixed values; the hue shows however bright the face is.
    EXPECT_GT(left.g, left.r + 100) << left;
    EXPECT_GT(right.b, right.g + 100) << right;
}

TEST_F(PixelTest, AdditionalVertexStreamsRecolourTheMeshTheyLieOver) {
    addCamera(runtime, Vec3{0, 0, -3});
    engine::SceneObject& plain = addCube(Vec3{-1, 0, 0}, material("Unlit", Color::white()), 0.8f);
    engine::SceneObject& recoloured = addCube(Vec3{1, 0, 0}, material("Unlit", Color::white()), 0.8f);
    auto streams = engine::Primitives::mesh(engine::PrimitiveType::Cube)->copy();
    // One colour for every vertex of the mesh it lies over. On a white unlit material the vertex
    // colour shows as it is, and 0.5 comes out as 128.
    streams->colors.assign(streams->vertices.size(), Color{0, 0.5f, 1, 1});
    streams->upload();
    // Set on this renderer alone. Its mesh filter is left as it was, so the other cube must stay
    // white.
    recoloured.getComponent<engine::MeshRenderer>()->additionalVertexStreams = streams;
    (void)plain;
    draw();
    expectColor(pixel(kWidth / 2 - 41, kHeight / 2), 255, 255, 255);  // the shared cube keeps its colours
    expectColor(pixel(kWidth / 2 + 41, kHeight / 2), 0, 128, 255);
}

TEST_F(PixelTest, BothNamesOfTheBaseColourChangeWhatDraws) {
    addCamera(runtime, Vec3{0, 0, -3});
    auto mat = material("Unlit", Color::white());
    addCube(Vec3{0, 0, 0}, mat);
    // The material is changed after the cube was given it, so the draw has to read its colour anew
    // and not keep the one it had at creation.
    mat->setColor("_Color", Color::blue());
    draw();
    expectColor(centre(), 0, 0, 255);
    // Set over the blue written under the other name. Were the two stored apart, one of these two
    // changes would not show.
    mat->setColor("_BaseColor", Color::yellow());
    draw();
    expectColor(centre(), 255, 255, 0);
}

TEST_F(PixelTest, DrawCallsGrowWithMeshMaterialPairsNotWithRenderers) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -30});
    auto a = material("Lit", Color::white());
    auto b = material("Lit", Color::grey());
    auto sphere = [&](const Vec3& p) {
        engine::SceneObject& o = engine::Primitives::create(engine::PrimitiveType::Sphere);
        o.transform().setPosition(p);
        // The spheres share material a with the first cubes, so it is the mesh alone that makes
        // them a group of their own.
        o.getComponent<engine::MeshRenderer>()->setMaterial(a);
    };
    // Ten to a row, 1 m apart: i = 37 gives x = 7 - 5 = 2 and y = 3 - 5 = -2. The 90 objects span
    // x from -5 to 4 and y from -5 to 3, all in view from 30 m away.
    auto grid = [](int i) { return Vec3{static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0}; };
    for (int i = 0; i < 30; ++i) addCube(grid(i), a, 0.5f);
    for (int i = 30; i < 60; ++i) addCube(grid(i), b, 0.5f);
    for (int i = 60; i < 90; ++i) sphere(grid(i));
    draw();
    EXPECT_EQ(system->stats().visible, 90);
    // One call for each pair: cube with a, cube with b, sphere with a.
    EXPECT_EQ(system->stats().drawCalls, 3);
    const int sphereTriangles = static_cast<int>(engine::Primitives::mesh(engine::PrimitiveType::Sphere)->triangles(0).size() / 3);
    // Triangles are counted for each instance, not once for each mesh: 60 cubes of 12 make 720,
    // plus those of the 30 spheres.
    EXPECT_EQ(system->stats().triangles, 60 * 12 + 30 * sphereTriangles);

    // These repeat an existing pair, cube with b, 2 m behind the first row of cubes. They add 30
    // instances, 120 in all, but no draw call.
    for (int i = 0; i < 30; ++i) addCube(grid(i) + Vec3{0, 0, 2}, b, 0.5f);
    draw();
    EXPECT_EQ(system->stats().drawCalls, 3);
    const engine::DrawList& list = system->buildDrawList(camera);
    ASSERT_EQ(list.groups.size(), 3u);
    EXPECT_EQ(list.instances.size(), 120u);
}

TEST_F(PixelTest, SpriteShowsItsTintOverWhatIsBehindIt) {
    addCamera(runtime, Vec3{0, 0, -3});
    addCube(Vec3{0, 0, 3}, material("Unlit", Color::red()), 4.0f);  // its front face 1 m behind the sprite
    engine::SceneObject& o = runtime.createObject("Sprite");
    auto& sprite = o.addComponent<engine::SpriteRenderer>();
    sprite.color = Color{0, 0, 1, 0.5f};  // half see-through blue
    draw();
    // Half of blue over half of red gives about 128 in both channels. This holds only if the cube
    // is drawn before the sprite; otherwise the sprite would blend with the sky.
    expectColor(centre(), 128, 0, 128, 4);
    expectColor(pixel(kWidth / 2 + 40, kHeight / 2), 255, 0, 0);  // outside the 1 m square
}

/// A screen layer drawing one flat rectangle.
class Panel : public engine::ScreenLayer {
public:
    Panel(int order, engine::Rect rect, Color color) : order_(order), rect_(rect), color_(color) {}
    // Layers with a higher order are drawn later and so lie on top.
    int screenOrder() const override { return order_; }
    void drawScreen(engine::Batch2D& batch) override { batch.addQuad(rect_, color_); }

private:
    int order_;
    engine::Rect rect_;
    Color color_;
};

TEST_F(PixelTest, ScreenLayersDrawOverTheWorldInScreenOrder) {
    addCamera(runtime, Vec3{0, 0, -3});
    addCube(Vec3{0, 0, 0}, material("Unlit", Color::red()), 3.0f);
    Panel top(10, engine::Rect{70, 50, 20, 20}, Color::green());
    Panel below(0, engine::Rect{0, 0, 80, 60}, Color::blue());  // the bottom-left quarter and the centre
    // Added against their screen order, the higher one first, so the order of adding and the order
    // of drawing differ.
    system->addScreenLayer(top);
    system->addScreenLayer(below);
    draw();
    expectColor(centre(), 0, 255, 0);
    expectColor(pixel(10, 10), 0, 0, 255);
    expectColor(pixel(kWidth - 10, kHeight - 10), 255, 0, 0);
    // Both layers are locals of this test, so they must be taken out of the system before they go
    // out of scope. The checks above are non-fatal, so this is reached even when one fails.
    system->removeScreenLayer(top);
    system->removeScreenLayer(below);
}

TEST_F(PixelTest, ScreenshotHoldsThePictureDrawn) {
    addCamera(runtime, Vec3{0, 0, -3});
    addCube(Vec3{1, 0, 0}, material("Unlit", Color::red()));  // off centre, so a flipped file would show
    draw();
    const auto file = std::filesystem::temp_directory_path() / ("tarvex-render-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(device->saveScreenshot(file));
    auto loaded = engine::Texture::loadPng(file);
    // Removed before the checks on the loaded picture, so a failure there leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->width(), kWidth);
    ASSERT_EQ(loaded->height(), kHeight);
    // Compares every byte, so the order of the rows and the alpha channel must survive the trip
    // through the file too.
    EXPECT_EQ(loaded->pixels(), device->readPixels());
}

}  // namespace
}  // namespace rendertest
