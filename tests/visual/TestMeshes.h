#pragma once
// Small meshes for the recolouring tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace visualtest {

/// `vertexCount` vertices along x and the given triangle lists, named `name`.
inline std::shared_ptr<engine::Mesh> meshWith(int vertexCount, std::vector<std::vector<std::uint32_t>> submeshes,
                                              std::string name = "Body") {
    auto m = std::make_shared<engine::Mesh>();
    m->name = std::move(name);
    for (int i = 0; i < vertexCount; ++i) {
        m->vertices.push_back({static_cast<float>(i), static_cast<float>(i % 2), 0.0f});
        m->normals.push_back({0.0f, 0.0f, -1.0f});
        m->uv.push_back({static_cast<float>(i), 0.0f});
    }
    m->submeshes = std::move(submeshes);
    m->upload();
    return m;
}

/// `count` submeshes of one triangle each over their own three vertices.
inline std::shared_ptr<engine::Mesh> meshOfSubmeshes(int count, std::string name = "Body") {
    std::vector<std::vector<std::uint32_t>> lists;
    for (int s = 0; s < count; ++s) {
        const auto first = static_cast<std::uint32_t>(3 * s);
        lists.push_back({first, first + 1, first + 2});
    }
    return meshWith(3 * count, std::move(lists), std::move(name));
}

}  // namespace visualtest
