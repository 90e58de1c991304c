/*
 * Holds the saved strings in a map and mirrors that map to disk, rewriting the whole record for
 * each change that needs it. The constructor derives the temporary path and loads the record; load
 * moves a record it cannot use aside. setString and deleteKey change the map first and then call
 * save, so the map is already current when a write fails. Two flags link these steps:
 * diskMatchesMemory_ lets a set or delete that changes nothing skip the write, and mayReplaceFile_
 * makes save refuse while an unread record still holds the path.
 */
#include "engine/services/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/services/WallClock.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

KeyValueStore* g_current = nullptr;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Reads the whole file; returns 0 or the errno of the failure.
int readWholeFile(const fs::path& file, std::string& out) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            // A signal that arrives before any byte was read consumes nothing, so the same read is
            // simply repeated.
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return err;
        }
        out.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}

// Writes all of `text` to `fd`; returns 0 or the errno of the failure.
int writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take fewer bytes than asked. With 10000 bytes left and 4096 accepted, data
        // moves on by 4096 and the next call asks for the remaining 5904.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Syncs a folder's entries to disk; returns 0 or the errno of the failure.
int syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// What is wrong with a record's bytes, or nothing when they form a valid record.
std::optional<std::string> parseRecord(const std::string& bytes, std::map<std::string, std::string, std::less<>>& out) {
    if (bytes.empty()) return "the file is empty";
    // The JSON reader stops at a NUL as if the text ended there; JSON text never holds one.
    if (const auto nul = bytes.find('\0'); nul != std::string::npos) {
        return "a NUL byte at offset " + std::to_string(nul) + " (torn or overwritten)";
    }
    nlohmann::json record;
    try {
        record = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {
        return std::string("not valid JSON (") + e.what() + ")";
    }
    // Text such as [] or 3 is valid JSON and gets past the parser, so the shape needs its own
    // check.
    if (!record.is_object()) return std::string("the top level is of type ") + record.type_name() + ", not an object";
    for (const auto& [key, value] : record.items()) {
        if (!value.is_string()) {
            return "the value of \"" + key + "\" is of type " + value.type_name() + ", not a string";
        }
        // Entries ahead of a bad one are already in out when the function reports a problem; load
        // clears the map in that case.
        out.emplace(key, value.get<std::string>());
    }
    return std::nullopt;
}

// "20261223T085050Z"
std::string utcStamp(std::chrono::system_clock::time_point time) {
    // Floored to whole seconds first, because to_time_t may otherwise round or truncate a
    // fraction.
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm utc{};
    // This text stays when gmtime_r cannot represent the time, so the caller still gets a usable
    // file name.
    char text[32] = "unknown-time";
    if (gmtime_r(&t, &utc) != nullptr) std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames without ever replacing `to`; returns 0, EEXIST when `to` is taken, or another errno.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These three errors mean that the kernel or file system lacks the flag, and lead to the
    // fallback below. Others are final, including EEXIST, which keepAside answers by trying the
    // next name.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // The file system cannot do it in one step; the data folder is ours alone, so check first.
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken. A path that cannot
    // be examined also yields EEXIST, since its type is not not_found.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Strict UTF-8: JSON text cannot carry anything else.
bool isValidUtf8(std::string_view text) {
    // Indexed by sequence length: the smallest code that needs that many bytes. It exposes
    // overlong forms: C0 AF decodes to 0x2F, which is below 0x80 and so is refused.
    static constexpr std::uint32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                length = 2;
                code = lead & 0x1Fu;
            } else if ((lead & 0xF0) == 0xE0) {
                length = 3;
                code = lead & 0x0Fu;
            } else if ((lead & 0xF8) == 0xF0) {
                length = 4;
                code = lead & 0x07u;
            } else {
                return false;
            }
            // Refuses a sequence cut off by the end of the text, and keeps the loop below in
            // bounds.
            if (i + length > text.size()) return false;
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) return false;
                // Each continuation byte adds six bits. For E2 82 AC the code goes from 0x02 to
                // 0x82 and then to 0x20AC.
                code = (code << 6) | (next & 0x3Fu);
            }
            // Besides overlong forms, this refuses codes past the end of Unicode and the surrogate
            // halves, which UTF-8 does not allow.
            if (code < smallestOfLength[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) {
    tempFile_ = file_;
    // Appended to the name itself, so save.json gives save.json.tmp in the same folder; rename can
    // only replace a file atomically within one file system.
    tempFile_ += ".tmp";
    load();
}

KeyValueStore::~KeyValueStore() {
    // Another store may have been set current since, and must stay so.
    if (g_current == this) g_current = nullptr;
}

KeyValueStore* KeyValueStore::current() { return g_current; }
void KeyValueStore::setCurrent(KeyValueStore* store) { g_current = store; }

std::string KeyValueStore::getString(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool KeyValueStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    // An equal value is skipped only while the disk is up to date. After a failed save, setting
    // the same value again retries the write.
    if (it != values_.end() && it->second == value && diskMatchesMemory_) return true;
    // Only logs; the change goes ahead below with the bytes as given.
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
        log::error("saved data " + quoted(file_) + ": key \"" + std::string(key) +
                   "\" or its value is not UTF-8 text; the game keeps it as is, the file gets U+FFFD in place of the bad bytes");
    }
    if (it != values_.end()) {
        it->second.assign(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    return save();
}

bool KeyValueStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // Deleting a missing key still saves when an earlier write failed, so the pending changes get
    // another try.
    if (it == values_.end() && diskMatchesMemory_) return true;
    if (it != values_.end()) values_.erase(it);
    return save();
}

void KeyValueStore::load() {
    std::error_code ec;
    // A temporary left by a crash mid-write is never the record: the rename did not happen.
    if (fs::symlink_status(tempFile_, ec).type() == fs::file_type::regular) {
        if (fs::remove(tempFile_, ec)) {
            log::info("saved data " + quoted(file_) + ": removed an unfinished write from an earlier run");
        }
    }

    // Looks at the path itself, so a dangling link is not mistaken for a first run; it fails the
    // regular-file check below and is set aside.
    const fs::file_status status = fs::symlink_status(file_, ec);
    // Tested before ec, because a missing file may set ec as well.
    if (status.type() == fs::file_type::not_found) return;  // first run
    if (ec) {
        log::error("saved data " + quoted(file_) + ": cannot look at the file (" + ec.message() +
                   "); starting with no saved data and leaving the file alone");
        mayReplaceFile_ = false;
        return;
    }

    std::string bytes;
    std::optional<std::string> problem;
    if (!fs::is_regular_file(fs::status(file_, ec))) {
        problem = "it is not a regular file";
    } else if (const int err = readWholeFile(file_, bytes); err != 0) {
        problem = std::string("it cannot be read: ") + std::strerror(err);
    } else {
        problem = parseRecord(bytes, values_);
    }
    if (problem) {
        values_.clear();
        keepAside(*problem);
    }
}

void KeyValueStore::keepAside(const std::string& problem) {
    const std::string base = file_.filename().string() + ".damaged-" + utcStamp(WallClock::now());
    int err = EEXIST;
    fs::path aside;
    // err starts as EEXIST to enter the loop. A taken name moves on to the suffixes -2, -3 and so
    // on up to -1000; success or a different error ends the loop at once.
    for (int counter = 1; err == EEXIST && counter <= 1000; ++counter) {
        aside = file_.parent_path() / (counter == 1 ? base : base + "-" + std::to_string(counter));
        err = renameNoReplace(file_, aside);
    }
    if (err == 0) {
        log::warning("saved data " + quoted(file_) + " is damaged (" + problem + "); kept it as " + quoted(aside) +
                     " and starting with no saved data");
        return;
    }
    // From here on save refuses to write, so the record stays in place for the lifetime of this
    // store.
    mayReplaceFile_ = false;
    log::error("saved data " + quoted(file_) + " is damaged (" + problem + ") and could not be set aside (" +
               std::strerror(err) + "); starting with no saved data and not saving over it");
}

bool KeyValueStore::save() {
    // Cleared before the first step that can fail, so every early return leaves it false; only the
    // end of a completed save sets it again.
    diskMatchesMemory_ = false;
    const auto failed = [&](std::string_view step, int err) {
        log::error("could not save " + quoted(file_) + ": " + std::string(step) + ": " + std::strerror(err) +
                   "; the game keeps the change in memory and the file on disk is unchanged");
        return false;
    };
    if (!mayReplaceFile_) {
        log::error("not saving " + quoted(file_) + ": the unreadable record there was not set aside");
        return false;
    }

    nlohmann::json record = nlohmann::json::object();
    for (const auto& [key, value] : values_) record[key] = value;
    // The replace handler matters: by default dump throws on bytes that are not UTF-8, and one
    // such value would then block the saving of all the others.
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    // A bare file name has no parent path, and the folder to sync is then the working directory.
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    std::error_code ec;
    const bool madeFolder = fs::create_directories(folder, ec);
    if (ec) return failed("cannot create the folder " + quoted(folder), ec.value());
    // A new folder is only durable once its own folder is synced (a first run's first save).
    if (madeFolder) syncFolder(folder.has_parent_path() ? folder.parent_path() : fs::path("."));

    // O_TRUNC empties a temporary that is still there, so a shorter record cannot keep the tail of
    // a longer one.
    const int fd = ::open(tempFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("cannot create " + quoted(tempFile_), errno);
    int err = writeAll(fd, text);
    std::string step = "cannot write " + quoted(tempFile_);
    // The data must be synced before the rename. Otherwise the new name could reach the disk ahead
    // of its contents, and a power cut would leave an empty or partial record.
    if (err == 0 && ::fsync(fd) != 0) {
        err = errno;
        step = "cannot sync " + quoted(tempFile_);
    }
    // Closed whatever happened before, but a close error is reported only when no earlier step
    // failed, so the first cause is the one logged.
    if (::close(fd) != 0 && err == 0) {
        err = errno;
        step = "cannot finish " + quoted(tempFile_);
    }
    // Reached with err at 0 only when the temporary is fully written, synced and closed; until
    // this call the old record is untouched.
    if (err == 0 && ::rename(tempFile_.c_str(), file_.c_str()) != 0) {
        err = errno;
        step = "cannot replace the old record";
    }
    if (err != 0) {
        ::unlink(tempFile_.c_str());
        return failed(step, err);
    }

    // The rename is only durable once the folder itself is synced.
    if (const int syncErr = syncFolder(folder); syncErr != 0) {
        log::error("saved " + quoted(file_) + " but could not sync its folder (" + std::strerror(syncErr) +
                   "); the change may not survive a power cut");
    }
    diskMatchesMemory_ = true;
    return true;
}

}  // namespace engine
