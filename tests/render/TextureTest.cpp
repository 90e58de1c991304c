// PNG pictures in and out, and sprites' pictures from content.

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace rendertest {
namespace {

// The process id keeps test runs going on side by side out of each other's files. Within one
// process the same name gives the same path, so a test can call this again to reach its file.
std::filesystem::path tempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tarvex-render-" + std::to_string(::getpid()) + "-" + name);
}

TEST(Texture, PngRoundTripKeepsPixelsAndRowOrder) {
    // 2 x 3, bottom row red, top row blue: a flipped file would swap them.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            // The middle row's alpha of 128 makes the exact comparison below notice alpha that was
            // dropped or multiplied into the colour: 0, 255, 0, 128 would come back as 0, 128, 0,
            // 128.
            const std::uint8_t row[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}};
            rgba.insert(rgba.end(), row[y], row[y] + 4);
        }
    }
    const auto file = tempFile("round.png");
    ASSERT_TRUE(engine::writePng(file, 2, 3, rgba));
    auto t = engine::Texture::loadPng(file);
    // Removed before the checks, so a failed load leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 3);
    EXPECT_EQ(t->pixels(), rgba);
}

TEST(Texture, FailuresAreLoggedAndLeaveNothingHalfDone) {
    engine::log::Capture log;
    // A 4 x 4 RGBA picture needs 4 * 4 * 4 = 64 bytes; 10 must be refused before a file appears.
    EXPECT_FALSE(engine::writePng(tempFile("short.png"), 4, 4, std::vector<std::uint8_t>(10)));
    EXPECT_FALSE(std::filesystem::exists(tempFile("short.png")));
    EXPECT_FALSE(engine::Texture::loadPng(tempFile("missing.png")));
    EXPECT_TRUE(log.contains("missing.png", engine::log::Level::error));

    engine::Texture t(1, 1, {1, 2, 3, 4});
    const auto version = t.version();
    // 2 x 2 needs 16 bytes and gets 3, so neither the size nor the version may move.
    t.setPixels(2, 2, std::vector<std::uint8_t>(3));
    EXPECT_EQ(t.width(), 1);
    EXPECT_EQ(t.version(), version) << "a bad picture changes nothing";
    EXPECT_EQ(engine::Texture::white()->pixels(), (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

TEST(Sprite, ImageComesFromTheContentRootAndABadOneDrawsWhite) {
    const auto root = tempFile("sprites");
    std::filesystem::create_directories(root / "textures");
    // 4 * 2 pixels of 4 bytes make the 32 bytes.
    ASSERT_TRUE(engine::writePng(root / "textures" / "dot.png", 4, 2, std::vector<std::uint8_t>(32, 200)));
    engine::Sprite::setContentRoot(root);

    engine::Sprite dot;
    dot.image = "textures/dot.png";
    // At 2 pixels per unit the 4 x 2 picture measures 2 x 1 world units.
    dot.pixelsPerUnit = 2;
    EXPECT_EQ(dot.texture()->width(), 4);
    EXPECT_FLOAT_EQ(dot.worldWidth(), 2.0f);
    EXPECT_FLOAT_EQ(dot.worldHeight(), 1.0f);

    engine::log::Capture log;
    engine::Sprite outside;
    outside.image = "../secret.png";
    EXPECT_EQ(outside.texture(), engine::Texture::white());
    EXPECT_TRUE(log.contains("../secret.png", engine::log::Level::error));
    engine::Sprite missing;
    missing.image = "textures/none.png";
    EXPECT_EQ(missing.texture(), engine::Texture::white());
    // The second call must add no log entry, which the exact count below checks.
    EXPECT_EQ(missing.texture(), engine::Texture::white());
    EXPECT_EQ(log.count(engine::log::Level::error), 3) << "the outside path once, the missing file twice (reader and sprite), once";

    // The content root is shared by all sprites, so it is cleared before its folder goes.
    engine::Sprite::setContentRoot({});
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace rendertest
