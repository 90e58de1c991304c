#pragma once
// Analytics events appended to a local file, one JSON object per line:
//   {"name":"level_start","params":{"level_number":0,"level_name":"Level_0"},"time":"2026-12-23T08:50:50.123+0000"}
// Params keep the order the game added them; the time is local wall-clock time with its offset.

#include "engine/services/AnalyticsSink.h"

#include <filesystem>
#include <string>

namespace engine {

class NdjsonFileSink : public AnalyticsSink {
public:
    explicit NdjsonFileSink(std::filesystem::path file);

    /// Opens, appends the whole batch, and closes; creates the folder when missing. On failure
    /// the file is cut back to its old length (no torn line) and a std::runtime_error names the
    /// file and the OS reason.
    void send(const std::vector<AnalyticsEvent>& events) override;

    const std::filesystem::path& file() const { return file_; }

    /// One event as its line, without the newline.
    static std::string formatLine(const AnalyticsEvent& event);

private:
    std::filesystem::path file_;  ///< the log file events are appended to
};

}  // namespace engine
