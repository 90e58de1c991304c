/*
 * Looks up level entries by level number or by scene name. Numbers past the end wrap into the tail
 * that starts at loopOffset, and an unusable index or entry throws instead of returning.
 */
#include "src/shared/LevelsData.h"

#include <stdexcept>
#include <string>

namespace Orbin::Core::Levels {

const LevelsSetting& LevelsData::GetLevel(int level) const {
    // The arithmetic is done in long long so that extreme int values of level or loopOffset cannot
    // overflow it.
    const long long n = static_cast<long long>(_levels.size());
    long long index = level;
    if (level >= n) {
        const long long period = n - loopOffset;
        if (period <= 0) {
            throw std::out_of_range("level " + std::to_string(level) + " cannot loop: loopOffset " + std::to_string(loopOffset) +
                                    " leaves no levels to repeat in a catalogue of " + std::to_string(n));
        }
        // With 10 entries and loopOffset 3 the period is 7, so level 12 gives 3 + 2 % 7 = 5 and
        // level 17 gives 3 again.
        index = loopOffset + (static_cast<long long>(level) - n) % period;
    }
    // Negative levels skip the loop above and are caught here, as is a negative index from a
    // negative loopOffset.
    if (index < 0 || index >= n) {
        throw std::out_of_range("level " + std::to_string(level) + " maps to index " + std::to_string(index) +
                                ", outside the catalogue of " + std::to_string(n) + " levels");
    }
    const auto& entry = _levels[static_cast<std::size_t>(index)];
    if (!entry) throw std::out_of_range("catalogue entry " + std::to_string(index) + " is empty");
    return *entry;
}

const LevelsSetting* LevelsData::FindScene(std::string_view sceneName) const {
    for (const auto& entry : _levels) {
        // Empty entries are skipped. The returned pointer is still owned by the catalogue.
        if (entry && entry->SceneName() == sceneName) return entry.get();
    }
    return nullptr;
}

}  // namespace Orbin::Core::Levels
