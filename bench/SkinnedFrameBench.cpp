// One offscreen 1280 × 720 frame of 200 skinned humanoids, skinned on the device.
//
// Goal: at most 8 ms a frame with LP_NUM_THREADS=2 (set here unless given). Two humanoids, each
// its own benchmark: the enemy model the levels draw (content/models/Humanoid.glb, read with
// readModel: 15 bones, 704 triangles, 2,112 vertices, four submeshes), and one made in code in
// the same rig, each body part a closed 16-sided prism weighted fully to its bone (1,470
// vertices, 960 triangles, four submeshes). Every humanoid swings its arms, legs and head each
// frame. The work is checked after the run: every humanoid seen, one instanced draw per submesh,
// every triangle drawn. In turns with each skinned frame, a frame of the same crowd drawn rigid
// (the same mesh without weights, at the humanoids' places) gives the cost of the triangles
// alone, so the share of the skinning is timed within one run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ThreadClock.h"
#include "engine/core/Screen.h"
#include "engine/model/GltfReader.h"
#include "engine/platform/OffscreenGl.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Runtime.h"

namespace {

using engine::Vec3;

constexpr int kHumanoids = 200;
constexpr int kBones = 15;
constexpr int kSides = 16;  ///< of each part's prism
constexpr int kSubmeshes = 4;

/// One bone of the synthetic rig, at rest: parent, place in the parent, the part it carries.
struct BoneSpec {
    const char* name;
    int parent;       ///< -1 for the root
    Vec3 local;       ///< position in the parent at rest
    Vec3 along;       ///< the part runs from the bone's origin along this (in the bone's space)
    float radius;     ///< of the part
    int submesh;      ///< 0 skin, 1 shirt, 2 trousers, 3 dark
};

const BoneSpec kRig[kBones] = {
    {"Hips", -1, {0, 0.95f, 0}, {0, 0.15f, 0}, 0.16f, 2},
    {"Spine", 0, {0, 0.15f, 0}, {0, 0.2f, 0}, 0.15f, 1},
    {"Chest", 1, {0, 0.2f, 0}, {0, 0.25f, 0}, 0.18f, 1},
    {"Neck", 2, {0, 0.25f, 0}, {0, 0.08f, 0}, 0.05f, 0},
    {"Head", 3, {0, 0.08f, 0}, {0, 0.22f, 0}, 0.11f, 0},
    {"UpperArm.L", 2, {-0.22f, 0.22f, 0}, {0, -0.28f, 0}, 0.05f, 1},
    {"LowerArm.L", 5, {0, -0.28f, 0}, {0, -0.25f, 0}, 0.045f, 0},
    {"Hand.L", 6, {0, -0.25f, 0}, {0, -0.09f, 0}, 0.04f, 0},
    {"UpperArm.R", 2, {0.22f, 0.22f, 0}, {0, -0.28f, 0}, 0.05f, 1},
    {"LowerArm.R", 8, {0, -0.28f, 0}, {0, -0.25f, 0}, 0.045f, 0},
    {"Hand.R", 9, {0, -0.25f, 0}, {0, -0.09f, 0}, 0.04f, 0},
    {"UpperLeg.L", 0, {-0.1f, 0, 0}, {0, -0.45f, 0}, 0.07f, 2},
    {"LowerLeg.L", 11, {0, -0.45f, 0}, {0, -0.48f, 0}, 0.06f, 3},
    {"UpperLeg.R", 0, {0.1f, 0, 0}, {0, -0.45f, 0}, 0.07f, 2},
    {"LowerLeg.R", 13, {0, -0.45f, 0}, {0, -0.48f, 0}, 0.06f, 3},
};

/// Where each bone stands at rest in the humanoid's space.
std::vector<Vec3> restPositions() {
    std::vector<Vec3> at(kBones);
    for (int b = 0; b < kBones; ++b) at[b] = kRig[b].local + (kRig[b].parent >= 0 ? at[kRig[b].parent] : Vec3{});
    return at;
}

/// The synthetic humanoid mesh: each part a flat-shaded closed prism along its bone, weighted
/// fully to it; bind poses from the rest positions (the rig has no rest rotations).
std::shared_ptr<engine::Mesh> humanoidMesh(bool skinned) {
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    m.name = skinned ? "Synthetic humanoid" : "Synthetic humanoid (rigid)";
    m.submeshes.resize(kSubmeshes);
    const std::vector<Vec3> rest = restPositions();
    const float pi = 3.14159265f;
    for (int b = 0; b < kBones; ++b) {
        const BoneSpec& spec = kRig[b];
        const Vec3 base = rest[b];
        const Vec3 tip = base + spec.along;
        auto ring = [&](int i) {
            const float a = 2.0f * pi * static_cast<float>(i) / kSides;
            return Vec3{std::cos(a) * spec.radius, 0, std::sin(a) * spec.radius};
        };
        auto& tris = m.submeshes[static_cast<std::size_t>(spec.submesh)];
        auto vertex = [&](const Vec3& p, const Vec3& n) {
            m.vertices.push_back(p);
            m.normals.push_back(n);
            engine::BoneWeight w;
            w.bone[0] = b;
            m.boneWeights.push_back(w);
            return static_cast<std::uint32_t>(m.vertices.size() - 1);
        };
        const bool down = spec.along.y < 0;
        for (int i = 0; i < kSides; ++i) {
            // One flat side: four vertices with the side's normal.
            const Vec3 a = ring(i), c = ring(i + 1);
            const Vec3 n = normalized(a + c);
            const std::uint32_t v0 = vertex(base + a, n), v1 = vertex(tip + a, n), v2 = vertex(tip + c, n), v3 = vertex(base + c, n);
            if (down) {
                tris.insert(tris.end(), {v0, v2, v1, v0, v3, v2});
            } else {
                tris.insert(tris.end(), {v0, v1, v2, v0, v2, v3});
            }
        }
        for (int end = 0; end < 2; ++end) {
            // A cap: a fan round its centre.
            const Vec3 centre = end ? tip : base;
            const bool outwardUp = (end == 1) != down;
            const Vec3 n{0, outwardUp ? 1.0f : -1.0f, 0};
            const std::uint32_t middle = vertex(centre, n);
            const std::uint32_t first = vertex(centre + ring(0), n);
            std::uint32_t previous = first;
            for (int i = 1; i <= kSides; ++i) {
                const std::uint32_t next = i < kSides ? vertex(centre + ring(i), n) : first;
                if (outwardUp) {
                    tris.insert(tris.end(), {middle, next, previous});
                } else {
                    tris.insert(tris.end(), {middle, previous, next});
                }
                previous = next;
            }
        }
        m.bindPoses.push_back(engine::Mat4::trs(-base, engine::Quat::identity(), Vec3{1, 1, 1}));
    }
    if (!skinned) m.boneWeights.clear();
    m.upload();
    return mesh;
}

std::shared_ptr<engine::Material> litMaterial(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>();
    m->shader = "Lit";
    m->color = c;
    m->loaded();
    return m;
}

/// A humanoid to draw in crowds: its mesh with and without weights, its materials and its rig.
struct Figure {
    /// One bone at rest.
    struct Bone {
        std::string name;
        int parent = -1;  ///< bone index, -1 under the humanoid's own object
        Vec3 position{0, 0, 0};
        engine::Quat rotation = engine::Quat::identity();
        Vec3 scale{1, 1, 1};
    };
    std::shared_ptr<engine::Mesh> skinned;                    ///< with its weights
    std::shared_ptr<engine::Mesh> rigid;                      ///< the same without
    std::vector<std::shared_ptr<engine::Material>> materials;  ///< per submesh
    std::vector<Bone> bones;                                  ///< in the mesh's bone order
    int rootBone = 0;                                         ///< the skeleton's root
    std::vector<int> swinging;                                ///< arms, legs, head: moved each frame
    int triangles = 0;                                        ///< a humanoid's
    int vertices = 0;                                         ///< a humanoid's, as the mesh has them
};

/// Bone indices of the five swinging bones, by name (the two rigs share their names).
std::vector<int> swingingBones(const std::vector<Figure::Bone>& bones) {
    std::vector<int> out;
    for (const char* name : {"UpperArm.L", "UpperArm.R", "UpperLeg.L", "UpperLeg.R", "Head"}) {
        for (std::size_t b = 0; b < bones.size(); ++b) {
            if (bones[b].name == name) out.push_back(static_cast<int>(b));
        }
    }
    return out;
}

int trianglesOf(const engine::Mesh& mesh) {
    std::size_t indices = 0;
    for (const auto& tris : mesh.submeshes) indices += tris.size();
    return static_cast<int>(indices / 3);
}

Figure syntheticFigure() {
    Figure f;
    f.skinned = humanoidMesh(true);
    f.rigid = humanoidMesh(false);
    f.materials = {litMaterial({0.85f, 0.65f, 0.5f, 1}), litMaterial({0.3f, 0.45f, 0.7f, 1}), litMaterial({0.25f, 0.25f, 0.3f, 1}),
                   litMaterial({0.1f, 0.1f, 0.1f, 1})};
    for (const BoneSpec& spec : kRig) {
        Figure::Bone bone;
        bone.name = spec.name;
        bone.parent = spec.parent;
        bone.position = spec.local;
        f.bones.push_back(bone);
    }
    f.swinging = swingingBones(f.bones);
    f.triangles = trianglesOf(*f.skinned);
    f.vertices = f.skinned->vertexCount();
    return f;
}

/// The enemy model as content/ has it, read by the engine's reader; empty (no mesh) if it cannot be.
Figure modelFigure(std::string& problem) {
    Figure f;
    const std::filesystem::path file = std::filesystem::path(TARVEX_CONTENT_DIR) / "models/Humanoid.glb";
    std::shared_ptr<engine::Model> model;
    try {
        model = engine::readModelFile(file, "models/Humanoid.glb", nullptr);
    } catch (const std::exception& e) {
        problem = e.what();
        return f;
    }
    int meshNode = -1;
    for (std::size_t n = 0; n < model->nodes.size(); ++n) {
        if (model->nodes[n].mesh >= 0 && model->nodes[n].skin >= 0) meshNode = static_cast<int>(n);
    }
    if (meshNode < 0) {
        problem = "models/Humanoid.glb has no skinned mesh";
        return f;
    }
    const engine::ModelNode& body = model->nodes[static_cast<std::size_t>(meshNode)];
    const engine::ModelSkin& skin = model->skins[static_cast<std::size_t>(body.skin)];
    const engine::ModelMesh& mesh = model->meshes[static_cast<std::size_t>(body.mesh)];
    f.skinned = mesh.mesh;
    f.rigid = mesh.mesh->copy();
    f.rigid->name += " (rigid)";
    f.rigid->boneWeights.clear();
    f.rigid->upload();
    f.materials = mesh.materials;
    for (int joint : skin.joints) {
        const engine::ModelNode& node = model->nodes[static_cast<std::size_t>(joint)];
        Figure::Bone bone;
        bone.name = node.name;
        for (std::size_t b = 0; b < skin.joints.size(); ++b) {
            if (skin.joints[b] == node.parent) bone.parent = static_cast<int>(b);
        }
        bone.position = node.position;
        bone.rotation = node.rotation;
        bone.scale = node.scale;
        f.bones.push_back(bone);
        if (joint == skin.rootBone) f.rootBone = static_cast<int>(f.bones.size() - 1);
    }
    // Parents are made before their children below.
    for (std::size_t b = 0; b < f.bones.size(); ++b) {
        if (f.bones[b].parent >= static_cast<int>(b)) {
            problem = "models/Humanoid.glb lists a joint before its parent";
            return Figure{};
        }
    }
    f.swinging = swingingBones(f.bones);
    f.triangles = trianglesOf(*f.skinned);
    f.vertices = f.skinned->vertexCount();
    return f;
}

/// The humanoids' swinging bones, moved each frame.
struct Crowd {
    std::vector<engine::Transform*> swinging;  ///< per humanoid: its figure's swinging bones
    std::vector<engine::Quat> rest;            ///< their rotations at rest
    int frame = 0;                             ///< frames moved so far

    void move() {
        ++frame;
        const float t = static_cast<float>(frame) / 60.0f;
        for (std::size_t i = 0; i < swinging.size(); ++i) {
            const float phase = t * 6.0f + static_cast<float>(i / 5) * 0.37f;
            const float swing = 35.0f * std::sin(phase) * (i % 2 ? -1.0f : 1.0f);
            swinging[i]->setLocalRotation(rest[i] * engine::Quat::fromEuler(swing, i % 5 == 4 ? swing : 0.0f, 0));
        }
    }
};

/// 200 humanoids on a 20 × 10 grid 14 m in front of the crowd's own camera, all in its view;
/// `x` places the crowd (and its camera) apart from the other.
Crowd buildCrowd(engine::Runtime& runtime, const Figure& figure, bool skinned, float x, engine::Camera*& camera) {
    engine::SceneObject& cam = runtime.createObject(skinned ? "Skinned camera" : "Rigid camera");
    cam.transform().setPosition(Vec3{x, 5.0f, -14.0f});
    camera = &cam.addComponent<engine::Camera>();
    Crowd crowd;
    for (int h = 0; h < kHumanoids; ++h) {
        engine::SceneObject& body = runtime.createObject("Humanoid " + std::to_string(h));
        body.transform().setPosition(Vec3{x + static_cast<float>(h % 20) * 1.1f - 10.5f, 0, static_cast<float>(h / 20) * 1.2f});
        std::vector<engine::Transform*> bones(figure.bones.size());
        for (std::size_t b = 0; b < figure.bones.size(); ++b) {
            const Figure::Bone& spec = figure.bones[b];
            engine::Transform* parent = spec.parent >= 0 ? bones[static_cast<std::size_t>(spec.parent)] : &body.transform();
            engine::SceneObject& bone = runtime.createObject(spec.name, parent);
            bone.transform().setLocalPosition(spec.position);
            bone.transform().setLocalRotation(spec.rotation);
            bone.transform().setLocalScale(spec.scale);
            bones[b] = &bone.transform();
        }
        auto& r = body.addComponent<engine::SkinnedMeshRenderer>();
        r.sharedMesh = skinned ? figure.skinned : figure.rigid;
        r.materials = figure.materials;
        for (engine::Transform* bone : bones) r.bones.emplace_back(*bone);
        r.rootBone.reset(bones[static_cast<std::size_t>(figure.rootBone)]);
        for (int b : figure.swinging) {
            crowd.swinging.push_back(bones[static_cast<std::size_t>(b)]);
            crowd.rest.push_back(bones[static_cast<std::size_t>(b)]->localRotation());
        }
    }
    return crowd;
}

/// What a frame drew, against what the crowd should make.
std::string checkWork(const engine::RenderStats& stats, const Figure& figure, const char* which) {
    const int submeshes = static_cast<int>(figure.skinned->submeshes.size());
    if (stats.visible == kHumanoids && stats.drawCalls == submeshes && stats.triangles == kHumanoids * figure.triangles) return {};
    return std::string(which) + " frame saw " + std::to_string(stats.visible) + " humanoids in " +
           std::to_string(stats.drawCalls) + " draw calls of " + std::to_string(stats.triangles) + " triangles, expected " +
           std::to_string(kHumanoids) + " in " + std::to_string(submeshes) + " of " + std::to_string(kHumanoids * figure.triangles);
}

/// Seconds of wall time since `begin`.
double since(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

/// Each iteration: one frame of the skinned crowd (the iteration's time, wall clock, finished on
/// the device), then one of the rigid crowd. Counters: `rigid_ms` (its frame), `skinned_over_rigid`
/// (the ratio, in turns), `main_cpu_ms` (CPU time of this thread in a skinned frame), the draw
/// calls, triangles and vertices of a skinned frame.
void skinnedFrame(benchmark::State& state, const Figure& figure) {
    setenv("LP_NUM_THREADS", "2", 0);
    // The plain look its figures have always been taken with: one sample a pixel, no shadows.
    auto plain = std::make_shared<engine::RenderPipelineSettings>();
    plain->msaaSamples = 1;
    plain->shadows = false;
    engine::RenderPipelineSettings::setActive(plain);
    engine::OffscreenGl gl(1280, 720);
    if (!gl.isOpen()) {
        state.SkipWithError(gl.reason().c_str());
        return;
    }
    {
        engine::Screen::setSize(1280, 720);
        engine::Runtime runtime;
        engine::GlDevice device;
        device.setViewport(1280, 720);
        engine::RenderSystem system(runtime, &device);
        runtime.createObject("Light").addComponent<engine::Light>().transform().setEulerAngles(Vec3{50, 30, 0});
        engine::Camera* skinnedCamera = nullptr;
        engine::Camera* rigidCamera = nullptr;
        Crowd skinned = buildCrowd(runtime, figure, true, 0.0f, skinnedCamera);
        buildCrowd(runtime, figure, false, 1000.0f, rigidCamera);
        // One crowd's camera draws at a time.
        auto frameOf = [&](bool skinnedTurn) {
            skinnedCamera->setEnabled(skinnedTurn);
            rigidCamera->setEnabled(!skinnedTurn);
            if (skinnedTurn) skinned.move();
            runtime.frame(1.0f / 60.0f);
            glFinish();
        };
        for (int i = 0; i < 3; ++i) {  // uploads and warm-up
            frameOf(true);
            frameOf(false);
        }
        std::string problem;
        double rigidSeconds = 0.0;
        double skinnedSeconds = 0.0;
        double cpu = 0.0;
        engine::RenderStats skinnedStats;
        for (auto _ : state) {
            const double cpuBegin = bench::threadSeconds();
            const auto begin = std::chrono::steady_clock::now();
            frameOf(true);
            const double seconds = since(begin);
            cpu += bench::threadSeconds() - cpuBegin;
            state.SetIterationTime(seconds);
            skinnedSeconds += seconds;
            skinnedStats = system.stats();
            if (problem.empty()) problem = checkWork(skinnedStats, figure, "a skinned");

            const auto rigidBegin = std::chrono::steady_clock::now();
            frameOf(false);
            rigidSeconds += since(rigidBegin);
            if (problem.empty()) problem = checkWork(system.stats(), figure, "a rigid");
        }
        if (!problem.empty()) state.SkipWithError(problem.c_str());
        // A look at the crowd: SKINNED_FRAME_PNG=file.png saves its last skinned frame.
        if (const char* png = std::getenv("SKINNED_FRAME_PNG")) {
            frameOf(true);
            device.saveScreenshot(png);
        }
        const auto n = static_cast<double>(state.iterations());
        state.counters["rigid_ms"] = rigidSeconds / n * 1e3;
        state.counters["skinned_over_rigid"] = skinnedSeconds / rigidSeconds;
        state.counters["main_cpu_ms"] = cpu / n * 1e3;
        state.counters["draw_calls"] = skinnedStats.drawCalls;
        state.counters["triangles"] = skinnedStats.triangles;
        state.counters["vertices"] = static_cast<double>(kHumanoids) * figure.vertices;
        const char* threads = std::getenv("LP_NUM_THREADS");
        state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "unset"));
    }
}

void BM_SkinnedFrameTwoHundredHumanoids(benchmark::State& state) { skinnedFrame(state, syntheticFigure()); }
BENCHMARK(BM_SkinnedFrameTwoHundredHumanoids)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ModelFrameTwoHundredHumanoids(benchmark::State& state) {
    std::string problem;
    const Figure figure = modelFigure(problem);
    if (!figure.skinned) {
        state.SkipWithError(problem.c_str());
        return;
    }
    skinnedFrame(state, figure);
}
BENCHMARK(BM_ModelFrameTwoHundredHumanoids)->Unit(benchmark::kMillisecond)->UseManualTime();

/// The engine's side of the same frame, without a device: the bones moved, then the draw list of
/// the crowd's camera (each humanoid's palette from the drawn poses of its 15 bones, its bounds
/// from them, the grouping into one instanced draw per submesh). Checks 200 seen, 4 groups and
/// 200 × 16 palette matrices.
void BM_SkinnedDrawListTwoHundredHumanoids(benchmark::State& state) {
    engine::Screen::setSize(1280, 720);
    engine::Runtime runtime;
    engine::RenderSystem system(runtime);
    engine::Camera* camera = nullptr;
    Crowd crowd = buildCrowd(runtime, syntheticFigure(), true, 0.0f, camera);
    const engine::DrawList* list = nullptr;
    for (auto _ : state) {
        crowd.move();
        list = &system.buildDrawList(*camera);
        benchmark::DoNotOptimize(list->palette.data());
    }
    if (!list || list->visible != kHumanoids || list->groups.size() != kSubmeshes ||
        list->palette.size() != static_cast<std::size_t>(kHumanoids * (kBones + 1))) {
        state.SkipWithError("the draw list does not hold 200 humanoids in 4 groups with a palette each");
        return;
    }
    state.counters["groups"] = static_cast<double>(list->groups.size());
    state.counters["palette_matrices"] = static_cast<double>(list->palette.size());
}
BENCHMARK(BM_SkinnedDrawListTwoHundredHumanoids)->Unit(benchmark::kMicrosecond);

}  // namespace
