/*
 * Turns a collider's settings and its object's world scale into the Bullet shape that stands for
 * it. buildShape chooses by kind and hands meshes to buildMesh, which copies the scaled triangles
 * into a TriangleData that the caller receives beside the shape. Except for a character
 * controller, scale goes into the dimensions themselves, so a new scale needs a new shape. A null
 * result means there is nothing to collide with.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::buildShape(const Collider& c, std::unique_ptr<TriangleData>& triangles) const {
    const Vec3 s = c.transform().lossyScale();
    switch (c.shape()) {
        case Collider::Shape::Box: {
            const Vec3 size = static_cast<const BoxCollider&>(c).size();
            // Bullet takes half extents, and a mirrored scale must not make them negative: size 2
            // at scale -3 gives 3.
            const btVector3 half(std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
                                 std::fabs(size.z * s.z) * 0.5f);
            return std::make_unique<btBoxShape>(half);
        }
        case Collider::Shape::Sphere: {
            // A ball cannot be stretched, so the largest axis scale counts: radius 0.5 at scale
            // (1, -4, 2) gives 2.
            const float r = static_cast<const SphereCollider&>(c).radius() * std::max(maxAbs(s.x, s.y), std::fabs(s.z));
            return std::make_unique<btSphereShape>(std::max(r, 0.0f));
        }
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float r = std::max(cap.radius() * maxAbs(s.x, s.z), 0.0f);
            const float h = cap.height() * std::fabs(s.y);
            // Bullet wants the distance between the two end centres, not the full height: height 3
            // with radius 1 gives 1, and height 1.5 gives 0, a ball.
            return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
        }
        case Collider::Shape::Mesh: return buildMesh(static_cast<const MeshCollider&>(c), s, triangles);
        case Collider::Shape::Controller: {
            const auto& cc = static_cast<const CharacterController&>(c);
            const float r = controllerRadius(cc);
            // The object's scale is left out here: a controller keeps its height and radius as
            // set.
            return std::make_unique<btCapsuleShape>(r, std::max(cc.height() - 2.0f * r, 0.0f));
        }
    }
    return std::make_unique<btSphereShape>(0.0f);
}

float PhysicsWorld::Impl::controllerRadius(const CharacterController& cc) {
    // NaN fails the comparison and infinity fails isfinite, so both take the fallback.
    if (cc.radius() > 0.0f && std::isfinite(cc.radius())) return cc.radius();
    log::error(cc.displayName() + " field radius: must be above zero (is " + std::to_string(cc.radius()) +
               "); 0.5 used");
    return 0.5f;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::buildMesh(const MeshCollider& mc, const Vec3& scale,
                                                                 std::unique_ptr<TriangleData>& out) {
    const Mesh* mesh = mc.mesh().get();
    if (!mesh) return nullptr;
    auto data = std::make_unique<TriangleData>();
    data->vertices.reserve(mesh->vertices.size() * 3);
    for (const Vec3& v : mesh->vertices) data->vertices.insert(data->vertices.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
    const auto count = static_cast<std::uint32_t>(mesh->vertices.size());
    int skipped = 0;
    for (const auto& list : mesh->submeshes) {
        // Leftover indices are ignored: a list of 7 gives two triangles.
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            if (list[i] >= count || list[i + 1] >= count || list[i + 2] >= count) {
                ++skipped;
                continue;
            }
            data->indices.insert(data->indices.end(), {static_cast<int>(list[i]), static_cast<int>(list[i + 1]),
                                                       static_cast<int>(list[i + 2])});
        }
    }
    if (skipped > 0) {
        log::error(mc.displayName() + " field mesh: " + std::to_string(skipped) + " triangles of mesh '" + mesh->name +
                   "' point past its " + std::to_string(count) + " vertices; left out");
    }
    if (data->indices.empty()) {
        log::warning(mc.displayName() + " field mesh: mesh '" + mesh->name + "' has no triangles; collides with nothing");
        return nullptr;
    }
    // The array points into the two vectors and copies nothing, so neither may grow from here on.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(count), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
    // Moving the pointer leaves the data in place, so the shape's references hold; the caller must
    // keep it as long as the shape. It is set only on success.
    out = std::move(data);
    return shape;
}

}  // namespace engine
