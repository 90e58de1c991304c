#pragma once
// Where content built an object or component: "file#pointer" ("scenes/Level_1.json#/objects/4").
// Copies made at run time share the text instead of copying it, so copying stays cheap.

#include <memory>
#include <string>
#include <utility>

namespace engine {

class SourcePlace {
public:
    SourcePlace() = default;
    explicit SourcePlace(std::string text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}

    /// The place, or an empty string for something made at run time.
    const std::string& text() const {
        static const std::string none;
        return text_ ? *text_ : none;
    }

private:
    std::shared_ptr<const std::string> text_;  ///< null: made at run time
};

}  // namespace engine
