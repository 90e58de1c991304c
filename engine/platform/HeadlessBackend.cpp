/*
 * Drives a Runtime by counting frames instead of reading a clock: time is the frame count divided
 * by the frame rate. Each step queues the script events now due, records the queue, then runs the
 * frame.
 */
#include "engine/platform/HeadlessBackend.h"

#include "engine/core/Screen.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Runtime& runtime, int framesPerSecond)
    : runtime_(runtime), fps_(framesPerSecond > 0 ? framesPerSecond : 60) {}

void HeadlessBackend::setScript(std::vector<TimedPointerEvent> events) {
    script_ = std::move(events);
    // The frame count is not reset, so events timed before the current frame all arrive in the
    // next one.
    next_ = 0;
}

void HeadlessBackend::step() {
    // At 60 frames a second the third frame ends at 3 / 60 = 0.05 s; the 1e-9 slack below keeps
    // rounding from pushing an event at 0.05 into the fourth.
    const double frameEnd = static_cast<double>(frames_ + 1) / fps_;
    while (next_ < script_.size() && script_[next_].time <= frameEnd + 1e-9) runtime_.queuePointer(script_[next_++].event);
    if (recorder_) {
        for (const PointerEvent& e : runtime_.queuedPointers()) recorder_->write({frameEnd, e});
    }
    runtime_.frame(1.0f / static_cast<float>(fps_));
    ++frames_;
}

void HeadlessBackend::runFrames(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) step();
}

void HeadlessBackend::loseFocus() { runtime_.liftAllPointers(); }

void HeadlessBackend::resize(int width, int height) { Screen::setSize(width, height); }

}  // namespace engine
