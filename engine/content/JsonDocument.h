#pragma once
// Internal to the content module: JSON files and the reader over their values.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/scene/FieldReader.h"

namespace engine {

class ContentLibrary;

/// How deep content JSON may nest (the deepest shipped file nests 16).
constexpr std::size_t kMaxJsonDepth = 100;

/// Parses a file; throws ContentError naming the file (and line/column) when it is not JSON or
/// nests deeper than kMaxJsonDepth.
nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& name);

/// Escapes one JSON pointer token.
std::string pointerToken(std::string_view token);

/// What references in one file resolve against.
struct ReadContext {
    ContentLibrary& library;                          ///< assets and templates
    std::string file;                                 ///< content path, for messages
    std::unordered_map<std::int64_t, Tracked*> ids;   ///< local id → object or component
};

class JsonFieldReader final : public FieldReader {
public:
    JsonFieldReader(const nlohmann::json& value, ReadContext& ctx, std::string pointer)
        : value_(value), ctx_(ctx), pointer_(std::move(pointer)) {}

    Kind kind() const override;
    bool asBool() const override { return value_.get<bool>(); }
    double asNumber() const override { return value_.get<double>(); }
    std::int64_t asInteger() const override { return value_.get<std::int64_t>(); }
    std::string asString() const override { return value_.get<std::string>(); }
    std::size_t size() const override { return value_.is_array() || value_.is_object() ? value_.size() : 0; }
    std::unique_ptr<FieldReader> element(std::size_t index) const override;
    std::unique_ptr<FieldReader> member(std::string_view name) const override;
    std::string where() const override { return ctx_.file + "#" + pointer_; }

    Tracked* localObject(std::int64_t id) const override;
    std::shared_ptr<DataAsset> asset() const override;
    std::shared_ptr<Template> templateAsset() const override;
    int layerIndex(std::string_view name) const override;

private:
    const nlohmann::json& value_;  ///< the value read
    ReadContext& ctx_;             ///< its file
    std::string pointer_;          ///< where it sits in the file
};

}  // namespace engine
