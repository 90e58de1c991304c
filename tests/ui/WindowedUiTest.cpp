// The UI in a window (SDL's offscreen driver): canvases drawn by the window's render system
// after the headless one has gone, as a game session switches, and keyboard text reaching a
// focused field, with SDL's text input following the field's focus.

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UiTest.h"
#include "engine/core/TextInput.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

class WindowedUi : public UiTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The session's order: a headless render system first, replaced by the window's.
        auto headless = std::make_unique<engine::RenderSystem>(runtime, nullptr);
        frames(1);
        headless.reset();
        engine::SdlBackend::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        o.fixedStep = true;
        backend = std::make_unique<engine::SdlBackend>(runtime, o);
        if (!backend->isOpen()) GTEST_SKIP() << "no offscreen window here: " << backend->error();
    }
    void TearDown() override {
        engine::TextInput::setWanted(false);
        backend.reset();
    }

    std::unique_ptr<engine::SdlBackend> backend;  ///< the window
};

TEST_F(WindowedUi, TheWindowDrawsTheCanvases) {
    box(canvas().object(), "Red", Rect{10, 10, 50, 50}).color = engine::Color::red();
    backend->step();
    const auto pixels = backend->device()->readPixels();
    const std::size_t at = (static_cast<std::size_t>(35) * kWidth + 35) * 4;  // rows bottom first
    ASSERT_GT(pixels.size(), at + 3);
    EXPECT_EQ(pixels[at], 255);
    EXPECT_EQ(pixels[at + 1], 0);
    EXPECT_EQ(pixels[at + 2], 0);
}

TEST_F(WindowedUi, TypedTextReachesTheFocusedFieldAndTheKeyboardFollowsTheFocus) {
    engine::SceneObject& o = box(canvas().object(), "Field", Rect{0, 0, 300, 60}).object();
    auto& field = o.addComponent<engine::InputField>();
    field.textComponent = &element(o, "Label", Rect{0, 0, 300, 60}).object().addComponent<engine::Text>();
    std::string ended;
    field.onEndEdit.subscribe([&](const std::string& t) { ended = t; });
    backend->step();
    EXPECT_FALSE(SDL_IsTextInputActive());

    pushMouse(SDL_MOUSEBUTTONDOWN, 50, kHeight - 1 - 30);  // window rows count from the top
    pushMouse(SDL_MOUSEBUTTONUP, 50, kHeight - 1 - 30);
    backend->step();
    ASSERT_TRUE(field.isFocused());
    backend->step();  // the backend turns text input on at the start of the next frame
    EXPECT_TRUE(SDL_IsTextInputActive());

    pushText("Zo");
    pushText("e!");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    backend->step();
    EXPECT_EQ(field.text, "Zoe");
    EXPECT_EQ(ended, "Zoe");
    EXPECT_FALSE(field.isFocused());
    backend->step();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace uitest
