/*
 * Turns glTF bytes into a Model: it checks size and JSON nesting, lets tinygltf parse with file
 * callbacks that go through a guard, then runs the part readers in order. The callbacks share one
 * FileGuard, which carries the permitted folder in and the first refusal out. Since a refusal
 * inside the parser cannot throw a ModelError by itself, readModel looks at the guard once parsing
 * ends. readModelFile only loads the bytes and hands them on.
 */
#include "engine/model/GltfReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include <tiny_gltf.h>

#include "engine/core/Text.h"
#include "engine/model/GltfParts.h"
#include "engine/model/ModelError.h"

namespace engine {
namespace {

/// How deep a glTF file's JSON may nest (ours nest 6).
constexpr std::size_t kMaxGltfJsonDepth = 64;

/// What the parser's file callbacks may read, and why the last file was refused.
struct FileGuard {
    const ModelFolder* folder = nullptr;  ///< null: no external files
    std::string refused;                  ///< the first refusal, for the message
};

/// Whether the parser may read `path` (the file's folder joined with a uri).
bool allowed(const std::string& path, FileGuard& guard) {
    // Keeps only the first reason, since the parser may ask again about the same or another file.
    auto refuse = [&](const std::string& why) {
        if (guard.refused.empty()) guard.refused = why;
        return false;
    };
    if (!guard.folder) return refuse("external file \"" + path + "\" cannot be read: only data: uris are allowed here");
    const std::string base = guard.folder->folder.generic_string();
    std::string uri = path;
    // The parser passes folder and uri joined; the folder is cut off so that the tests and
    // messages see the uri as written. With folder "c/models", "c/models/a.bin" becomes "a.bin".
    if (uri.size() > base.size() && uri.compare(0, base.size(), base) == 0 && uri[base.size()] == '/') uri = uri.substr(base.size() + 1);
    // A colon would mean a drive letter or a scheme, and a backslash is a separator on Windows.
    if (uri.empty() || uri.front() == '/' || uri.find(':') != std::string::npos || uri.find('\\') != std::string::npos ||
        std::any_of(uri.begin(), uri.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return refuse("uri \"" + uri + "\" is absolute; files must be relative to the model inside the content folder");
    }
    // Compares whole path components, so "a/../b.bin" is refused although it stays inside, while
    // "a..b.bin" is accepted.
    for (const auto& part : std::filesystem::path(uri)) {
        if (part == "..") return refuse("uri \"" + uri + "\" climbs out of the model's folder");
    }
    std::error_code ec;
    // The tests above see only text. Resolving symbolic links in both paths also catches a link
    // inside the content folder that points out of it.
    const auto full = std::filesystem::weakly_canonical(path, ec);
    const auto root = std::filesystem::weakly_canonical(guard.folder->root, ec);
    const auto inside = full.lexically_relative(root);
    if (ec || inside.empty() || *inside.begin() == "..") return refuse("uri \"" + uri + "\" leaves the content folder");
    return true;
}

bool fileExists(const std::string& path, void* user) {
    FileGuard& guard = *static_cast<FileGuard*>(user);
    if (!allowed(path, guard)) return true;  // "found", so that reading it reports the refusal
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string expandPath(const std::string& path, void*) { return path; }

bool readFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    FileGuard& guard = *static_cast<FileGuard*>(user);
    // Checked again here, so that reading does not depend on fileExists having been asked first.
    if (!allowed(path, guard)) {
        if (err) *err += guard.refused;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot read \"" + path + "\"";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

/// Our models carry no images; any the file has are skipped unread.
bool ignoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) { return true; }

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // "a\nb\n" becomes "a; b": trailing breaks are removed first so that no separator is left at
    // the end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "; ");
    return text;
}

}  // namespace

std::shared_ptr<Model> readModel(std::span<const std::uint8_t> bytes, const std::string& name, const ModelFolder* folder) {
    if (bytes.empty()) throw ModelError(name + ": the file is empty");
    // The parser takes the length as an unsigned int, so a longer file would be cut short by the
    // casts below.
    if (bytes.size() > UINT_MAX) throw ModelError(name + ": the file is too large");
    // The parser turns "extras" into its own values one recursive call per level: check first.
    const bool isBinary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (isBinary) {
        std::uint32_t jsonLength = 0;
        // A binary file has a 12-byte header, then the JSON chunk's length at byte 12, its type at
        // 16 and its text from 20. substr clamps a length that runs past the end; a file under 20
        // bytes gives an empty view and is left for the parser to judge.
        if (bytes.size() >= 20) std::memcpy(&jsonLength, bytes.data() + 12, 4);
        json = bytes.size() >= 20 ? json.substr(20, jsonLength) : std::string_view();
    }
    if (const std::size_t depth = text::jsonNestingDepth(json); depth > kMaxGltfJsonDepth) {
        throw ModelError(name + ": its JSON nests " + std::to_string(depth) + " deep; at most " + std::to_string(kMaxGltfJsonDepth) +
                         " is allowed");
    }
    FileGuard guard{folder, {}};
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(ignoreImage, nullptr);
    // The parser keeps a pointer to guard, so guard must outlive the load calls.
    parser.SetFsCallbacks({fileExists, expandPath, readFile, writeFile, &guard});
    tinygltf::Model gltf;
    std::string err;
    std::string warn;
    const std::string base = folder ? folder->folder.generic_string() : std::string();
    const bool binary = isBinary;
    bool ok = false;
    try {
        ok = binary ? parser.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), base)
                    : parser.LoadASCIIFromString(&gltf, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<unsigned int>(bytes.size()), base);
    } catch (const std::exception& e) {
        // The parser lets its JSON library's errors through.
        throw ModelError(name + ": is not valid JSON (" + e.what() + ")");
    }
    // Comes before the test of ok, so that the plain reason for the refusal is reported instead of
    // the parser's own wording around it.
    if (!guard.refused.empty()) throw ModelError(name + ": " + guard.refused);
    if (!ok) {
        err = oneLine(err);
        if (err.rfind("[json.exception", 0) == 0) throw ModelError(name + ": is not valid JSON (" + err + ")");
        throw ModelError(name + ": " + (err.empty() ? std::string("is not a glTF file") : err));
    }

    GltfAccessors in(gltf, name);
    auto model = std::make_shared<Model>();
    model->setSource(name);
    // The order matters: nodes check their mesh indices against the meshes, and skins need both
    // the meshes and the node parents.
    readMeshes(in, *model);
    readNodes(in, *model);
    readSkins(in, *model);
    readAnimations(in, *model);
    return model;
}

std::shared_ptr<Model> readModelFile(const std::filesystem::path& file, const std::string& name, const ModelFolder* folder) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ModelError(name + ": cannot be read");
    // An empty file gives an empty vector, which readModel refuses with its own message.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return readModel(bytes, name, folder);
}

}  // namespace engine
