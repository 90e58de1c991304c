#pragma once
// A 15-bone humanoid ragdoll built in code with the rig's bone names (about 1.8 m tall, feet at
// y = 0, facing +Z, right hand at +X): boxes for the trunk and head, capsules for the limbs and
// the neck, each bone its own Rigidbody, and a joint from every bone but the hips to its parent
// (cone-twist at the spine, neck, shoulders, wrists and hips; hinges at the elbows and knees).
// Used by the ragdoll tests and the ragdoll benchmark.

#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"

namespace humanoid {

using engine::Vec3;

/// One bone of the rig, standing upright at the origin.
struct BoneSpec {
    const char* name;
    int parent;        ///< index in kBones, −1 for the hips
    Vec3 origin;       ///< world position of the bone's joint
    bool box;          ///< a box (else a capsule along Y)
    Vec3 size;         ///< box edges, or (radius, height, 0) of the capsule
    float centreY;     ///< the collider's centre below (−) or above (+) the joint
    float mass;        ///< kilograms
    bool hinge;        ///< joint to the parent: a hinge about X (else a cone-twist)
    float limitA;      ///< hinge low angle, or the cone's swing about X
    float limitB;      ///< hinge high angle, or the cone's swing about the third axis
    float twist;       ///< the cone's twist span
    bool down;         ///< the bone points down (arms, legs) rather than up
};

// clang-format off
inline const BoneSpec kBones[] = {
    {"Hips",       -1, {0, 1.0f, 0},       true,  {0.32f, 0.2f, 0.2f},   0.0f,   10.0f, false, 0, 0, 0, false},
    {"Spine",       0, {0, 1.1f, 0},       true,  {0.3f, 0.2f, 0.18f},   0.1f,   8.0f,  false, 30, 20, 20, false},
    {"Chest",       1, {0, 1.3f, 0},       true,  {0.36f, 0.24f, 0.2f},  0.12f,  10.0f, false, 30, 20, 20, false},
    {"Neck",        2, {0, 1.54f, 0},      false, {0.05f, 0.12f, 0},     0.06f,  1.0f,  false, 30, 30, 30, false},
    {"Head",        3, {0, 1.64f, 0},      true,  {0.2f, 0.22f, 0.22f},  0.11f,  4.0f,  false, 30, 30, 40, false},
    {"UpperArm.L",  2, {-0.24f, 1.5f, 0},  false, {0.05f, 0.3f, 0},      -0.15f, 2.0f,  false, 80, 80, 45, true},
    {"LowerArm.L",  5, {-0.24f, 1.2f, 0},  false, {0.045f, 0.28f, 0},    -0.14f, 1.5f,  true, -130, 0, 0, true},
    {"Hand.L",      6, {-0.24f, 0.92f, 0}, true,  {0.08f, 0.14f, 0.04f}, -0.07f, 0.5f,  false, 40, 40, 20, true},
    {"UpperArm.R",  2, {0.24f, 1.5f, 0},   false, {0.05f, 0.3f, 0},      -0.15f, 2.0f,  false, 80, 80, 45, true},
    {"LowerArm.R",  8, {0.24f, 1.2f, 0},   false, {0.045f, 0.28f, 0},    -0.14f, 1.5f,  true, -130, 0, 0, true},
    {"Hand.R",      9, {0.24f, 0.92f, 0},  true,  {0.08f, 0.14f, 0.04f}, -0.07f, 0.5f,  false, 40, 40, 20, true},
    {"UpperLeg.L",  0, {-0.1f, 0.92f, 0},  false, {0.07f, 0.46f, 0},     -0.23f, 6.0f,  false, 70, 30, 20, true},
    {"LowerLeg.L", 11, {-0.1f, 0.46f, 0},  false, {0.06f, 0.46f, 0},     -0.23f, 4.0f,  true, 0, 130, 0, true},
    {"UpperLeg.R",  0, {0.1f, 0.92f, 0},   false, {0.07f, 0.46f, 0},     -0.23f, 6.0f,  false, 70, 30, 20, true},
    {"LowerLeg.R", 13, {0.1f, 0.46f, 0},   false, {0.06f, 0.46f, 0},     -0.23f, 4.0f,  true, 0, 130, 0, true},
};
// clang-format on
constexpr int kBoneCount = static_cast<int>(sizeof(kBones) / sizeof(kBones[0]));

/// A built humanoid: the root holding the Ragdoll, and each bone's parts in kBones order.
struct Rig {
    engine::SceneObject* root = nullptr;
    engine::Ragdoll* ragdoll = nullptr;
    std::vector<engine::SceneObject*> bones;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::Joint*> joints;  ///< joints[i] on bone i (null for the hips)
};

/// Builds the humanoid under a root at `position`, standing, then turned by `turn` about its
/// feet; every bone is on `layer`. The Ragdoll goes on last, so it finds every bone.
inline Rig build(engine::Runtime& runtime, const Vec3& position, const engine::Quat& turn, int layer = 0) {
    Rig rig;
    rig.root = &runtime.createObject("Humanoid");
    for (const BoneSpec& spec : kBones) {
        engine::SceneObject* parent = spec.parent < 0 ? rig.root : rig.bones[static_cast<std::size_t>(spec.parent)];
        engine::SceneObject& bone = runtime.createObject(spec.name, &parent->transform());
        bone.setLayer(layer);
        bone.transform().setPosition(spec.origin);
        if (spec.box) {
            auto& c = bone.addComponent<engine::BoxCollider>();
            c.setSize(spec.size);
            c.setCenter({0, spec.centreY, 0});
        } else {
            auto& c = bone.addComponent<engine::CapsuleCollider>();
            c.setRadius(spec.size.x);
            c.setHeight(spec.size.y);
            c.setCenter({0, spec.centreY, 0});
        }
        auto& body = bone.addComponent<engine::Rigidbody>();
        body.setMass(spec.mass);
        rig.bones.push_back(&bone);
        rig.bodies.push_back(&body);
    }
    for (int i = 0; i < kBoneCount; ++i) {
        const BoneSpec& spec = kBones[i];
        engine::SceneObject& bone = *rig.bones[static_cast<std::size_t>(i)];
        if (spec.parent < 0) {
            rig.joints.push_back(nullptr);
            continue;
        }
        const Vec3 along = spec.down ? Vec3{0, -1, 0} : Vec3{0, 1, 0};
        engine::Rigidbody* parentBody = rig.bodies[static_cast<std::size_t>(spec.parent)];
        if (spec.hinge) {
            auto& j = bone.addComponent<engine::HingeJoint>();
            j.setAxis({1, 0, 0});
            j.setLimits(spec.limitA, spec.limitB);
            j.setConnectedBody(parentBody);
            rig.joints.push_back(&j);
        } else {
            auto& j = bone.addComponent<engine::ConeTwistJoint>();
            j.setAxis(along);
            j.setSwingAxis({1, 0, 0});
            j.setSpans(spec.limitA, spec.limitB, spec.twist);
            j.setConnectedBody(parentBody);
            rig.joints.push_back(&j);
        }
    }
    rig.root->transform().setPositionAndRotation(position, turn);
    rig.ragdoll = &rig.root->addComponent<engine::Ragdoll>();
    return rig;
}

}  // namespace humanoid
