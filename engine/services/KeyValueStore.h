#pragma once
// The player's saved strings (progress, settings), kept in one JSON file in the game's data folder.
//
// Every change is written through at once, and atomically: the whole record goes to a temporary
// file beside the real one ("<name>.tmp"), is synced, is renamed over it, and the folder is
// synced. A crash or power cut leaves the old record or the new one, never a mix; a temporary
// left by a crash is removed when the store is next opened (it never became the record). A
// failing write is logged and the game goes on with the value in memory; the next change tries
// again with everything. A damaged record is never deleted, overwritten or read as defaults that
// would then be saved over it: it is renamed to "<name>.damaged-<UTC time>" and the store starts
// empty.
// Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    /// Loads the record at `file` when there is one; a missing file is a first run.
    explicit KeyValueStore(std::filesystem::path file);
    /// Stops being current() if it was.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The stored string, or "" when the key is missing.
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    /// Visible at once; written to disk before returning (creating the data folder if needed).
    /// True when the whole record is on disk now, this change with it (so a crash from here on
    /// keeps it); false when the write failed (logged) and only memory has it.
    bool setString(std::string_view key, std::string_view value);
    /// Same contract as setString.
    bool deleteKey(std::string_view key);

    const std::filesystem::path& file() const { return file_; }

    /// The store game code reads and writes; nullptr until the app (or a test) sets one.
    static KeyValueStore* current();
    static void setCurrent(KeyValueStore* store);

private:
    void load();
    /// Moves an unusable record out of the way under a name nothing else uses.
    void keepAside(const std::string& problem);
    /// Writes the record; whether the disk now holds it.
    bool save();

    std::filesystem::path file_;                               ///< the record on disk
    std::filesystem::path tempFile_;                           ///< where a new record is written before the rename
    std::map<std::string, std::string, std::less<>> values_;  ///< the record as the game sees it
    bool diskMatchesMemory_ = true;                            ///< false after a failed write
    bool mayReplaceFile_ = true;  ///< false while a record we could not read is still in place
};

}  // namespace engine
