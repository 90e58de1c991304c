#pragma once
// The humanoid rig's bones as the animation tests and the animator benchmark build them in code:
// the names the models use, each bone's parent and where it sits in it.

#include <vector>

#include "engine/math/Vec3.h"

namespace animtest {

/// Where each bone of the rig sits in its parent (metres; the right arm straight out along +X).
struct BoneSpec {
    const char* name;    ///< as the rig names it
    const char* parent;  ///< null: below the root
    engine::Vec3 local;  ///< local position
};
inline const std::vector<BoneSpec>& humanoidBones() {
    static const std::vector<BoneSpec> bones{
        {"Hips", nullptr, {0, 1, 0}},           {"Spine", "Hips", {0, 0.1f, 0}},
        {"Chest", "Spine", {0, 0.2f, 0}},       {"Neck", "Chest", {0, 0.25f, 0}},
        {"Head", "Neck", {0, 0.1f, 0}},         {"UpperArm.L", "Chest", {-0.2f, 0.2f, 0}},
        {"LowerArm.L", "UpperArm.L", {-0.3f, 0, 0}}, {"Hand.L", "LowerArm.L", {-0.25f, 0, 0}},
        {"UpperArm.R", "Chest", {0.2f, 0.2f, 0}},    {"LowerArm.R", "UpperArm.R", {0.3f, 0, 0}},
        {"Hand.R", "LowerArm.R", {0.25f, 0, 0}},     {"UpperLeg.L", "Hips", {-0.1f, -0.05f, 0}},
        {"LowerLeg.L", "UpperLeg.L", {0, -0.45f, 0}}, {"UpperLeg.R", "Hips", {0.1f, -0.05f, 0}},
        {"LowerLeg.R", "UpperLeg.R", {0, -0.45f, 0}}};
    return bones;
}

}  // namespace animtest
