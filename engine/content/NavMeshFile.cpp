/*
 * Converts a navigation mesh between NavMeshData and its JSON file. Reading resolves the path
 * inside the content root, parses the file, then fills the struct member by member; a helper that
 * meets a wrong value throws BadMember, which readNavMeshFile turns into a logged error and an
 * empty result. Writing builds the text by hand, with floatText choosing the digits of each float.
 * The member names stand in kMembers, fromJson and navMeshFileText, which have to change together.
 */
#include "engine/content/NavMeshFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/content/JsonDocument.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/core/StateHash.h"

namespace engine {

namespace {

/// A member that is not what it must be: "verts[5]: 70000 is not a whole number 0 to 65535".
class BadMember : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string at(const std::string& member, std::size_t index) { return member + "[" + std::to_string(index) + "]"; }

const nlohmann::json& member(const nlohmann::json& j, const std::string& name) {
    auto it = j.find(name);
    if (it == j.end()) throw BadMember(name + ": missing");
    return *it;
}

std::uint64_t wholeNumber(const nlohmann::json& v, const std::string& where, std::uint64_t max) {
    // The parser stores 5 as unsigned, while 5.0 is a float and is refused even though its value
    // is whole.
    if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
        throw BadMember(where + ": " + v.dump() + " is not a whole number 0 to " + std::to_string(max));
    }
    const std::uint64_t n = v.get<std::uint64_t>();
    // Compared at 64 bits, before the caller narrows it: cast to uint16 first, 70000 would pass as
    // 4464.
    if (n > max) throw BadMember(where + ": " + v.dump() + " is not a whole number 0 to " + std::to_string(max));
    return n;
}

float floatNumber(const nlohmann::json& v, const std::string& where) {
    if (!v.is_number()) throw BadMember(where + ": " + v.dump() + " is not a number");
    const double d = v.get<double>();
    // 1e39 is a valid double, but converting it to float is undefined, so the range is tested
    // first.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) throw BadMember(where + ": " + v.dump() + " is beyond a float");
    return static_cast<float>(d);
}

const nlohmann::json& array(const nlohmann::json& j, const std::string& name) {
    const nlohmann::json& a = member(j, name);
    if (!a.is_array()) throw BadMember(name + ": not an array");
    return a;
}

template <class T>
std::vector<T> wholeNumbers(const nlohmann::json& j, const std::string& name) {
    const nlohmann::json& a = array(j, name);
    std::vector<T> out;
    out.reserve(a.size());
    // The element type sets the limit: 255 for uint8, 65535 for uint16, 4294967295 for uint32.
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(static_cast<T>(wholeNumber(a[i], at(name, i), std::numeric_limits<T>::max())));
    return out;
}

std::vector<float> floatNumbers(const nlohmann::json& j, const std::string& name) {
    const nlohmann::json& a = array(j, name);
    std::vector<float> out;
    out.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(floatNumber(a[i], at(name, i)));
    return out;
}

void corner(const nlohmann::json& j, const std::string& name, float (&out)[3]) {
    const nlohmann::json& a = array(j, name);
    if (a.size() != 3) throw BadMember(name + ": " + std::to_string(a.size()) + " numbers, not x, y, z");
    for (std::size_t i = 0; i < 3; ++i) out[i] = floatNumber(a[i], at(name, i));
}

std::uint64_t hexSource(const nlohmann::json& j) {
    const nlohmann::json& v = member(j, "source");
    const std::string text = v.is_string() ? v.get<std::string>() : "";
    std::uint64_t n = 0;
    // from_chars stops at the first character that is not a hex digit and takes no "0x" prefix, so
    // `end` must reach the end of the text. Sixteen digits fill 64 bits exactly, which rules out
    // overflow; "00000000000000ff" gives 255.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, 16);
    if (text.size() != 16 || ec != std::errc{} || end != text.data() + text.size()) {
        throw BadMember("source: " + v.dump() + " is not 16 hex digits");
    }
    return n;
}

// A name left out here makes fromJson refuse files that carry it, including those navMeshFileText
// writes.
const char* const kMembers[] = {"scene", "source", "cs", "ch", "bmin", "bmax", "nvp", "verts", "polys", "areas", "flags",
                                "detailMeshes", "detailVerts", "detailTris"};

NavMeshData fromJson(const nlohmann::json& j, const std::string& scene) {
    if (!j.is_object()) throw BadMember("the file is not a JSON object");
    // Extra names are refused here; absent ones are caught below, when member() looks for them.
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* m : kMembers) known = known || key == m;
        if (!known) throw BadMember(key + ": not a member of a navigation mesh file");
    }
    const nlohmann::json& name = member(j, "scene");
    // A file copied or renamed from another scene fails here, since its text still names the old
    // one.
    if (!name.is_string() || name.get<std::string>() != scene) throw BadMember("scene: " + name.dump() + " is not \"" + scene + "\"");
    NavMeshData d;
    d.source = hexSource(j);
    d.cs = floatNumber(member(j, "cs"), "cs");
    d.ch = floatNumber(member(j, "ch"), "ch");
    corner(j, "bmin", d.bmin);
    corner(j, "bmax", d.bmax);
    d.nvp = static_cast<int>(wholeNumber(member(j, "nvp"), "nvp", 255));
    d.verts = wholeNumbers<std::uint16_t>(j, "verts");
    d.polys = wholeNumbers<std::uint16_t>(j, "polys");
    d.areas = wholeNumbers<std::uint8_t>(j, "areas");
    d.flags = wholeNumbers<std::uint16_t>(j, "flags");
    d.detailMeshes = wholeNumbers<std::uint32_t>(j, "detailMeshes");
    d.detailVerts = floatNumbers(j, "detailVerts");
    d.detailTris = wholeNumbers<std::uint8_t>(j, "detailTris");
    return d;
}

/// The shortest text that the reader (a double, then a float) reads back as `f`; the double's
/// own shortest text when no shorter one does (the largest floats). Minus zero is "-0.0":
/// JSON's "-0" is an integer, and reads back as plus zero.
std::string floatText(float f) {
    if (f == 0 && std::signbit(f)) return "-0.0";
    // Six digits are enough to start with, as the general format drops trailing zeros: 0.1f is
    // already "0.1". One third needs eight, "0.33333334"; nine tell any two floats apart.
    for (int digits = 6; digits <= 9; ++digits) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::general, digits);
        const std::string text(buffer, ec == std::errc{} ? end : buffer);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        // The reader refuses a number beyond a float's range, even one that would round to it.
        if (std::fabs(back) <= std::numeric_limits<float>::max() && static_cast<float>(back) == f) return text;
    }
    // Reached by the largest float: its nine digits, 3.40282347e+38, lie just above the limit as a
    // double, so the double's own 3.4028234663852886e+38 is written.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(f));
    return std::string(buffer, ec == std::errc{} ? end : buffer);
}

template <class T>
std::string list(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        if constexpr (std::is_same_v<T, float>) {
            out += floatText(values[i]);
        } else {
            // A uint8 is promoted to int here, so 65 is written as the digits 65, not as a letter.
            out += std::to_string(values[i]);
        }
    }
    return out + "]";
}

}  // namespace

std::string navMeshFilePath(const std::string& scene) { return "nav/" + scene + ".json"; }

std::optional<NavMeshData> readNavMeshFile(const std::filesystem::path& contentRoot, const std::string& scene) {
    const std::string path = navMeshFilePath(scene);
    const std::string origin = "content/" + path;
    std::string problem;
    const std::filesystem::path file = contentpath::resolveInside(contentRoot, path, problem);
    if (file.empty()) {
        log::error(origin + ": " + problem);
        return std::nullopt;
    }
    std::error_code ec;
    // The error_code form does not throw; a failed lookup counts as no file.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    try {
        NavMeshData d = fromJson(readJsonFile(file, origin), scene);
        d.origin = origin;
        return d;
    } catch (const BadMember& e) {
        // BadMember holds only the member, so the origin is added here. This handler has to come
        // before the one for std::exception, its base, which would log the message without the
        // path.
        log::error(origin + ": " + e.what() + "; baking at load");
    } catch (const std::exception& e) {
        log::error(std::string(e.what()) + "; baking at load");
    }
    return std::nullopt;
}

std::string navMeshFileText(const NavMeshData& d, const std::string& scene) {
    std::string out = "{\n";
    // The comma is left off after the last member, as JSON allows none there.
    auto line = [&out](const char* name, const std::string& value, bool last = false) {
        out += std::string("\"") + name + "\": " + value + (last ? "\n" : ",\n");
    };
    // Goes through the JSON library so that quotes and backslashes in the name are escaped.
    line("scene", nlohmann::json(scene).dump());
    // hexSource takes exactly 16 digits, so leading zeros count.
    line("source", "\"" + StateHash::toHex(d.source) + "\"");
    line("cs", floatText(d.cs));
    line("ch", floatText(d.ch));
    line("bmin", list(std::vector<float>(d.bmin, d.bmin + 3)));
    line("bmax", list(std::vector<float>(d.bmax, d.bmax + 3)));
    line("nvp", std::to_string(d.nvp));
    line("verts", list(d.verts));
    line("polys", list(d.polys));
    line("areas", list(d.areas));
    line("flags", list(d.flags));
    line("detailMeshes", list(d.detailMeshes));
    line("detailVerts", list(d.detailVerts));
    line("detailTris", list(d.detailTris), true);
    return out + "}\n";
}

bool writeNavMeshFile(const std::filesystem::path& contentRoot, const std::string& scene, const NavMeshData& data, std::string& error) {
    const std::string path = navMeshFilePath(scene);
    if (const std::string problem = contentpath::textProblem(path); !problem.empty()) {
        error = "content/" + path + ": " + problem;
        return false;
    }
    const std::filesystem::path file = contentRoot / path;
    std::error_code ec;
    // A failure here is not reported on its own: the file then cannot be opened, and the test
    // after close() catches it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << navMeshFileText(data, scene);
    // close() flushes what is still buffered and sets the fail state if that does not work, so the
    // stream is tested after it.
    out.close();
    if (!out) {
        error = "content/" + path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace engine
