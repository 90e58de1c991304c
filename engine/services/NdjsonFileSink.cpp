/*
 * Turns a batch of events into lines of JSON and appends them to the file in one go. send formats
 * the whole batch in memory before it touches the disk, so a failure while formatting leaves the
 * file as it was. It then makes the folder, opens the file, notes its length and writes; a write
 * error cuts the file back to that length and throws through fail. No descriptor is kept between
 * calls, so each send starts afresh.
 */
#include "engine/services/NdjsonFileSink.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

// "2026-12-23T08:50:50.123+0000": local time, milliseconds, offset from UTC.
std::string localTimestamp(std::chrono::system_clock::time_point time) {
    // Rounding down keeps the remainder between 0 and 999 ms even before 1970: half a second
    // before the epoch floors to -1 s and leaves 500 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time - seconds).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return "invalid-time";
    char date[32];
    char offset[8];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(offset, sizeof offset, "%z", &local);
    char out[64];
    std::snprintf(out, sizeof out, "%s.%03d%s", date, static_cast<int>(millis), offset);
    return out;
}

[[noreturn]] void fail(const std::filesystem::path& file, std::string_view what, int err) {
    throw std::runtime_error("analytics file " + file.string() + ": " + std::string(what) + ": " +
                             std::strerror(err));
}

}  // namespace

NdjsonFileSink::NdjsonFileSink(std::filesystem::path file) : file_(std::move(file)) {}

std::string NdjsonFileSink::formatLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& param : event.params) {
        // Visiting assigns the held type, so numbers and booleans are not written as strings. A
        // repeated name keeps its first position and takes the last value.
        std::visit([&](const auto& v) { params[param.first] = v; }, param.second);
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["name"] = event.name;
    line["params"] = std::move(params);
    line["time"] = localTimestamp(event.time);
    // Bytes that are not UTF-8 become U+FFFD: one odd string must not block every later batch.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NdjsonFileSink::send(const std::vector<AnalyticsEvent>& events) {
    if (events.empty()) return;
    std::string text;
    for (const AnalyticsEvent& event : events) {
        text += formatLine(event);
        text += '\n';
    }

    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) fail(file_, "cannot create folder " + folder.string(), ec.value());
    }

    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fail(file_, "cannot open", errno);
    struct stat before {};
    // Measured before the first write, since this is the length to return to. If it is unknown, no
    // cut is attempted and the error says that a partial line may remain.
    const bool knowLength = ::fstat(fd, &before) == 0;

    const char* data = text.data();
    std::size_t left = text.size();
    int writeError = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept here because ftruncate and close may change errno before fail reports it.
            writeError = errno;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (writeError != 0) {
        // The batch will be sent again: drop the part that got in.
        const bool cutBack = knowLength && ::ftruncate(fd, before.st_size) == 0;
        ::close(fd);
        fail(file_, cutBack ? "cannot append" : "cannot append (a partial line may remain)", writeError);
    }
    if (::close(fd) != 0) fail(file_, "cannot finish writing", errno);
}

}  // namespace engine
