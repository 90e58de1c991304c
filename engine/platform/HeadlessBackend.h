#pragma once
// Runs the engine without a window: fixed 1/60 s frames as fast as the machine goes, pointer
// events from a script, no drawing. A run is the same every time for the same seed and script.
// Tests play a window's other events through it: a lost focus and a resize.

#include <cstdint>
#include <vector>

#include "engine/content/PointerScript.h"
#include "engine/scene/Runtime.h"

namespace engine {

class HeadlessBackend {
public:
    explicit HeadlessBackend(Runtime& runtime, int framesPerSecond = 60);

    void setScript(std::vector<TimedPointerEvent> events);
    /// From the next frame on, every pointer event the engine takes (scripted, or queued on the
    /// runtime by anyone) is written to `recorder` with the frame's end time: the time at which
    /// a script hands it to the same frame. Null stops recording; the recorder outlives its use.
    void setRecorder(PointerScriptWriter* recorder) { recorder_ = recorder; }
    /// One frame: hands the events due by the frame's end to the input phase, then runs it.
    void step();
    void runFrames(std::int64_t frames);
    /// The window loses focus, as SdlBackend sees it: every pointer that is down (scripted,
    /// queued by the bot or a test) is lifted where it last was, in the next frame's input phase.
    /// Focus coming back needs nothing: the next press is an ordinary one.
    void loseFocus();
    /// The window is resized: the screen is `width` × `height` pixels (at least 1 × 1) from now on.
    void resize(int width, int height);
    /// Real seconds elapsed in the frames run so far.
    double elapsed() const { return static_cast<double>(frames_) / fps_; }
    std::int64_t frames() const { return frames_; }

private:
    Runtime& runtime_;                         ///< what runs
    int fps_;                                  ///< frames per simulated real second
    std::vector<TimedPointerEvent> script_;    ///< in time order
    std::size_t next_ = 0;                     ///< first event not yet delivered
    std::int64_t frames_ = 0;                  ///< frames run
    PointerScriptWriter* recorder_ = nullptr;  ///< where taken events are written, or null
};

}  // namespace engine
