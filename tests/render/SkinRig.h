#pragma once
// A small skinned figure for the skinning tests: a column of two quads facing the camera (-Z),
// the lower one (red, submesh 0) weighted to the bone "Root" at the body's origin, the upper one
// (green, submesh 1) to its child "Upper" at the joint (0, 0.5, 0). Each quad is its own piece
// (no shared vertices), like the parts of the game's models.

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Runtime.h"

namespace rendertest {

struct SkinRig {
    static constexpr float kHalfWidth = 0.2f;  ///< of both quads
    static constexpr float kJoint = 0.5f;      ///< height of the joint (the top of the lower quad)
    static constexpr float kTop = 1.0f;        ///< height of the top of the upper quad

    engine::SceneObject* body = nullptr;             ///< holds the renderer
    engine::SkinnedMeshRenderer* renderer = nullptr; ///< bones {Root, Upper}
    engine::Transform* root = nullptr;               ///< bone 0
    engine::Transform* upper = nullptr;              ///< bone 1
    std::shared_ptr<engine::Mesh> mesh;              ///< vertices 0-3 lower, 4-7 upper

    /// Where the middle of the upper quad is drawn once skinned (its bone's world matrix
    /// applied to its middle in the bone's space).
    engine::Vec3 upperMiddle() const { return upper->localToWorld().transformPoint(engine::Vec3{0, (kTop - kJoint) / 2, 0}); }
    /// A point low on the lower quad, clear of the upper one however it bends.
    engine::Vec3 lowerPoint() const { return root->localToWorld().transformPoint(engine::Vec3{0, kJoint / 5, 0}); }
};

/// The figure at the world origin, at rest (bind poses from the bones as they stand), drawn
/// with `material`.
inline SkinRig makeSkinRig(engine::Runtime& runtime, std::shared_ptr<engine::Material> material) {
    using engine::Vec3;
    SkinRig rig;
    rig.mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *rig.mesh;
    m.name = "Finger";
    const float w = SkinRig::kHalfWidth;
    auto quad = [&](float bottom, float top, const engine::Color& color, int bone) {
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vec3& v : {Vec3{-w, bottom, 0}, Vec3{-w, top, 0}, Vec3{w, top, 0}, Vec3{w, bottom, 0}}) {
            m.vertices.push_back(v);
            m.normals.push_back(Vec3{0, 0, -1});
            m.colors.push_back(color);
            engine::BoneWeight weight;
            weight.bone[0] = bone;
            m.boneWeights.push_back(weight);
        }
        m.submeshes.push_back({first, first + 1, first + 2, first, first + 2, first + 3});
    };
    quad(0.0f, SkinRig::kJoint, engine::Color::red(), 0);
    quad(SkinRig::kJoint, SkinRig::kTop, engine::Color::green(), 1);

    rig.body = &runtime.createObject("Body");
    engine::SceneObject& root = runtime.createObject("Root", &rig.body->transform());
    engine::SceneObject& upper = runtime.createObject("Upper", &root.transform());
    upper.transform().setLocalPosition(Vec3{0, SkinRig::kJoint, 0});
    rig.root = &root.transform();
    rig.upper = &upper.transform();
    m.bindPoses = {engine::inverse(rig.root->localToWorld()), engine::inverse(rig.upper->localToWorld())};
    m.upload();

    rig.renderer = &rig.body->addComponent<engine::SkinnedMeshRenderer>();
    rig.renderer->sharedMesh = rig.mesh;
    rig.renderer->bones = {engine::Ref<engine::Transform>(*rig.root), engine::Ref<engine::Transform>(*rig.upper)};
    rig.renderer->setMaterial(std::move(material));
    return rig;
}

}  // namespace rendertest
