/*
 * Parses content JSON files and wraps their values in readers that each know their JSON pointer,
 * so a failure can name its place. A reader keeps references to its value and to the ReadContext,
 * so the parsed document and the context must outlive it. Going down to an element or member makes
 * a new reader with a longer pointer over the same context, while assets, templates and layer
 * names are looked up through the context's library.
 */
#include "engine/content/JsonDocument.h"

#include <fstream>
#include <sstream>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Text.h"

namespace engine {

nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(name, "cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Measured on the raw text, so a file that is too deep is refused before parsing builds any
    // value: 100 levels pass, 101 do not.
    if (const std::size_t depth = text::jsonNestingDepth(text); depth > kMaxJsonDepth) {
        throw ContentError(name, "nests arrays and objects " + std::to_string(depth) + " deep; content allows at most " +
                                     std::to_string(kMaxJsonDepth));
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(name, std::string("is not valid JSON (") + e.what() + ")");
    }
}

// Goes over the source once, so the '~' of an escape just added is not escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string pointerToken(std::string_view token) {
    std::string out;
    for (char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

FieldReader::Kind JsonFieldReader::kind() const {
    switch (value_.type()) {
        case nlohmann::json::value_t::null: return Kind::null;
        case nlohmann::json::value_t::boolean: return Kind::boolean;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return Kind::integer;
        // The spelling decides: 3 is an integer, 3.0 lands here.
        case nlohmann::json::value_t::number_float: return Kind::number;
        case nlohmann::json::value_t::string: return Kind::string;
        case nlohmann::json::value_t::array: return Kind::array;
        case nlohmann::json::value_t::object: return Kind::object;
        default: return Kind::null;
    }
}

std::unique_ptr<FieldReader> JsonFieldReader::element(std::size_t index) const {
    // at() throws on anything but an array, though size() also counts an object's members, so
    // kind() has to be checked first.
    return std::make_unique<JsonFieldReader>(value_.at(index), ctx_, pointer_ + "/" + std::to_string(index));
}

std::unique_ptr<FieldReader> JsonFieldReader::member(std::string_view name) const {
    // Null means absent; a member that holds JSON null still gives a reader, of kind null.
    if (!value_.is_object()) return nullptr;
    auto it = value_.find(std::string(name));
    if (it == value_.end()) return nullptr;
    return std::make_unique<JsonFieldReader>(*it, ctx_, pointer_ + "/" + pointerToken(name));
}

Tracked* JsonFieldReader::localObject(std::int64_t id) const {
    auto it = ctx_.ids.find(id);
    return it == ctx_.ids.end() ? nullptr : it->second;
}

std::shared_ptr<DataAsset> readAssetRecord(const nlohmann::json& record, ReadContext& ctx, const std::string& pointer);

std::shared_ptr<DataAsset> JsonFieldReader::asset() const {
    if (value_.is_string()) return ctx_.library.assetOrThrow(value_.get<std::string>(), where());
    if (value_.is_object()) return readAssetRecord(value_, ctx_, pointer_);
    fail("expects an asset path or an inline {\"type\": ...} record, got " + kindName());
}

std::shared_ptr<Template> JsonFieldReader::templateAsset() const {
    if (!value_.is_string()) fail("expects a template path, got " + kindName());
    return ctx_.library.templateOrThrow(value_.get<std::string>(), where(), false);
}

int JsonFieldReader::layerIndex(std::string_view name) const { return ctx_.library.settings().layerIndex(name); }

}  // namespace engine
