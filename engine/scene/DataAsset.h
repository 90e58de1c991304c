#pragma once
// The base of the typed records designers author under content/ ("type": "LevelsData" plus
// fields). Loaded once, shared by every component that names them, read-only at run time.

#include <cstdint>
#include <string>

namespace engine {

class DataAsset {
public:
    DataAsset() : serial_(nextSerial_++) {}
    /// A copy is a new asset: it gets a serial of its own.
    DataAsset(const DataAsset& other) : source_(other.source_), serial_(nextSerial_++) {}
    DataAsset& operator=(const DataAsset& other) {
        source_ = other.source_;
        return *this;
    }
    virtual ~DataAsset() = default;
    /// Runs once after the fields have been read (derive hashes and the like here).
    virtual void loaded() {}
    /// Where it came from: a path under content/, with "#/pointer" for inline records.
    const std::string& source() const { return source_; }
    void setSource(std::string s) { source_ = std::move(s); }
    /// Counts up from 1 in the order assets are made in the process: what orders assets (the
    /// draw groups), never their addresses.
    std::uint64_t serial() const { return serial_; }

private:
    static inline std::uint64_t nextSerial_ = 1;  ///< the next asset's serial

    std::string source_;   ///< for the log
    std::uint64_t serial_; ///< creation order
};

}  // namespace engine
