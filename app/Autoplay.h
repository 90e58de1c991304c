#pragma once
// The autoplay bot: plays the levels the way a person would, from what the run report shows
// (app/GameSession::reportFields: the windows, the level's zones, each living enemy's place on
// the screen, the health, what is in hand and whether the pistol is at rest, the result and the
// buttons on the screen) and with pointer events only, queued on the runtime like scripted input.
//
// How it plays: a finger held on the touch pad and dragged up walks the player along the guide
// path (the view turns with the path by itself). When a zone has woken and one of its enemies is
// on the screen, the finger lifts and the bot taps that enemy's chest whenever the pistol is at
// rest: each tap shoots; an empty pistol is thrown at the enemy; with an empty hand a tap on a
// near enemy punches it, and an item lying within reach on the screen is grabbed (a pistol to
// shoot, anything else to throw at the next enemy). With a woken zone and no enemy on the screen it stands (time crawls, the
// enemies come into view) and, after a while, walks on a little. Once no woken zone holds an
// enemy it walks on, through the opened door into the finish. When the result window shows it
// writes the level's line and, while more levels are to be played, presses the window's button.
//
// Call order: beforeFrame() once before each frame of the backend (every third frame it looks at
// the screen as the last frame left it and queues this frame's events; a tap's finger lifts on
// the frame after its press); done() once the levels asked for have
// finished. Deterministic: the same screens give the same events.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace tarvex_app {

class GameSession;

class Autoplay {
public:
    /// How one level went, as the bot prints it.
    struct LevelLine {
        std::string name;        ///< the level's scene
        bool won = false;        ///< the result window's verdict
        double seconds = 0;      ///< game time from the level's start to its finish
        std::int64_t shots = 0;  ///< pistol shots fired in the level
        float health = 0;        ///< the player's health at the finish
        /// "Level_1 won 12.3 s, 4 shots, 300 health left".
        std::string text() const;
    };

    /// Plays `levels` levels (at least one) of `session`'s run.
    Autoplay(GameSession& session, int levels);

    /// Looks at the screen and queues this frame's pointer events.
    void beforeFrame();
    /// The levels asked for have all finished.
    bool done() const { return static_cast<int>(lines_.size()) >= levels_; }
    /// Every finished level, in order.
    const std::vector<LevelLine>& lines() const { return lines_; }
    /// Called with each line as its level finishes.
    std::function<void(const LevelLine&)> onLine;

private:
    enum class Finger { lifted, walking };

    void press(engine::Vec2 at);
    void move(engine::Vec2 at);
    void lift(engine::Vec2 at);
    /// A finger down now and up on the next frame at the same place.
    void tap(engine::Vec2 at);
    /// Holds the walking finger down and drags it up, or keeps it there; a finger that has held
    /// for a while without the player moving (its press went to a loading screen, or the way is
    /// shut) is lifted, to press again.
    void walk(const nlohmann::ordered_json& seen);
    void stand();
    /// Records the level's line once its result shows; presses the result button after.
    void finish(const nlohmann::ordered_json& seen);
    /// The chest of the first living enemy on the screen, false when none is.
    static bool target(const nlohmann::ordered_json& seen, engine::Vec2& at);
    /// Where the first loose item within reach shows on the screen, false when none does.
    static bool within(const nlohmann::ordered_json& seen, engine::Vec2& at);
    /// A zone has woken and still holds a living enemy.
    static bool fighting(const nlohmann::ordered_json& seen);

    GameSession& session_;           ///< what is played
    int levels_;                     ///< levels to play
    std::vector<LevelLine> lines_;   ///< finished levels
    Finger finger_ = Finger::lifted; ///< the walking finger
    std::int64_t frame_ = 0;         ///< frames seen, for looking every few
    int dragFrame_ = 0;              ///< looks the walking finger has been dragged so far
    bool tapping_ = false;           ///< a tap's finger is down: it lifts next frame
    bool shotPending_ = false;       ///< a tap went out with the pistol in hand: a shot unless it was thrown
    std::int64_t shots_ = 0;         ///< shots fired in the current level
    engine::Vec2 tapAt_;             ///< where the tap is
    engine::Vec3 walkedFrom_;        ///< where the player stood when the walking finger last checked progress
    int stuck_ = 0;                  ///< looks the walking finger has held without the player moving
    int waited_ = 0;                 ///< looks stood in a fight with no enemy on the screen
    int wander_ = 0;                 ///< looks left of a short walk out of such a wait
    bool finished_ = false;          ///< the current level's line is written
    bool pressed_ = false;           ///< the result button has been pressed for this result
    double levelStart_ = 0;          ///< game time when the current level started
    bool started_ = false;           ///< a level has been seen
};

}  // namespace tarvex_app
