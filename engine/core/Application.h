#pragma once
// Whether the game is playing or a tool (the content checker, an editor) is working on the
// scenes. Components that also run outside play read it to pick their edit-time path.

namespace engine {

class Application {
public:
    /// True while the game runs (the default); false while a tool edits or validates content.
    static bool isPlaying() { return playing_; }
    static void setPlaying(bool playing) { playing_ = playing; }

private:
    static inline bool playing_ = true;  ///< set by tools and tests
};

}  // namespace engine
