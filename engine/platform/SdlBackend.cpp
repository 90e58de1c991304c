/*
 * Drives the runtime from an SDL window, one frame per step(). The constructor opens the window,
 * then the device that needs its context, then the render system and the presenter; the destructor
 * undoes this in reverse. In a step, SDL events and due script entries become queued pointers,
 * then the engine frame runs and calls back through the presenter into present() for the
 * screenshot and the swap. resized() keeps the pixel size and scales that the coordinate
 * conversions read. A failed start leaves device_ null, so step() and run() do nothing.
 */
#include "engine/platform/SdlBackend.h"

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TextInput.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

/// Turns SDL's text input (the on-screen keyboard on phones) on or off to match what the game wants.
void followTextInputWish() {
    const bool wanted = TextInput::wanted();
    // SDL is called only when its state differs from the wish, so this can run every frame without
    // restarting the input.
    if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

TextInputEvent editKey(bool backspace, bool submit) {
    TextInputEvent t;
    t.backspace = backspace;
    t.submit = submit;
    return t;
}

// Subtracts in whole ticks before converting to double, so a large counter value costs no
// precision.
double secondsSince(std::uint64_t start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

SdlBackend::SdlBackend(Runtime& runtime, const Options& options) : runtime_(runtime), options_(options) {
    // A touch is a finger pointer only, a click the mouse pointer only: never both.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    GlWindow::Options w;
    w.width = options.width;
    w.height = options.height;
    w.fullscreen = options.fullscreen;
    w.hidden = options.offscreen;
    w.offscreen = options.offscreen;
    window_ = std::make_unique<GlWindow>(w);
    // The window object exists even when opening failed, so its error is copied out before it is
    // destroyed.
    if (!window_->isOpen()) {
        error_ = window_->error();
        window_.reset();
        return;
    }
    // The device reports failure by throwing; it is turned into error_ here, and the window goes
    // too, so nothing stays half open.
    try {
        device_ = std::make_unique<GlDevice>();
    } catch (const std::exception& e) {
        error_ = std::string("the GL device did not start: ") + e.what();
        window_.reset();
        return;
    }
    renderSystem_ = std::make_unique<RenderSystem>(runtime_, device_.get());
    presenter_ = std::make_unique<Presenter>(*this);
    runtime_.addSystem(*presenter_);
    // Needs both window and device: it sets the first screen size, viewport and pointer scales
    // before a frame runs.
    resized();
    log::info("window " + std::to_string(pixelWidth_) + "x" + std::to_string(pixelHeight_) + " pixels, " +
              (window_->isGles() ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " on the \"" + window_->driver() + "\" video driver");
}

SdlBackend::~SdlBackend() {
    // The render system and the device let go of their GL objects while the context is current.
    if (window_) window_->makeCurrent();
    // Only addresses are compared, so runtime_ itself is not touched unless it is still the
    // current runtime.
    if (presenter_ && Runtime::currentOrNull() == &runtime_) runtime_.removeSystem(*presenter_);
    // Users go before what they use: the render system holds a pointer to the device, and the
    // device needs the window's context.
    presenter_.reset();
    renderSystem_.reset();
    device_.reset();
    window_.reset();
}

// Replaces any earlier script. clock_ is not reset, so times count from the backend's first frame,
// and entries already past are delivered in the next step. Entries must be in time order, since
// delivery stops at the first one not yet due.
void SdlBackend::setScript(std::vector<TimedPointerEvent> events) {
    script_ = std::move(events);
    nextScripted_ = 0;
}

void SdlBackend::step() {
    if (!isOpen()) return;
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const int target = runtime_.time().targetFrameRate();
    const double period = target > 0 ? 1.0 / target : 0.0;
    // The nominal length serves the first frame and every fixed step: 0.02 s at a target of 50, or
    // 1/60 s when the target is 0 or less.
    double delta = period > 0 ? period : 1.0 / 60.0;
    // lastFrameStart_ still holds the previous frame's start here, so the delta covers that
    // frame's work and its sleep. Overwriting it earlier would lose this.
    if (!options_.fixedStep && lastFrameStart_ != 0) delta = secondsSince(lastFrameStart_);
    lastFrameStart_ = start;

    followTextInputWish();
    pollEvents();
    // Delivers what falls due by the end of this frame. The 1e-9 absorbs rounding in the summed
    // clock: at 1/60 s steps, an entry at 0.05 s lands in the third frame even if the sum comes
    // out a hair short.
    while (nextScripted_ < script_.size() && script_[nextScripted_].time <= clock_ + delta + 1e-9) {
        runtime_.queuePointer(script_[nextScripted_++].event);
    }
    if (recorder_) {
        // Read after window and script events are queued and before frame() runs. The stamp is the
        // same bound the script loop tests, so a replay with equal steps delivers each event in
        // the same frame.
        for (const PointerEvent& e : runtime_.queuedPointers()) recorder_->write({clock_ + delta, e});
    }
    clock_ += delta;
    runtime_.frame(static_cast<float>(delta));  // presents the picture once it is drawn
    ++frames_;

    const double work = secondsSince(start);
    renderSystem_->stats().frameMs = work * 1000.0;
    // The work includes event polling and the swap. At a target of 50 the period is 20 ms, so 5 ms
    // of work leaves 15 ms to sleep; without a target the period is 0 and nothing sleeps.
    if (!options_.fixedStep && period > work) std::this_thread::sleep_for(std::chrono::duration<double>(period - work));
}

void SdlBackend::present() {
    if (screenshot_) {
        const std::filesystem::path file = *screenshot_;
        // Cleared before saving, so a failed save is not tried again on every later frame.
        screenshot_.reset();
        if (device_->saveScreenshot(file)) {
            ++screenshotsSaved_;
            log::info("screenshot saved to " + file.string());
        }
    }
    // Comes after the screenshot, because the back buffer's contents are undefined once swapped.
    window_->swap();
}

// The limit counts this call's frames, not frames_. A quit lets the current step finish, and since
// quit_ stays set, a later run() returns at once.
void SdlBackend::run(std::optional<std::int64_t> frames) {
    for (std::int64_t i = 0; isOpen() && !quit_ && (!frames || i < *frames); ++i) step();
}

void SdlBackend::requestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }

// Takes the lowest free number: with 1 and 3 on disk it returns 2. If the check itself fails,
// exists() returns false and that name is returned instead of throwing.
std::filesystem::path SdlBackend::nextScreenshotFile() const {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path file = options_.dataDir / ("screenshot-" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(file, ec)) return file;
    }
}

void SdlBackend::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                // One resize can raise both events; resized() reads the sizes afresh, so a second
                // call gives the same result.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) resized();
                // A finger or button held as the window loses focus would never come up.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
                break;
            case SDL_TEXTINPUT: {
                TextInputEvent t;
                t.text = e.text.text;
                runtime_.queueText(t);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
                // Held keys repeat: holding Backspace keeps deleting.
                if (e.key.keysym.sym == SDLK_BACKSPACE) runtime_.queueText(editKey(true, false));
                // Unlike Backspace, a held Enter submits once.
                if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && e.key.repeat == 0) {
                    runtime_.queueText(editKey(false, true));
                }
                if (e.key.keysym.sym == SDLK_F12 && e.key.repeat == 0) {
                    std::error_code ec;
                    std::filesystem::create_directories(options_.dataDir, ec);
                    if (ec) {
                        log::error("screenshot not saved: cannot make the data folder " + options_.dataDir.string() + ": " + ec.message());
                    } else {
                        // Events are polled before the engine frame, so this step's present()
                        // takes the picture.
                        requestScreenshot(nextScreenshotFile());
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Ignoring a second down while the button is held keeps pointer 0 to one down per
                // up.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
                mouseDown_ = true;
                pointer(PointerEvent::Type::down, 0, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                pointer(PointerEvent::Type::move, 0, fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // After a focus loss mouseDown_ is already false, so a late up is dropped and the
                // game does not see a second lift.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                pointer(PointerEvent::Type::up, 0, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN: {
                // Must be looked up before press() records the finger. A down for a finger already
                // held is passed on as a move.
                const bool wasDown = fingers_.find(e.tfinger.fingerId).has_value();
                const int id = fingers_.press(e.tfinger.fingerId);
                pointer(wasDown ? PointerEvent::Type::move : PointerEvent::Type::down, id, fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERMOTION:
                // A finger freed by releaseAll() has no id, so its remaining motion and up are
                // dropped until it goes down again.
                if (auto id = fingers_.find(e.tfinger.fingerId)) pointer(PointerEvent::Type::move, *id, fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (auto id = fingers_.release(e.tfinger.fingerId)) pointer(PointerEvent::Type::up, *id, fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            default:
                break;
        }
    }
}

void SdlBackend::resized() {
    const GlWindow::Size pixels = window_->drawableSize();
    const GlWindow::Size points = window_->windowSize();
    // At least 1, so that ratios such as the camera's aspect never divide by zero. A 2560 pixel
    // drawable on a 1280 point window gives 2 pixels per point.
    pixelWidth_ = pixels.width > 0 ? pixels.width : 1;
    pixelHeight_ = pixels.height > 0 ? pixels.height : 1;
    pixelsPerPointX_ = points.width > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(points.width) : 1.0f;
    pixelsPerPointY_ = points.height > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(points.height) : 1.0f;
    Screen::setSize(pixelWidth_, pixelHeight_);
    device_->setViewport(pixelWidth_, pixelHeight_);
}

void SdlBackend::pointer(PointerEvent::Type type, int id, const Vec2& position) {
    PointerEvent event;
    event.type = type;
    event.id = id;
    event.position = position;
    runtime_.queuePointer(event);
}

void SdlBackend::releaseAll() {
    // SDL's own ups for these never come, or come late and are ignored: the ids are freed here.
    mouseDown_ = false;
    fingers_.releaseAll();
    // Every pointer the game holds, the script's and the bot's too, lifts where it last was.
    runtime_.liftAllPointers();
}

Vec2 SdlBackend::fromWindow(float x, float y) const {
    // Pixel rows count up from the bottom: the top row of the window is row height − 1.
    return {x * pixelsPerPointX_, static_cast<float>(pixelHeight_ - 1) - y * pixelsPerPointY_};
}

Vec2 SdlBackend::fromTouch(float x, float y) const {
    // Scaling by size − 1 keeps the far edge on the last pixel: x = 1 at width 1280 gives 1279.
    return {x * static_cast<float>(pixelWidth_ - 1), (1.0f - y) * static_cast<float>(pixelHeight_ - 1)};
}

}  // namespace engine
