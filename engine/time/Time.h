#pragma once
// The game's clocks for one engine frame.
//
// Clocks: the real frame delta is clamped to maximumDeltaTime, then scaled by timeScale. Inside
// physics callbacks deltaTime() reads the fixed step. The fixed step never changes with the time
// scale: in slow motion the steps simply come less often in real time.

#include <cstdint>

namespace engine {

class Time {
public:
    /// The clocks of the running engine (set by the runtime; tests may install their own).
    static Time& current();
    static void setCurrent(Time* time);

    float deltaTime() const { return inPhysics_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    /// Negative values (and not-a-number) are treated as 0; the value reads back exactly as
    /// written otherwise.
    void setTimeScale(float scale) { timeScale_ = scale >= 0.0f ? scale : 0.0f; }
    /// Scaled seconds since start, advanced at the start of each frame.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysics_; }
    /// Between beginFrame() and endFrame(); false between frames (start-up, test code, tools).
    bool inFrame() const { return inFrame_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int vSyncCount() const { return vSyncCount_; }
    void setVSyncCount(int count) { vSyncCount_ = count; }

    float maximumDeltaTime() const { return maximumDeltaTime_; }

    // Engine side.
    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    /// Starts a frame with the real time since the last one.
    void beginFrame(float realDelta);
    void setInPhysicsStep(bool inside) { inPhysics_ = inside; }
    void endFrame() {
        ++frameCount_;
        inFrame_ = false;
    }

private:
    float deltaTime_ = 0.0f;             ///< scaled delta of this frame
    float unscaledDeltaTime_ = 0.0f;     ///< clamped real delta of this frame
    float fixedDeltaTime_ = 0.02f;       ///< physics step length
    float timeScale_ = 1.0f;             ///< written by the game's time controller
    float maximumDeltaTime_ = 1.0f / 3;  ///< clamp of the real delta
    double time_ = 0.0;                  ///< scaled seconds
    double unscaledTime_ = 0.0;          ///< real seconds
    std::int64_t frameCount_ = 0;        ///< frames finished
    int targetFrameRate_ = 60;           ///< honoured by the windowed backend
    int vSyncCount_ = 0;                 ///< 0 = off
    bool inPhysics_ = false;             ///< inside a physics step
    bool inFrame_ = false;               ///< a frame has begun and not yet ended
};

}  // namespace engine
