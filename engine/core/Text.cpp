/*
 * Conversions between text and values, plus small scanners over text. They keep no state between
 * calls, and malformed input yields an empty optional or is copied through unchanged. The
 * placeholder formatter relies on the integer parser to read its indices.
 */
#include "engine/core/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine::text {

std::string formatFloat(float value, char decimalSeparator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[48];
    int digits = 1;
    for (;; ++digits) {
        // Tries one more significant digit each time until the text reads back as the same float:
        // 87.5 gives 9e+01, then 88, then 87.5. The cap of 7 ends the loop for floats that need
        // more digits, whose text is then only close.
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value || digits == 7) break;
    }
    std::string out(buf);
    // Plain notation for the magnitudes a player sees; %g switches to exponents early. The same
    // significant digits need as many decimals as the exponent moves them right.
    if (const auto e = out.find('e'); e != std::string::npos && std::fabs(value) < 1e7f && std::fabs(value) >= 1e-5f) {
        const int exponent = std::atoi(out.c_str() + e + 1);
        // For 100 the loop stops at one digit with 1e+02, so the decimals are max(0, 1 - 1 - 2) =
        // 0 and the text is 100. For 0.00005 they are 1 - 1 + 5 = 5.
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
        out = buf;
    }
    // Negative zero compares equal to zero but prints with its sign.
    if (out == "-0") out = "0";
    for (char& c : out) {
        if (c == '.') c = decimalSeparator;
    }
    return out;
}

std::optional<std::int32_t> parseInt(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b == e) return std::nullopt;
    if (text[b] == '+') {
        ++b;
        // One sign at most: from_chars would still take a '-' after the '+'.
        if (b < e && text[b] == '-') return std::nullopt;
    }
    if (b == e) return std::nullopt;
    // Parsing in 64 bits lets 3000000000 reach the range test below; numbers too long even for
    // that fail through `ec`.
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    if (ec != std::errc() || ptr != text.data() + e) return std::nullopt;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                auto idx = parseInt(pattern.substr(i + 1, close - i - 1));
                // An index that does not parse or has no argument leaves the brace as plain text,
                // and scanning goes on at the next character, so {{0} becomes { followed by the
                // first argument. Inserted arguments are not scanned again.
                if (idx && *idx >= 0 && static_cast<std::size_t>(*idx) < args.size()) {
                    out += args[static_cast<std::size_t>(*idx)];
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        // The last piece runs to the end, so "a,,b" gives three pieces and empty text gives one
        // empty piece.
        pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return pieces;
}

std::size_t jsonNestingDepth(std::string_view json) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace engine::text
