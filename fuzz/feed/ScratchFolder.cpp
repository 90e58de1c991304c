/*
 * Makes an empty folder for one process at construction, writes files into it on request and
 * deletes it at destruction.
 */
#include "fuzz/feed/ScratchFolder.h"

#include <fstream>
#include <system_error>
#include <unistd.h>

namespace tarvexfuzz {

ScratchFolder::ScratchFolder(const std::string& what) {
    // The process id keeps parallel runs apart.
    path_ = std::filesystem::temp_directory_path() / ("tarvex-fuzz-" + what + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchFolder::write(const std::string& relative, Bytes bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so the check below also catches errors that show up only then.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

}  // namespace tarvexfuzz
