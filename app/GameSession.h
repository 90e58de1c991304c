#pragma once
// One run of the game: the saved-data store and analytics client in the data dir, the content
// library, the engine runtime with the game's types, and the headless backend; a window run
// adds the window backend (with the renderer) and the sound mixer. The app and the scenario
// tests (headless) both run the game through it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/GuiSystem.h"
#include "engine/platform/SdlBackend.h"
#include "engine/scene/Runtime.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/java/JavaBridge.h"

namespace tarvex_app {

class GameSession {
public:
    struct Config {
        std::filesystem::path contentDir;  ///< content/
        std::filesystem::path dataDir;     ///< saved progress and analytics
        std::uint64_t seed = 1;            ///< random seed
    };

    /// Throws std::runtime_error when the project settings cannot be read.
    explicit GameSession(const Config& config);
    ~GameSession();

    /// Loads the entry scene (or the named one) at once; false when it cannot be built. A named
    /// level of the main scene's catalogue starts the main scene instead, whose first set-up
    /// loads that level (saved progress is left as it is).
    bool start(std::string_view scene = {});

    /// Opens the window and the renderer; false (logged) when there is no display or no usable
    /// GL, and the session stays headless.
    bool openWindow(const engine::SdlBackend::Options& options);
    /// Opens the sound mixer; muted, sounds still play, silently.
    void openAudio(bool muted);
    /// Turns the game's vibrations on (the default) or off (Vibrator::canVibrate) for this run.
    void setVibration(bool on);
    /// Shows the gameplay window's debug buttons (WIN, LOSE) or keeps them inactive (the
    /// default), for windows created from now on: call before start(). Off again when the
    /// session ends.
    void setDebugButtons(bool on);
    /// Starts the Java side on the app's classes in `classPath` (an embedded JVM, when one is
    /// installed) and makes its bridge current, before start(). Without it no Java side exists
    /// and the vibrator is the stand-in.
    void openJava(const std::string& classPath);

    engine::Runtime& runtime() { return *runtime_; }
    engine::HeadlessBackend& backend() { return *backend_; }
    /// The navigation world (its mesh adopted from content/nav/ where a file fits the level).
    engine::NavWorld& nav() { return *nav_; }
    /// The window backend, or null while headless.
    engine::SdlBackend* window() { return window_.get(); }
    engine::ContentLibrary& content() { return *content_; }
    engine::KeyValueStore& store() { return *store_; }

    /// The summary a run writes with --report: frames, clocks, saved level, scene, windows,
    /// level, the player (position, heading, health, alive, field of view; null before one has
    /// registered), bullets in flight, items alive, shots fired, the result ("won" or "lost" for
    /// the last finish since the current level started, else null), every button on a shown
    /// canvas (name, label, screen rectangle, reachable, interactable), and stateHash().
    /// Each enemy also shows where its chest is on the screen, whether it is on it and its distance
    /// from the camera; "doors" shows each elevator the same way (its doorway), open or shut;
    /// "windowsShown" says which windows the screen shows (their canvases on); "weaponReady" says whether the pistol in hand is at rest, ready to fire.
    std::string report() const;
    /// Whether the screen shows the menu window now (its canvas on).
    bool menuShown() const;
    /// The same summary as fields: what the autoplay bot sees of the game.
    nlohmann::ordered_json reportFields() const;
    /// A fingerprint of the run's state as 16 hex digits (engine::StateHash, FNV-1a 64), so two
    /// runs compare with one value. Fed in this order: every physics body
    /// (PhysicsWorld::hashState: simulated poses and velocities, registration order); the clocks
    /// (frame count, scaled time as a double, time scale); the saved level; then the player: 0
    /// when no character has registered with a level, else 1 and its position (x, y, z), rotation
    /// (x, y, z, w), the velocity of its capsule's last move (x, y, z; zeros without a capsule),
    /// health and alive (0 or 1).
    std::string stateHash() const;

    static constexpr const char* kStoreFile = "store.json";        ///< in the data dir
    static constexpr const char* kAnalyticsFile = "analytics.ndjson";  ///< in the data dir

private:
    /// Forgets the last result: the level that starts has not finished.
    void levelStartedHandler(int level);
    /// Keeps the outcome of the finish for the report.
    void levelFinishedHandler(bool won, int place, int level);

    /// The outcome of the last finish since the current level started (true: won); none before.
    std::optional<bool> result_;
    // Declared in the order they must outlive each other: the runtime goes first.
    std::unique_ptr<engine::KeyValueStore> store_;         ///< saved progress
    std::unique_ptr<engine::AnalyticsClient> analytics_;   ///< level events
    std::unique_ptr<engine::ContentLibrary> content_;      ///< content/
    std::unique_ptr<engine::JavaBridge> java_;             ///< the Java side; null without a class path
    std::unique_ptr<engine::AudioSystem> audio_;           ///< the mixer, null when silent
    std::unique_ptr<engine::Runtime> runtime_;             ///< the engine
    std::unique_ptr<engine::HeadlessBackend> backend_;     ///< frames and scripted input
    std::unique_ptr<engine::NavWorld> nav_;                ///< the level's navigation mesh and agents
    std::unique_ptr<engine::PhysicsWorld> physics_;        ///< bodies, colliders and queries
    std::unique_ptr<engine::AnimationSystem> animation_;   ///< the animators' slot of the frame
    std::unique_ptr<engine::RenderSystem> headlessRender_; ///< visibility without drawing; null with a window
    std::unique_ptr<engine::GuiSystem> gui_;               ///< the immediate-mode GUI pass
    std::unique_ptr<engine::CanvasSystem> canvases_;       ///< lays out and draws the UI canvases
    std::unique_ptr<engine::SdlBackend> window_;           ///< window, renderer and input; null while headless
};

}  // namespace tarvex_app
