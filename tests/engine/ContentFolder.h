#pragma once
// A fresh content folder under the system temp dir for one test, removed afterwards.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include <gtest/gtest.h>

namespace enginetest {

class ContentFolder {
public:
    ContentFolder() {
        static std::atomic<int> counter{0};
        std::string name = "tarvex-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += std::string("-") + test->name();
        }
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        root_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(root_);
    }
    ~ContentFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

    /// Writes a file at a path under the folder ("scenes/A.json"), creating folders on the way.
    void write(const std::string& path, std::string_view text) const {
        const auto file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::filesystem::path root_;  ///< the folder, created on construction
};

}  // namespace enginetest
