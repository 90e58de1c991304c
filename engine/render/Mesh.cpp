/*
 * Reads a mesh's fields, drops the parts that do not fit the vertices and computes the mesh's
 * boxes. Reading checks each value by itself; loaded() then compares streams and indices with the
 * final vertex count and ends in upload(). upload() makes no device call: it rebuilds the bounds
 * and raises version_, from which a renderer can tell that its buffers are old. Code that edits
 * the streams directly has to call upload() afterwards, and recalculateNormals() does not do it
 * for them.
 */
#include "engine/render/Mesh.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

/// "submeshes": an array of index arrays. Indices are checked against the vertices in loaded(),
/// once every field has been read.
FieldInfo submeshesField() {
    FieldInfo info;
    info.name = "submeshes";
    info.read = [](void* owner, const FieldReader& r) {
        auto& out = static_cast<Mesh*>(owner)->submeshes;
        if (r.kind() != FieldReader::Kind::array) r.fail("expects an array of index arrays, got " + r.kindName());
        out.assign(r.size(), {});
        for (std::size_t s = 0; s < out.size(); ++s) {
            const auto list = r.element(s);
            if (list->kind() != FieldReader::Kind::array) list->fail("expects an array of vertex indices, got " + list->kindName());
            out[s].resize(list->size());
            for (std::size_t i = 0; i < out[s].size(); ++i) {
                const auto index = list->element(i);
                // The range is tested before the narrowing cast, which would turn -1 into
                // 4294967295 and 4294967296 into 0, an index that looks valid.
                if (index->kind() != FieldReader::Kind::integer || index->asInteger() < 0 ||
                    index->asInteger() > static_cast<std::int64_t>(UINT32_MAX)) {
                    index->fail("expects a vertex index (a whole number from 0), got " +
                                (index->kind() == FieldReader::Kind::integer ? std::to_string(index->asInteger()) : index->kindName()));
                }
                out[s][i] = static_cast<std::uint32_t>(index->asInteger());
            }
        }
    };
    info.copy = [](const void* from, void* to, const CloneMap&) {
        static_cast<Mesh*>(to)->submeshes = static_cast<const Mesh*>(from)->submeshes;
    };
    return info;
}

/// Empties a stream whose length does not match the vertices, with an error naming the mesh.
template <class T>
void dropMismatchedStream(const Mesh& mesh, std::vector<T>& stream, const char* field) {
    // An empty stream means the mesh goes without it, which is no error.
    if (stream.empty() || stream.size() == mesh.vertices.size()) return;
    log::error("Mesh " + mesh.source() + " \"" + mesh.name + "\": " + field + " has " + std::to_string(stream.size()) +
               " entries for " + std::to_string(mesh.vertices.size()) + " vertices; ignoring it");
    stream.clear();
}

}  // namespace

void Mesh::describe(Fields<Mesh>& f) {
    f.add("name", &Mesh::name);
    f.add("vertices", &Mesh::vertices);
    f.add("normals", &Mesh::normals);
    f.add("colors", &Mesh::colors);
    f.add("uv", &Mesh::uv);
    f.add("uv2", &Mesh::uv2);
    // A list of lists needs the reader built above, so it is pushed as a finished FieldInfo.
    f.list().push_back(submeshesField());
}

void Mesh::loaded() {
    // Content is never trusted: a bad stream or triangle list is dropped so nothing reads
    // past the vertices, and the mesh still loads.
    dropMismatchedStream(*this, normals, "normals");
    dropMismatchedStream(*this, colors, "colors");
    dropMismatchedStream(*this, uv, "uv");
    dropMismatchedStream(*this, uv2, "uv2");
    for (std::size_t s = 0; s < submeshes.size(); ++s) {
        auto& tris = submeshes[s];
        // With 4 vertices, a list of 7 indices fails and so does one naming index 4. A single bad
        // index costs the whole submesh, but the emptied list keeps its slot, so the other
        // submeshes keep their numbers.
        bool bad = tris.size() % 3 != 0;
        for (std::uint32_t i : tris) bad = bad || i >= vertices.size();
        if (bad) {
            log::error("Mesh " + source() + " \"" + name + "\": submesh " + std::to_string(s) +
                       " is not a list of triangles over the mesh's " + std::to_string(vertices.size()) +
                       " vertices; it draws nothing");
            tris.clear();
        }
    }
    upload();
}

std::shared_ptr<Mesh> Mesh::copy() const {
    auto m = std::make_shared<Mesh>(*this);
    // Copy construction brings the version along; back at 0, the copy counts as not uploaded until
    // its own upload() makes it 1.
    m->version_ = 0;
    return m;
}

void Mesh::upload() {
    bounds_ = Bounds{};
    if (!vertices.empty()) {
        // Starts from a real vertex, so that only vertices shape the box.
        bounds_ = Bounds{vertices.front(), vertices.front()};
        for (const Vec3& v : vertices) bounds_.encapsulate(v);
    }
    boneBounds_.clear();
    unweightedBounds_.reset();
    if (isSkinned()) {
        auto grow = [](std::optional<Bounds>& box, const Vec3& p) {
            if (box) {
                box->encapsulate(p);
            } else {
                box = Bounds{p, p};
            }
        };
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            const BoneWeight& w = boneWeights[v];
            bool moved = false;
            for (int k = 0; k < 4; ++k) {
                // Written as a negation so that a NaN weight is skipped too. A default BoneWeight
                // counts for bone 0 alone, as its other three weights are 0.
                if (!(w.weight[k] > 0.0f) || w.bone[k] < 0) continue;
                const auto bone = static_cast<std::size_t>(w.bone[k]);
                // Grows to the highest bone named: if only bone 5 is used, there are six entries
                // and the first five stay empty.
                if (bone >= boneBounds_.size()) boneBounds_.resize(bone + 1);
                grow(boneBounds_[bone], vertices[v]);
                moved = true;
            }
            // One usable weight is enough to keep a vertex out of this box.
            if (!moved) grow(unweightedBounds_, vertices[v]);
        }
    }
    ++version_;
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (const auto& tris : submeshes) {
        // Lists edited since loaded() have not been checked, so an incomplete tail is ignored (7
        // indices give two triangles) and triangles with an index out of range are skipped.
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const std::uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // Clockwise seen from the front (our front faces), so this points outwards; its
            // length is twice the area, which weights big faces more.
            const Vec3 n = cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    // The sums become directions only here, after every submesh has added its share, so vertices
    // shared between submeshes are smoothed across them.
    for (Vec3& n : normals) n = normalized(n);
}

}  // namespace engine
