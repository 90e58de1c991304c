// Pictures of the finished look, drawn offscreen by the window backend at 1280x720: the heart
// row shows each heart in its alive or dead colour as the player is hit, the title screen covers
// the HUD, and the result's confetti and failure drizzle fly at real speed in slow motion and
// are seen.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "src/character/Character.h"
#include "src/ui/HealthInterface.h"
#include "src/ui/HeartInterface.h"
#include "src/visual/CameraManager.h"
#include "tests/loop/LoopFixture.h"
#include "tests/platform/GlAvailable.h"

using looptest::LoopFixture;
using looptest::Windows;
using Tarvex::Runtime::InterfaceSystem::HealthInterface;
using Tarvex::Runtime::InterfaceSystem::HeartInterface;
using Orbin::CameraSystem::CameraManager;

namespace {

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb rgbOf(const engine::Color& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class LookPictureTest : public LoopFixture {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kFlashFrames = 24;  ///< the blood flash (0.25 real s) is over

    /// The game in an offscreen window, run until the first level is up under the menu.
    void openToMenu() {
        session = std::make_unique<tarvex_app::GameSession>(tarvex_app::GameSession::Config{TARVEX_CONTENT_DIR, dataDir, 1});
        engine::SdlBackend::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        o.fixedStep = true;
        o.dataDir = dataDir;
        ASSERT_TRUE(session->openWindow(o));
        ASSERT_TRUE(session->start());
        auto menuOverALevel = [] {
            return LevelBuilder::Instance() && LevelBuilder::Instance()->Level() &&
                   LevelBuilder::Instance()->Level()->GetCharacter() && shown(Windows::Menu);
        };
        for (int i = 0; i < 600 && !menuOverALevel(); ++i) screen().step();
        ASSERT_TRUE(menuOverALevel()) << "the first level never came up";
    }
    engine::SdlBackend& screen() { return *session->window(); }
    /// A tap on the title screen, as a player starts the level.
    void tapTitle() {
        using T = engine::PointerEvent::Type;
        session->runtime().queuePointer(engine::PointerEvent{T::down, 1, {640, 200}});
        screen().step();
        session->runtime().queuePointer(engine::PointerEvent{T::up, 1, {640, 200}});
        screen().run(3);
    }
    void snap() { picture = screen().device()->readPixels(); }

    Rgb pixel(float x, float y) const {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        const std::uint8_t* p = &picture[(static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px)) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb centreOf(const engine::Component& c) const {
        const engine::Rect r = c.getComponent<engine::RectTransform>()->screenRect();
        return pixel(r.x + r.width * 0.5f, r.y + r.height * 0.45f);
    }

    void expectRealSpeedInFrontOfTheResultCamera(bool won, float metres);

    std::vector<std::uint8_t> picture;  ///< last frame read back, bottom row first
};

}  // namespace

TEST_F(LookPictureTest, EachHeartShowsItsAliveOrDeadColourAsThePlayerIsHit) {
    SKIP_WITHOUT_GL();
    ASSERT_NO_FATAL_FAILURE(openToMenu());
    tapTitle();
    ASSERT_FALSE(menuWindow().windowCanvas->isEnabled());
    auto* character = LevelBuilder::Instance()->Level()->GetCharacter();
    const HealthInterface* row = CameraManager::Instance()->object().getComponentInChildren<HealthInterface>();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->hearts.size(), 3u);
    const auto& data = *row->hearts[0]->data;
    const Rgb alive = rgbOf(data.AliveColor());
    const Rgb dead = rgbOf(data.DeadColor());

    struct Step {
        float health;     ///< after the hit
        int aliveHearts;  ///< hearts in the alive colour, from the left
    };
    for (const Step& s : {Step{290, 3}, Step{200, 2}, Step{150, 2}, Step{90, 1}, Step{0, 0}}) {
        SCOPED_TRACE("health " + std::to_string(static_cast<int>(s.health)));
        character->ReceiveDamage(character->Health() - s.health);
        ASSERT_EQ(character->Health(), s.health);
        screen().run(kFlashFrames);
        snap();
        // At 0 the result window dims the screen over the HUD: the colours seen through it.
        engine::Color dim = engine::Color::clear();
        if (s.health <= 0) {
            ASSERT_TRUE(shown(Windows::Result));
            for (const auto& child : resultWindow().object().children()) {
                if (child->name() == "Dim") dim = child->getComponent<engine::Graphic>()->color;
            }
            ASSERT_GT(dim.a, 0.0f);
        }
        auto seen = [&](const Rgb& c) {
            return Rgb{static_cast<int>(std::lround(c.r * (1 - dim.a) + dim.r * 255 * dim.a)),
                       static_cast<int>(std::lround(c.g * (1 - dim.a) + dim.g * 255 * dim.a)),
                       static_cast<int>(std::lround(c.b * (1 - dim.a) + dim.b * 255 * dim.a))};
        };
        for (int i = 0; i < 3; ++i) {
            const Rgb want = i < s.aliveHearts ? seen(alive) : seen(dead);
            const Rgb got = centreOf(*row->hearts[static_cast<std::size_t>(i)]->graphic);
            EXPECT_TRUE(near(got, want, 4)) << "heart " << i << ": " << got << ", want " << want;
        }
    }
}

TEST_F(LookPictureTest, TheTitleScreenCoversTheHudAndItsTapStillStartsTheLevel) {
    SKIP_WITHOUT_GL();
    ASSERT_NO_FATAL_FAILURE(openToMenu());
    screen().run(2);
    snap();
    const HealthInterface* row = CameraManager::Instance()->object().getComponentInChildren<HealthInterface>();
    ASSERT_NE(row, nullptr);
    const Rgb alive = rgbOf(row->hearts[0]->data->AliveColor());
    const Rgb heart = centreOf(*row->hearts[0]->graphic);
    EXPECT_FALSE(near(heart, alive, 40)) << "the first heart shows through the title screen: " << heart;

    // A tap anywhere on the title screen is the menu's tap.
    tapTitle();
    EXPECT_FALSE(menuWindow().windowCanvas->isEnabled()) << "the tap did not reach the menu";
    snap();
    EXPECT_TRUE(near(centreOf(*row->hearts[0]->graphic), alive, 4)) << "the HUD is back after the tap";
}

// The first effect of the outcome, played by the result window, has flown at least `metres` from
// its emitter after half a real second at the idle time scale, and most of it is on the screen.
void LookPictureTest::expectRealSpeedInFrontOfTheResultCamera(bool won, float metres) {
    ASSERT_NO_FATAL_FAILURE(openToMenu());
    tapTitle();
    screen().run(60);  // the tap's burst of full speed is over
    ASSERT_NEAR(engine::Time::current().timeScale(), 0.1f, 1e-4f) << "no finger down: the world crawls";
    // The game draws every random number from one stream, so the effect's drops would depend on
    // what the level drew before (its looping particles, say); the stream starts again here, at
    // the run's seed, so the effect alone decides where they go.
    engine::Random::seed(1);
    GameManager::Instance()->GoToResult(won, 1);
    engine::ParticleSystem& effect = won ? *resultWindow().winParticles[0] : *resultWindow().loseParticles[0];
    ASSERT_TRUE(effect.isPlaying());
    screen().step();
    ASSERT_GT(effect.particleCount(), 0);
    const engine::Vec3 start = effect.transform().position();

    screen().run(30);
    ASSERT_NEAR(engine::Time::current().timeScale(), 0.1f, 1e-4f);
    float farthest = 0;
    for (const auto& p : effect.particles()) farthest = std::max(farthest, engine::distance(p.position, start));
    EXPECT_GT(farthest, metres) << "the effect still crawls in scaled time";

    const engine::Camera& camera = *CameraManager::Instance()->ResultCamera();
    int inFront = 0;
    for (const auto& p : effect.particles()) {
        const engine::Vec3 s = camera.worldToScreenPoint(p.position);
        inFront += s.z > camera.nearClipPlane && s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight;
    }
    EXPECT_GT(inFront, static_cast<int>(effect.particles().size()) / 2) << "most of the effect is on the screen";
}

TEST_F(LookPictureTest, ConfettiFliesAtRealSpeedInSlowMotionInFrontOfTheResultCamera) {
    SKIP_WITHOUT_GL();
    // A burst at 9 m/s: metres in half a second, not the few decimetres of scaled time.
    expectRealSpeedInFrontOfTheResultCamera(true, 2.5f);
}

TEST_F(LookPictureTest, TheFailureDrizzleFallsAtRealSpeedInSlowMotionInFrontOfTheResultCamera) {
    SKIP_WITHOUT_GL();
    // Drops at 2.5 m/s with a little gravity: over a metre in half a second.
    expectRealSpeedInFrontOfTheResultCamera(false, 1.0f);
}

// The confetti flies over the result window, not under it: where a piece crosses the panel, the
// picture shows it, against the same frame drawn again without the confetti.
TEST_F(LookPictureTest, ConfettiIsSeenOverTheResultPanel) {
    SKIP_WITHOUT_GL();
    ASSERT_NO_FATAL_FAILURE(openToMenu());
    tapTitle();
    screen().run(60);
    engine::Random::seed(1);
    GameManager::Instance()->GoToResult(true, 1);
    screen().run(30);
    snap();

    engine::Rect panel;
    for (const auto& child : resultWindow().object().children()) {
        if (child->name() == "Panel") panel = child->getComponent<engine::RectTransform>()->screenRect();
    }
    ASSERT_GT(panel.width, 0.0f);
    const engine::Camera& camera = *CameraManager::Instance()->ResultCamera();
    struct Piece {
        engine::Vec3 at;  ///< screen point, inside the panel by 4 pixels or more
        Rgb seen;         ///< the picture there
    };
    std::vector<Piece> overPanel;
    for (const auto& system : resultWindow().winParticles) {
        for (const auto& p : system->particles()) {
            const engine::Vec3 s = camera.worldToScreenPoint(p.position);
            if (s.z > camera.nearClipPlane && s.x > panel.x + 4 && s.x < panel.x + panel.width - 4 && s.y > panel.y + 4 &&
                s.y < panel.y + panel.height - 4) {
                overPanel.push_back({s, pixel(s.x, s.y)});
            }
        }
        system->setEnabled(false);
    }
    ASSERT_GE(overPanel.size(), 5u) << "too few pieces cross the panel to judge";
    screen().step();
    snap();

    int seen = 0;
    for (const Piece& piece : overPanel) seen += !near(piece.seen, pixel(piece.at.x, piece.at.y), 40);
    EXPECT_GT(seen, static_cast<int>(overPanel.size()) / 2) << seen << " of " << overPanel.size() << " pieces over the panel are seen";
}
