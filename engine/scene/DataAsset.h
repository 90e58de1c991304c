#pragma once
// The base of the typed records designers author under content/ ("type": "LevelsData" plus
// fields). Loaded once, shared by every component that names them, read-only at run time.

#include <string>

namespace engine {

class DataAsset {
public:
    virtual ~DataAsset() = default;
    /// Runs once after the fields have been read (derive hashes and the like here).
    virtual void loaded() {}
    /// Where it came from: a path under content/, with "#/pointer" for inline records.
    const std::string& source() const { return source_; }
    void setSource(std::string s) { source_ = std::move(s); }

private:
    std::string source_;  ///< for the log
};

}  // namespace engine
