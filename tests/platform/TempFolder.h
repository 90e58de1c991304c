/*
 * Gives a test a path of its own, emptied and created by the constructor and deleted by the
 * destructor.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with the object.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace platformtest {

class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        static int counter = 0;
        // The process id separates programs running at once, the counter objects within one.
        path_ = std::filesystem::temp_directory_path() /
                ("tarvex-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder twice.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;  ///< the folder
};

}  // namespace platformtest
