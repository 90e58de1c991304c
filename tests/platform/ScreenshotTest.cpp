// Pictures from the window backend drawn offscreen: the --screenshot run and F12.

#include <SDL.h>
#include <stb_image.h>

#include <fstream>
#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "GlAvailable.h"
#include "tests/support/ScratchFolder.h"
#include "engine/math/Quat.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Runtime.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  ///< rows top first, as the file stores them

    // Red, green and blue of one pixel, alpha left out. In a picture 320 wide, (160, 120) starts
    // at byte (120 * 320 + 160) * 4 = 154240. The place must lie inside the picture, as nothing is
    // checked here.
    std::tuple<int, int, int> at(int x, int yFromTop) const {
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Picture readPng(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    // The last argument asks for four channels whatever the file stores, which is what the size
    // below and the step of 4 in at() count on.
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
    // A file that cannot be loaded gives a picture without pixels, so callers check the size
    // before they call at().
    if (!data) return p;
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

class ScreenshotTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        // Skipping returns from SetUp and the test body does not run, but TearDown still does;
        // resetting the empty backend there does nothing.
        SKIP_WITHOUT_GL();
        engine::SdlBackend::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        o.fixedStep = true;
        o.dataDir = data.path() / "data";
        backend = std::make_unique<engine::SdlBackend>(runtime, o);
        ASSERT_TRUE(backend->isOpen()) << backend->error();

        engine::SceneObject& camera = runtime.createObject("Camera");
        camera.addComponent<engine::Camera>();
        camera.transform().setPosition({0, 0, -3});
        engine::SceneObject& sun = runtime.createObject("Sun");
        sun.addComponent<engine::Light>();
        sun.transform().setRotation(engine::Quat::fromEuler(50, 30, 0));
        engine::SceneObject& cube = engine::Primitives::create(engine::PrimitiveType::Cube);
        // Turned about two axes so that the camera sees several faces at different angles to the
        // light; the count of colours relies on it.
        cube.transform().setRotation(engine::Quat::fromEuler(30, 45, 0));
    }
    void TearDown() override { backend.reset(); }

    testsupport::ScratchFolder data{"screenshot"};  ///< pictures
    engine::Runtime runtime;                      ///< camera, light, cube
    std::unique_ptr<engine::SdlBackend> backend;  ///< offscreen
};

TEST_F(ScreenshotTest, TheLastFrameOfARunIsWrittenAsAPictureOfTheCube) {
    const auto file = data.path() / "cube.png";
    backend->run(2);
    // The request comes before the step because the frame drawn by that step is the one saved.
    backend->requestScreenshot(file);
    backend->step();
    ASSERT_EQ(backend->screenshotsSaved(), 1);

    const Picture p = readPng(file);
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    // The cube fills the middle of the view; the corners show the background.
    EXPECT_NE(p.at(kWidth / 2, kHeight / 2), p.at(0, 0));
    // Every eighth pixel both ways gives 40 * 30 = 1200 samples; three colours mean the background
    // and at least two shades of the cube.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < kHeight; y += 8) {
        for (int x = 0; x < kWidth; x += 8) colours.insert(p.at(x, y));
    }
    EXPECT_GE(colours.size(), 3u) << "a lit cube shows faces of different brightness";
}

TEST_F(ScreenshotTest, F12SavesNumberedScreenshotsInTheDataFolderWithoutOverwriting) {
    // The stream below does not create folders, so the data folder has to exist before the earlier
    // picture is put there.
    std::filesystem::create_directories(data.path() / "data");
    { std::ofstream(data.path() / "data" / "screenshot-1.png") << "an earlier one"; }
    for (int i = 0; i < 2; ++i) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_F12;
        SDL_PushEvent(&e);
        // One step for each press, so the two presses fall into different frames and each saves
        // its own picture.
        backend->step();
    }
    EXPECT_EQ(backend->screenshotsSaved(), 2);
    // Still the 14 characters of "an earlier one": number 1 was taken, so the new pictures became
    // 2 and 3.
    EXPECT_EQ(std::filesystem::file_size(data.path() / "data" / "screenshot-1.png"), 14u);
    EXPECT_EQ(readPng(data.path() / "data" / "screenshot-2.png").width, kWidth);
    EXPECT_EQ(readPng(data.path() / "data" / "screenshot-3.png").width, kWidth);
}

}  // namespace
