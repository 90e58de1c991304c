#pragma once
// Runs the engine in a window: an SDL2 window with a GL context, the GL device and the render
// system, mouse and touch as pointers, frames paced to the target frame rate.
//
// Clocks: a frame's real delta is the time since the previous frame began, from SDL's
// performance counter. After a frame is shown the backend sleeps until 1 / targetFrameRate()
// has passed since it began (vsync stays off). With fixedStep every frame is exactly
// 1 / targetFrameRate() long and nothing sleeps, so pictures come out the same on every run.
// Pointers: the mouse is id 0 (left button down, moves while held, up); each finger has an id
// of its own from 1 up while it is down; positions are pixels from the bottom left. Losing
// focus lifts every pointer the game holds (Runtime::liftAllPointers), scripted ones too.
// Keys: Esc quits; F12 saves screenshot-<n>.png in the data dir. Closing the window quits.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/PointerScript.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FingerIds.h"
#include "engine/scene/FrameSystem.h"
#include "engine/scene/Runtime.h"

namespace engine {

class GlDevice;
class GlWindow;
class RenderSystem;

class SdlBackend {
public:
    struct Options {
        int width = 1280;               ///< window size
        int height = 720;               ///< window size
        bool fullscreen = false;        ///< the whole desktop
        bool offscreen = false;         ///< SDL's offscreen driver, nothing shown (screenshots, tests)
        bool fixedStep = false;         ///< frames of exactly 1 / target frame rate, no sleeping
        std::filesystem::path dataDir;  ///< where F12 screenshots go
    };

    /// Opens the window, the device and the render system; check isOpen() (error() says why not).
    SdlBackend(Runtime& runtime, const Options& options);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool isOpen() const { return device_ != nullptr; }
    const std::string& error() const { return error_; }

    /// Scripted pointer events, delivered like the headless backend's by the frame clock.
    void setScript(std::vector<TimedPointerEvent> events);
    /// From the next frame on, every pointer event the engine takes (window, script, or queued
    /// on the runtime by anyone) is written to `recorder` with the frame clock's end time, as the
    /// headless backend does. Null stops recording; the recorder outlives its use.
    void setRecorder(PointerScriptWriter* recorder) { recorder_ = recorder; }
    /// One frame: window events to pointers, the engine frame (whose picture is shown as soon as
    /// it is drawn, before the end of the frame: see FrameSystem::present), the pacing sleep.
    void step();
    /// Frames until a quit, or until `frames` more have run.
    void run(std::optional<std::int64_t> frames = std::nullopt);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    /// Saved once the next frame is drawn, before it is shown; the outcome is logged.
    void requestScreenshot(std::filesystem::path file);
    /// Screenshots written so far.
    int screenshotsSaved() const { return screenshotsSaved_; }
    /// screenshot-<n>.png in the data dir with the first n not yet used.
    std::filesystem::path nextScreenshotFile() const;

    std::int64_t frames() const { return frames_; }
    GlDevice* device() const { return device_.get(); }
    RenderSystem* renderSystem() const { return renderSystem_.get(); }

private:
    /// The window's slot after drawing: a requested screenshot, then the swap.
    class Presenter final : public FrameSystem {
    public:
        explicit Presenter(SdlBackend& backend) : backend_(backend) {}
        void present() override { backend_.present(); }

    private:
        SdlBackend& backend_;  ///< whose window shows the picture
    };

    void present();
    void pollEvents();
    void resized();
    void pointer(PointerEvent::Type type, int id, const Vec2& position);
    /// Focus lost: forgets the held button and fingers and lifts every pointer that is down.
    void releaseAll();
    /// Window coordinates (top left origin) to pixels from the bottom left.
    Vec2 fromWindow(float x, float y) const;
    /// Touch coordinates (0..1 of the window, top left origin) to pixels from the bottom left.
    Vec2 fromTouch(float x, float y) const;

    Runtime& runtime_;                              ///< what runs
    Options options_;                               ///< as opened
    std::string error_;                             ///< why it did not open
    std::unique_ptr<GlWindow> window_;              ///< window and context
    std::unique_ptr<GlDevice> device_;              ///< needs the context
    std::unique_ptr<RenderSystem> renderSystem_;    ///< draws with the device
    std::unique_ptr<Presenter> presenter_;          ///< registered after the render system
    int pixelWidth_ = 1;                            ///< drawable size
    int pixelHeight_ = 1;                           ///< drawable size
    float pixelsPerPointX_ = 1.0f;                  ///< drawable / window size
    float pixelsPerPointY_ = 1.0f;                  ///< drawable / window size
    bool mouseDown_ = false;                        ///< left button held
    FingerIds fingers_;                             ///< fingers down
    std::vector<TimedPointerEvent> script_;         ///< in time order
    PointerScriptWriter* recorder_ = nullptr;       ///< where taken events are written, or null
    std::size_t nextScripted_ = 0;                  ///< first script event not yet delivered
    double clock_ = 0.0;                            ///< real seconds of the frames run
    std::uint64_t lastFrameStart_ = 0;              ///< performance counter, 0 before the first frame
    std::optional<std::filesystem::path> screenshot_;  ///< to save after the next frame
    int screenshotsSaved_ = 0;                      ///< written so far
    std::int64_t frames_ = 0;                       ///< frames run
    bool quit_ = false;                             ///< Esc, window closed, or asked
};

}  // namespace engine
