// A real picture of the result window, drawn offscreen by the window backend: the score line is
// on the screen where its rectangle says, over the plain panel.

#include <cstdint>
#include <vector>

#include "engine/platform/SdlBackend.h"
#include "engine/render/GlDevice.h"
#include "tests/loop/LoopFixture.h"
#include "tests/platform/GlAvailable.h"

using looptest::LoopFixture;
using looptest::Windows;

namespace {

// Opens the game in a fixed-step offscreen window, moves it straight to a won result through
// GameManager, and reads the drawn frame back. The check compares two equal rectangles of that one
// picture: the score line's own and the one directly beneath it. The label's text is checked
// before the pixels, so a wrong text and a wrong drawing fail on different lines.
class ResultPictureTest : public LoopFixture {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    /// Pixels inside the rectangle whose every channel is above 200: white text on the dark panel.
    static int brightPixels(const std::vector<std::uint8_t>& rgba, const engine::Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                // A rectangle reaching past the picture's edge is cut here; without this the index
                // below would leave the buffer.
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                // Four bytes a pixel, rows packed: x 10, y 2 starts at byte (2 * 1280 + 10) * 4 =
                // 10280. Rows run from the bottom up, like screenRect(), so y needs no flip.
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
            }
        }
        return n;
    }
};

}  // namespace

TEST_F(ResultPictureTest, TheScoreLineIsDrawnInsideItsRectangle) {
    SKIP_WITHOUT_GL();
    session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{TARVEX_CONTENT_DIR, dataDir, 1});
    engine::SdlBackend::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.offscreen = true;
    o.fixedStep = true;
    o.dataDir = dataDir;
    ASSERT_TRUE(session->openWindow(o));
    ASSERT_TRUE(session->start());
    engine::SdlBackend& screen = *session->window();
    auto menuOverALevel = [] { return LevelBuilder::Instance() && LevelBuilder::Instance()->Level() && shown(Windows::Menu); };
    for (int i = 0; i < 600 && !menuOverALevel(); ++i) screen.step();
    ASSERT_TRUE(shown(Windows::Menu)) << "the first level never came up";

    // Stands in for the player's tap and the level's end, which this test does not need.
    GameManager::Instance()->MenuHided();
    GameManager::Instance()->GoToResult(true, 1);
    screen.run(3);
    ASSERT_EQ(resultWindow()._scoreTextHolder->getText(), "score 1");

    const std::vector<std::uint8_t> picture = screen.device()->readPixels();
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
    const engine::Rect score = resultWindow()._scoreTextHolder->getComponent<engine::RectTransform>()->screenRect();
    ASSERT_GT(score.width, 0);
    engine::Rect below = score;
    // y grows upward, so this rectangle ends where the score's begins and the two share no row.
    below.y -= score.height;
    EXPECT_GT(brightPixels(picture, score), 60) << "the glyphs of \"score 1\"";
    EXPECT_EQ(brightPixels(picture, below), 0) << "just below the line the panel is plain";
}
