#pragma once
// The autoplay bot: plays the levels the way a person would, from what the run report shows
// (app/GameSession::reportFields: the windows, the level's zones, each living enemy's place on
// the screen and how far it looks, the health, the shots heard, what is in hand and whether the
// pistol is at rest, the result and the buttons on the screen) and with pointer events only,
// queued on the runtime like scripted input.
//
// How it plays: a finger held on the touch pad and dragged up walks the player along the guide
// path (the view turns with the path by itself); dragged down, the player backs off. When a zone
// has woken and one of its enemies is on the screen, the finger lifts and the bot taps that
// enemy's chest whenever the pistol is at rest: each tap shoots, aimed ahead of where the enemy is
// going; a shot that did not hurt it is followed by one aimed a little aside. An empty pistol is
// thrown at the enemy; with an empty hand a tap on a near enemy punches it, and an item lying
// within reach on the screen is grabbed (a pistol to shoot, anything else to throw). A shot heard
// from an enemy is dodged: the finger pulls back and aside for a metre's walk, out of where the shot
// was aimed (shooting on the move goes on: the pad follows only the finger that pressed it).
// Hit or shot at with no enemy on the screen, it backs off along the way it came (the view swings
// back with the path and the shooter comes into sight), then walks on. With a woken zone and
// nothing on the screen or shooting it stands (time crawls, the enemies come into view) and, after
// a while, walks on a little. Once no woken zone holds an enemy it walks on, through the opened
// door into the finish. When the result window shows it writes the level's line and, while more
// levels are to be played, presses the window's button.
//
// Call order: beforeFrame() once before each frame of the backend (it looks at the screen as the
// last frame left it and queues this frame's events; a tap's finger lifts on the frame after its
// press); done() once the levels asked for have finished. It looks at every frame and times what
// it does by the report's clocks (real seconds for a person's patience, game seconds for what
// the game does), never by counting frames, so how a level goes does not hang on the frame at
// which it started. Deterministic: the same screens give the same events.

#include <cstdint>
#include <functional>
#include <map>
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
    using Seen = nlohmann::ordered_json;

    /// Where the walking finger pushes the stick: x to the right, y forward, each -1 to 1.
    struct Push {
        float x = 0;
        float y = 0;
    };
    /// Which way an enemy was last seen, to tell where it is going.
    struct Sighting {
        float bearing = 0;          ///< radians about the vertical, the player's own turning taken out
        float turning = 0;          ///< radians per game second its bearing turns
        double gameSeconds = -1;    ///< when
    };
    /// A shot on its way: hit or miss is told by the enemy's health once it has had time to land.
    struct ShotOut {
        std::string enemy;          ///< who was aimed at; empty when no shot is out
        float health = 0;           ///< its health when the shot went
        double landsBy = 0;         ///< game seconds by which the bullet has arrived
    };

    void press(engine::Vec2 at);
    void move(engine::Vec2 at);
    void lift(engine::Vec2 at);
    /// A finger down now and up on the next frame at the same place.
    void tap(engine::Vec2 at);
    /// Holds the walking finger down and glides it to `push`; a finger that has pushed for a
    /// while without the player moving (its press went to a loading screen, or the way is shut)
    /// is lifted, to press again.
    void steer(Push push, const Seen& seen);
    void stand();
    /// Walks on along the path: straight, for the doorway of an open door near ahead, or aside
    /// for a moment after walking into something.
    void walkOn(const Seen& seen);
    /// Records the level's line once its result shows; presses the result button after.
    void finish(const Seen& seen);
    /// Forgets what the last level taught: a level has started.
    void startLevel(const Seen& seen);
    /// Notes the health, the shots heard and where each enemy is going.
    void watch(const Seen& seen);
    /// Plays the level: the rules in order.
    void play(const Seen& seen);
    /// Where to tap to hit the first living enemy on the screen (ahead of it by its bullet's
    /// flight, aside after misses); false when none is on it.
    bool aim(const Seen& seen, engine::Vec2& at, const Seen*& enemy) const;
    /// Where the first loose item within reach shows on the screen, false when none does.
    static bool within(const Seen& seen, engine::Vec2& at);
    /// A zone has woken and still holds a living enemy.
    static bool fighting(const Seen& seen);

    GameSession& session_;            ///< what is played
    int levels_;                      ///< levels to play
    std::vector<LevelLine> lines_;    ///< finished levels
    double now_ = 0;                  ///< real seconds of the run, as the report tells them
    double game_ = 0;                 ///< game seconds of the run, as the report tells them
    double lookedAt_ = 0;             ///< real seconds at the look before this one
    double tappedAt_ = -1e9;          ///< real seconds of the last tap
    // The walking finger.
    bool walking_ = false;            ///< down on the pad
    engine::Vec2 fingerAt_;           ///< where it is
    engine::Vec3 walkedFrom_;         ///< where the player stood when it last made progress
    double progressAt_ = 0;           ///< real seconds of that progress
    double stuckAt_ = -1e9;           ///< real seconds when it last walked into something
    float stuckSide_ = 1;             ///< the side it stepped to then (1 right, -1 left)
    // The tapping finger.
    bool tapping_ = false;            ///< down: it lifts next frame
    engine::Vec2 tapAt_;              ///< where
    bool shotPending_ = false;        ///< a tap went out with the pistol in hand: a shot unless it was thrown
    // What the bot knows of the level.
    std::int64_t shots_ = 0;          ///< pistol shots fired in the current level
    std::int64_t shotsHeard_ = 0;     ///< the report's shot count at the last look
    float health_ = 0;                ///< the player's health at the last look
    double hurtAt_ = -1e9;            ///< game seconds of the last hit taken
    double heardAt_ = -1e9;           ///< game seconds of the last enemy shot heard
    double dodgeUntil_ = -1e9;        ///< game seconds until which the bot dodges
    engine::Vec3 dodgeFrom_;          ///< where the player stood when the dodged shot was heard
    float dodgeSide_ = 1;             ///< the side of the last dodge (1 right, -1 left)
    double backUntil_ = -1e9;         ///< game seconds until which it backs off to find a shooter
    double standSince_ = -1;          ///< real seconds it has stood in a fight with nothing in view; -1 not standing
    double wanderUntil_ = -1;         ///< real seconds until which it walks on out of such a wait
    std::map<std::string, Sighting> sightings_;  ///< by enemy name
    ShotOut shotOut_;                 ///< the last shot, until told hit or miss
    int misses_ = 0;                  ///< shots in a row that hurt nobody
    // The level's course.
    bool finished_ = false;           ///< the current level's line is written
    bool pressed_ = false;            ///< the result button has been pressed for this result
    double levelStart_ = 0;           ///< game time when the current level started
    bool started_ = false;            ///< a level has been seen
};

}  // namespace tarvex_app
