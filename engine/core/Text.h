#pragma once
// Text helpers shared by the game and the engine: floats as players read them, integer parsing,
// "{0}" placeholders.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

/// Shortest text that reads back as the same float within 7 significant digits, with '.'
/// (or `decimalSeparator`): 100 → "100", 87.5 → "87.5", 0.1 → "0.1".
std::string formatFloat(float value, char decimalSeparator = '.');

/// Decimal int32 with optional surrounding white space and a leading sign; nothing on
/// anything else (empty, out of range, trailing garbage).
std::optional<std::int32_t> parseInt(std::string_view text);

/// Replaces "{0}", "{1}", ... with the arguments.
std::string format(std::string_view pattern, const std::vector<std::string>& args);

/// Splits at every `separator`, empty pieces kept.
std::vector<std::string> split(std::string_view text, char separator);

/// How deep arrays and objects nest in JSON text (0 for a bare value; strings are skipped, so a
/// bracket inside one does not count). Read before parsing: parsers and the code that walks
/// what they built recurse once per level, so the loaders refuse text deeper than their limit.
std::size_t jsonNestingDepth(std::string_view json);

/// "True" / "False".
inline const char* boolName(bool value) { return value ? "True" : "False"; }

}  // namespace engine::text
