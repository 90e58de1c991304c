#pragma once
// What reflected fields read from: one value of authored content and the means to resolve the
// references it holds. The content module implements it over its JSON documents.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Tracked;
class DataAsset;
class Template;

/// Bad content: names the file and the place inside it ("scenes/Main.json#/objects/0/name").
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& where, const std::string& what)
        : std::runtime_error(where + ": " + what), where_(where) {}
    const std::string& where() const { return where_; }

private:
    std::string where_;  ///< file and JSON pointer
};

class FieldReader {
public:
    enum class Kind { null, boolean, integer, number, string, array, object };

    virtual ~FieldReader() = default;

    virtual Kind kind() const = 0;
    virtual bool asBool() const = 0;
    virtual double asNumber() const = 0;
    virtual std::int64_t asInteger() const = 0;
    virtual std::string asString() const = 0;
    virtual std::size_t size() const = 0;
    virtual std::unique_ptr<FieldReader> element(std::size_t index) const = 0;
    /// Null when the object has no such member.
    virtual std::unique_ptr<FieldReader> member(std::string_view name) const = 0;
    /// File and JSON pointer of this value.
    virtual std::string where() const = 0;

    /// The scene object or component with this local id in the same file, or null.
    virtual Tracked* localObject(std::int64_t id) const = 0;
    /// The data asset this value names: a path under content/, or an inline record.
    virtual std::shared_ptr<DataAsset> asset() const = 0;
    /// The template this value names (a path under content/).
    virtual std::shared_ptr<Template> templateAsset() const = 0;
    /// −1 for an unknown layer name.
    virtual int layerIndex(std::string_view name) const = 0;

    bool isNumber() const { return kind() == Kind::integer || kind() == Kind::number; }
    bool isNull() const { return kind() == Kind::null; }

    [[noreturn]] void fail(const std::string& message) const { throw ContentError(where(), message); }
    /// A readable name of what is here, for error messages.
    std::string kindName() const;
};

}  // namespace engine
