#include "engine/render/GlMeshCache.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <epoxy/gl.h>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

/// "Mesh "name" (content path)" for the log.
std::string describeMesh(const Mesh& m) {
    std::string s = "Mesh \"" + m.name + "\"";
    if (!m.source().empty()) s += " (" + m.source() + ")";
    return s;
}

const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

/// Whether every triangle with an area has its three normals along its front side's normal
/// (front faces are clockwise seen from the front, so that is (b − a) × (c − a)): a flat-shaded
/// mesh, whose faces the device can shade from the slope of the surface on screen instead.
bool isFlatShaded(const Mesh& mesh, const std::vector<Vec3>& positions, const std::vector<Vec3>& normals) {
    constexpr float kParallel = 0.9995f;  ///< least cosine between a vertex normal and its face's
    const std::size_t n = positions.size();
    for (const auto& tris : mesh.submeshes) {
        if (tris.size() % 3 != 0) continue;
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            if (tris[t] >= n || tris[t + 1] >= n || tris[t + 2] >= n) break;
            const Vec3& a = positions[tris[t]];
            const Vec3 face = cross(positions[tris[t + 1]] - a, positions[tris[t + 2]] - a);
            const float area = length(face);
            if (!(area > 0.0f)) continue;
            for (int k = 0; k < 3; ++k) {
                const Vec3& normal = normals[tris[t + static_cast<std::size_t>(k)]];
                const float len = length(normal);
                if (!(len > 0.0f) || dot(face, normal) < kParallel * area * len) return false;
            }
        }
    }
    return true;
}

}  // namespace

const GlMesh* GlMeshCache::get(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Mesh>& streams, unsigned instanceBuffer) {
    if (!mesh) return nullptr;
    const Key key{mesh.get(), streams.get()};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Entry& e = it->second;
        // A new mesh at the address of a freed one is a different mesh.
        const bool same = e.mesh.lock() == mesh && (streams ? e.streams.lock() == streams : e.streams.expired());
        if (same && e.meshVersion == mesh->version() && (!streams || e.streamsVersion == streams->version())) {
            return e.gl.submeshes.empty() ? nullptr : &e.gl;
        }
    } else {
        it = entries_.emplace(key, Entry{}).first;
    }
    Entry& e = it->second;
    e.mesh = mesh;
    e.streams = streams;
    e.meshVersion = mesh->version();
    e.streamsVersion = streams ? streams->version() : 0;
    upload(*mesh, streams.get(), e, instanceBuffer);
    return e.gl.submeshes.empty() ? nullptr : &e.gl;
}

void GlMeshCache::upload(const Mesh& mesh, const Mesh* streams, Entry& e, unsigned instanceBuffer) {
    const std::size_t n = mesh.vertices.size();
    if (streams && streams->vertices.size() != n && !streams->vertices.empty()) {
        log::error(describeMesh(mesh) + ": its additional vertex streams " + describeMesh(*streams) + " have " +
                   std::to_string(streams->vertices.size()) + " vertices for " + std::to_string(n) + "; ignoring them");
        streams = nullptr;
    }
    // Each stream comes from the laid-over streams when they have it, else from the mesh; one
    // whose length does not fit the vertices is left out.
    auto pick = [&](auto member) -> decltype(&(mesh.*member)) {
        if (streams && (streams->*member).size() == n) return &(streams->*member);
        return (mesh.*member).size() == n ? &(mesh.*member) : nullptr;
    };
    const std::vector<Vec3>* positions = streams && streams->vertices.size() == n ? &streams->vertices : &mesh.vertices;
    const std::vector<Vec3>* normals = mesh.normals.size() == n ? &mesh.normals : nullptr;
    const std::vector<Color>* colors = pick(&Mesh::colors);
    const std::vector<Vec2>* uv = mesh.uv.size() == n ? &mesh.uv : nullptr;
    const std::vector<Vec4>* uv2 = pick(&Mesh::uv2);

    GlMesh& gl = e.gl;
    gl.hasNormals = normals && n > 0;
    gl.hasColors = colors && n > 0;
    gl.hasUv = uv && n > 0;
    gl.hasUv2 = uv2 && n > 0;
    gl.hasSkin = mesh.isSkinned();
    const std::size_t floats = 3 + (gl.hasNormals ? 3 : 0) + (gl.hasColors ? 4 : 0) + (gl.hasUv ? 2 : 0) + (gl.hasUv2 ? 4 : 0) +
                               (gl.hasSkin ? 8 : 0);
    scratch_.clear();
    scratch_.reserve(n * floats);
    for (std::size_t v = 0; v < n; ++v) {
        const Vec3& p = (*positions)[v];
        scratch_.insert(scratch_.end(), {p.x, p.y, p.z});
        if (gl.hasNormals) scratch_.insert(scratch_.end(), {(*normals)[v].x, (*normals)[v].y, (*normals)[v].z});
        if (gl.hasColors) scratch_.insert(scratch_.end(), {(*colors)[v].r, (*colors)[v].g, (*colors)[v].b, (*colors)[v].a});
        if (gl.hasUv) scratch_.insert(scratch_.end(), {(*uv)[v].x, (*uv)[v].y});
        if (gl.hasUv2) scratch_.insert(scratch_.end(), {(*uv2)[v].x, (*uv2)[v].y, (*uv2)[v].z, (*uv2)[v].w});
        if (gl.hasSkin) {
            // Indices as floats (exact far past any skeleton); the shader rounds them back.
            // The pairs with a weight above 0 first (the shader stops at the first other one).
            const BoneWeight& w = mesh.boneWeights[v];
            int order[4];
            int placed = 0;
            for (int pass = 0; pass < 2; ++pass) {
                for (int k = 0; k < 4; ++k) {
                    if ((w.weight[k] > 0.0f) == (pass == 0)) order[placed++] = k;
                }
            }
            for (int k : order) scratch_.push_back(static_cast<float>(w.bone[k]));
            // A weight too small to be a normal float is raised to the smallest one, so a device
            // that flushes such numbers to 0 still counts it where it was sorted.
            for (int k : order) scratch_.push_back(w.weight[k] > 0.0f ? std::max(w.weight[k], FLT_MIN) : 0.0f);
        }
    }

    // A flat-shaded lit mesh is drawn without its normals (the flat programs take each face's
    // from the slope of its surface on screen), so the corners its faces share become one vertex
    // each: the software rasteriser shades every vertex on the drawing thread, and a flat-shaded
    // humanoid repeats each corner on every face around it.
    gl.flat = gl.hasNormals && isFlatShaded(mesh, *positions, *normals);
    std::vector<std::uint32_t>& remap = remapScratch_;
    remap.clear();
    if (gl.flat) {
        const std::size_t kept = floats - 3;
        std::unordered_map<std::string_view, std::uint32_t> seen;
        seen.reserve(n);
        weldScratch_.clear();
        weldScratch_.reserve(n * kept);
        keyScratch_.assign(n * kept, 0.0f);
        remap.resize(n);
        for (std::size_t v = 0; v < n; ++v) {
            const float* from = &scratch_[v * floats];
            float* key = &keyScratch_[v * kept];
            std::copy(from, from + 3, key);
            std::copy(from + 6, from + floats, key + 3);
            const std::string_view bytes(reinterpret_cast<const char*>(key), kept * sizeof(float));
            const auto [at, added] = seen.emplace(bytes, static_cast<std::uint32_t>(weldScratch_.size() / kept));
            if (added) weldScratch_.insert(weldScratch_.end(), key, key + kept);
            remap[v] = at->second;
        }
        scratch_.swap(weldScratch_);
        gl.hasNormals = false;
    }
    const std::size_t stored = gl.flat ? floats - 3 : floats;

    // A triangle list that reaches past the vertices would make the device read outside the
    // buffer: it draws nothing instead.
    indexScratch_.clear();
    gl.submeshes.assign(mesh.submeshes.size(), GlMesh::Range{});
    bool drawable = false;
    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& tris = mesh.submeshes[s];
        bool fits = tris.size() % 3 == 0;
        for (std::uint32_t i : tris) fits = fits && i < n;
        if (!fits) {
            log::error(describeMesh(mesh) + ": submesh " + std::to_string(s) + " is not a list of triangles over its " +
                       std::to_string(n) + " vertices; it draws nothing");
            continue;
        }
        gl.submeshes[s] = {static_cast<std::uint32_t>(indexScratch_.size()), static_cast<std::uint32_t>(tris.size())};
        if (remap.empty()) {
            indexScratch_.insert(indexScratch_.end(), tris.begin(), tris.end());
        } else {
            for (std::uint32_t i : tris) indexScratch_.push_back(remap[i]);
        }
        drawable = drawable || !tris.empty();
    }
    if (!drawable) {
        free(gl);
        gl.submeshes.clear();
        return;
    }

    if (!gl.vao) {
        glGenVertexArrays(1, &gl.vao);
        glGenBuffers(1, &gl.vertexBuffer);
        glGenBuffers(1, &gl.indexBuffer);
    }
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
                 indexScratch_.data(), GL_STATIC_DRAW);

    const GLsizei stride = static_cast<GLsizei>(stored * sizeof(float));
    std::size_t offset = 0;
    auto stream = [&](GLuint location, int components, bool present) {
        if (!present) {
            glDisableVertexAttribArray(location);
            return;
        }
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, byteOffset(offset));
        offset += static_cast<std::size_t>(components) * sizeof(float);
    };
    stream(0, 3, true);
    stream(1, 3, gl.hasNormals);
    stream(2, 4, gl.hasColors);
    stream(3, 2, gl.hasUv);
    stream(4, 4, gl.hasUv2);
    stream(11, 4, gl.hasSkin);
    stream(12, 4, gl.hasSkin);

    // The instance attributes: their offsets into the instance buffer are set for each draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = 5; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), byteOffset((a - 5) * 16));
        glVertexAttribDivisor(a, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), byteOffset(offsetof(DrawInstance, paletteFirst)));
    glVertexAttribDivisor(10, 1);
    glBindVertexArray(0);
}

void GlMeshCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& e = it->second;
        const bool streamsGone = it->first.second && e.streams.expired();
        if (e.mesh.expired() || streamsGone) {
            free(it->second.gl);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::release() {
    for (auto& [key, e] : entries_) free(e.gl);
    entries_.clear();
}

void GlMeshCache::free(GlMesh& gl) {
    if (gl.vao) glDeleteVertexArrays(1, &gl.vao);
    if (gl.vertexBuffer) glDeleteBuffers(1, &gl.vertexBuffer);
    if (gl.indexBuffer) glDeleteBuffers(1, &gl.indexBuffer);
    gl.vao = gl.vertexBuffer = gl.indexBuffer = 0;
}

}  // namespace engine
