#pragma once
// A folder of this process under the temp dir (TMPDIR), for the files a feed writes; removed
// with everything in it when the process ends normally.

#include <filesystem>
#include <string>

#include "fuzz/feed/Feeds.h"

namespace tarvexfuzz {

class ScratchFolder {
public:
    /// "<temp>/tarvex-fuzz-<what>-<pid>", made empty.
    explicit ScratchFolder(const std::string& what);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Writes `bytes` to `relative` under the folder (creating folders), replacing what was there.
    std::filesystem::path write(const std::string& relative, Bytes bytes) const;

private:
    std::filesystem::path path_;  ///< the folder
};

}  // namespace tarvexfuzz
