#pragma once
// Pointer ids for touch fingers: the OS numbers fingers with large arbitrary values; the game
// sees small ones, 1 and up (0 is the mouse), each kept while its finger is down and the
// smallest free one given to a new finger.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine {

class FingerIds {
public:
    /// The id of a finger going down (its old id when it is already down).
    int press(std::int64_t finger);
    /// The id of a finger that is down, or nothing.
    std::optional<int> find(std::int64_t finger) const;
    /// Frees the finger's id; its id, or nothing when it was not down.
    std::optional<int> release(std::int64_t finger);
    /// Every finger that is down, as (finger, id), and forgets them.
    std::vector<std::pair<std::int64_t, int>> releaseAll();

private:
    std::map<std::int64_t, int> ids_;  ///< fingers down → pointer id
};

}  // namespace engine
