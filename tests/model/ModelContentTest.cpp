// Models as content: the asset and its clips by path, scene objects with "model" and "parts"
// (a collider on a bone sits on that bone), template copies with independent hierarchies,
// part errors, external buffers kept inside content/, and the content check.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/support/ScratchFolder.h"
#include "GltfFile.h"
#include "engine/content/ContentLibrary.h"
#include "engine/model/Model.h"
#include "engine/model/ModelTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// Gives each test a content folder of its own with project settings and models/Rig.glb, and a
// library that reads from it. Runtime and physics world stay empty until start() is called, so a
// test can write more files first.
class ModelContent : public ::testing::Test {
protected:
    ModelContent() {
        engine::registerRenderTypes();
        engine::registerPhysicsTypes();
        engine::registerModelTypes();
        // An object's layer number is its layer's place in this list, so "Ground" is 3.
        folder.write("project.json", R"({"tags": ["Untagged", "Enemy"], "layers": ["Default", "TransparentFX", "Ignore Raycast", "Ground"]})");
        const auto glb = modeltest::skinnedModel().glb();
        folder.write("models/Rig.glb", std::string(glb.begin(), glb.end()));
    }

    // Brings up the engine on the folder's content. The order matters: the library must have the
    // project's settings before the runtime is made from them, and the physics world needs the
    // runtime. Call it before addScene(), which uses the runtime without checking that it exists.
    engine::Runtime& start() {
        auto settings = lib.loadProjectSettings();
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the next line guards the access.
        EXPECT_TRUE(settings);
        if (settings) lib.setSettings(*settings);
        runtime.emplace(lib.settings());
        world.emplace(*runtime);
        return *runtime;
    }

    /// Builds scenes/<name>.json and brings it to life.
    engine::Scene* addScene(const std::string& name, const std::string& text) {
        folder.write("scenes/" + name + ".json", text);
        auto scene = lib.buildScene(name, -1);
        // The runtime takes ownership of the scene, and the returned pointer only refers to it.
        // Null means that the scene could not be built, so tests assert on it first.
        return scene ? &runtime->addScene(std::move(scene)) : nullptr;
    }

    // Returns null when the name is not found. The search is not limited to direct children: tests
    // ask a model's root for "Chest", which lies below "Hips".
    static SceneObject* child(const SceneObject& o, std::string_view name) {
        engine::Transform* t = o.transform().find(name);
        return t ? &t->object() : nullptr;
    }

    // The folder is declared first because the library is built from its path. Members are
    // destroyed in reverse order, so the world goes before the runtime, and the folder last.
    testsupport::ScratchFolder folder{"content"};
    engine::ContentLibrary lib{folder.path()};
    std::optional<engine::Runtime> runtime;
    std::optional<engine::PhysicsWorld> world;
};

TEST_F(ModelContent, ModelAndItsClipsLoadByPath) {
    start();
    const auto model = lib.load<engine::Model>("models/Rig.glb");
    ASSERT_TRUE(model);
    // The part after # names a clip inside the model file.
    const auto run = lib.load<engine::AnimationClip>("models/Rig.glb#Run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run, model->clip("Run")) << "the clip is the loaded model's own";
    EXPECT_EQ(lib.load<engine::Model>("models/Rig.glb"), model) << "loaded once";
    // The second argument is the place that refers to the asset; the error starts with it, so the
    // message leads to the reference and not only to the model.
    try {
        (void)lib.assetOrThrow("models/Rig.glb#Walk", "scenes/A.json#/objects/0");
        FAIL() << "a clip the model does not have was found";
    } catch (const engine::ContentError& e) {
        EXPECT_STREQ(e.what(), "scenes/A.json#/objects/0: \"models/Rig.glb\" has no clip \"Walk\"");
    }
}

TEST_F(ModelContent, SceneObjectGetsTheModelAndItsPartsAColliderOnABone) {
    start();
    // The part gives Chest the id 5, and the Watcher, a separate object, names 5 as its rootBone.
    // This shows that an id given in "parts" can be used by the rest of the scene.
    engine::Scene* scene = addScene("Arena", R"({"objects": [
        {"name": "Enemy", "position": [10, 0, 0], "model": "models/Rig.glb",
         "parts": {"Chest": {"id": 5, "tag": "Enemy", "layer": "Ground",
                             "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}],
                             "children": [{"name": "Muzzle", "position": [0, 0, 1]}]}},
         "children": [{"name": "Extra"}]},
        {"name": "Watcher", "components": [{"type": "SkinnedMeshRenderer", "rootBone": 5}]}]})");
    ASSERT_NE(scene, nullptr);
    SceneObject* enemy = runtime->findObject("Enemy");
    ASSERT_NE(enemy, nullptr);
    // The model's roots come first, in order, then the authored children.
    ASSERT_EQ(enemy->children().size(), 3u);
    EXPECT_EQ(enemy->children()[0]->name(), "Body");
    EXPECT_EQ(enemy->children()[1]->name(), "Hips");
    EXPECT_EQ(enemy->children()[2]->name(), "Extra");
    SceneObject* hips = enemy->children()[1].get();
    SceneObject* chest = child(*hips, "Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->activeInHierarchy()) << "the model's objects came to life with the scene";

    auto* skinned = enemy->children()[0]->getComponent<engine::SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    // The bones keep the order of the skin's joint list, Hips and then Chest, because the vertices
    // refer to them by position.
    ASSERT_EQ(skinned->bones.size(), 2u);
    EXPECT_EQ(skinned->bones[0].get(), &hips->transform());
    EXPECT_EQ(skinned->bones[1].get(), &chest->transform());
    EXPECT_EQ(skinned->rootBone.get(), &hips->transform());
    ASSERT_EQ(skinned->materials.size(), 2u);
    // The second primitive is the one with vertex colours, and its material has the shader for
    // them.
    EXPECT_EQ(skinned->materials[1]->shader, "VertexColor");
    // Both primitives end up in one mesh, with three vertices each.
    EXPECT_EQ(skinned->sharedMesh->vertexCount(), 6);

    // The part's settings, components, children and id.
    EXPECT_EQ(chest->tag(), "Enemy");
    EXPECT_EQ(chest->layer(), 3);
    ASSERT_NE(child(*chest, "Muzzle"), nullptr);
    EXPECT_EQ(runtime->findObject("Watcher")->getComponent<engine::SkinnedMeshRenderer>()->rootBone.get(), &chest->transform());

    // The collider sits on the bone: in the world at (10 - 0.5, 1.5, 0), the mirrored Chest.
    const Vec3 bone = chest->transform().position();
    EXPECT_NEAR(bone.x, 9.5f, 1e-5f);
    EXPECT_NEAR(bone.y, 1.5f, 1e-5f);
    world->simulatePhysics(0.02f);
    // The ray starts 5 above the bone and points straight down. The box is 0.2 high and centred on
    // the bone, so its top is at 1.5 + 0.1 = 1.6, where the hit is expected.
    const auto hit = engine::Physics::raycast(bone + Vec3{0, 5, 0}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, chest);
    EXPECT_NEAR(hit->point.y, bone.y + 0.1f, 1e-4f);
    // An offset of 0.3 is outside the box's half width of 0.1. A collider left at its default size
    // or on the wrong object could pass the first ray but would be likelier to show here.
    EXPECT_FALSE(engine::Physics::raycast(bone + Vec3{0.3f, 5, 0}, {0, -1, 0}, 10.0f)) << "and nowhere else";
}

TEST_F(ModelContent, TemplateWithAModelCopiesIntoIndependentHierarchies) {
    start();
    folder.write("templates/Enemy.json", R"({"root": {"name": "Enemy", "model": "models/Rig.glb",
        "parts": {"Hips": {"components": [{"type": "BoxCollider"}]}}}})");
    const auto t = lib.loadTemplate("templates/Enemy.json");
    ASSERT_TRUE(t && t->root());
    // Two copies of one prototype, the second with a position and rotation of its own. The loop
    // below runs the same checks on both, so a pointer left aimed at the prototype or at the other
    // copy is noticed.
    SceneObject& a = runtime->instantiate(*t->root());
    SceneObject& b = runtime->instantiate(*t->root(), Vec3{5, 0, 0}, engine::Quat::identity());
    for (SceneObject* copy : {&a, &b}) {
        SceneObject* hips = child(*copy, "Hips");
        ASSERT_NE(hips, nullptr);
        ASSERT_NE(hips->getComponent<engine::BoxCollider>(), nullptr);
        auto* skinned = child(*copy, "Body")->getComponent<engine::SkinnedMeshRenderer>();
        ASSERT_NE(skinned, nullptr);
        EXPECT_EQ(skinned->rootBone.get(), &hips->transform()) << "bones point into their own copy";
        EXPECT_EQ(skinned->bones[1].get(), &child(*copy, "Chest")->transform());
    }
    // The new position differs from Chest's own (-0.5, 0.5, 0) in both x and y, so the x checked
    // on the other copy and the y checked on the prototype would each reveal a shared bone.
    child(a, "Chest")->transform().setLocalPosition({0, 3, 0});
    EXPECT_NEAR(child(b, "Chest")->transform().localPosition().x, -0.5f, 1e-6f) << "moving one copy's bone leaves the other";
    EXPECT_NEAR(child(*t->root(), "Chest")->transform().localPosition().y, 0.5f, 1e-6f) << "and the prototype";
    // The prototype's objects stay dormant even after copies of it have been made.
    EXPECT_TRUE(child(*t->root(), "Chest")->isDormant());
}

TEST_F(ModelContent, MeshNodeWithoutASkinGetsAFilterAndRenderer) {
    modeltest::GltfFile prop = modeltest::skinnedModel();
    // The node gets a mesh but no "skin", and that alone decides the components: the mesh's
    // primitives still carry joints and weights.
    prop.doc["nodes"][3]["mesh"] = 0;  // the Leg carries the body's mesh, rigidly
    const auto glb = prop.glb();
    folder.write("models/Prop.glb", std::string(glb.begin(), glb.end()));
    start();
    ASSERT_NE(addScene("Props", R"({"objects": [{"name": "Prop", "model": "models/Prop.glb"}]})"), nullptr);
    // Leg sits under Hips in the model, so this lookup goes down more than one level.
    SceneObject* leg = child(*runtime->findObject("Prop"), "Leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->getComponent<engine::SkinnedMeshRenderer>(), nullptr);
    auto* filter = leg->getComponent<engine::MeshFilter>();
    auto* renderer = leg->getComponent<engine::MeshRenderer>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    // The renderer has no mesh of its own to keep in step; it draws the one held by the filter
    // beside it.
    EXPECT_EQ(renderer->drawnMesh(), filter->sharedMesh());
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 6);
    EXPECT_EQ(renderer->materials.size(), 2u);
}

// One row of the table: a "parts" member that must be refused. Its text is pasted into the scene
// as it stands, so it has to be valid JSON, and the place is a JSON pointer into the scene file.
struct BadPart {
    const char* name;   ///< the test's name
    const char* model;  ///< the model the scene's one object names
    const char* parts;  ///< its "parts" member
    const char* where;  ///< the pointer the error names
    const char* what;   ///< a piece of its explanation
};

// The parameter comes in through WithParamInterface because ModelContent is already a gtest
// fixture; TestWithParam would add a second Test base.
class ModelPartError : public ModelContent, public ::testing::WithParamInterface<BadPart> {};

TEST_P(ModelPartError, SceneIsRefusedNamingFileAndPlace) {
    // Two nodes of the same name, for the ambiguous case.
    modeltest::GltfFile twins = modeltest::skinnedModel();
    // Renames Leg, so the model has two nodes called "Chest". The file is written for every row,
    // but it is a valid model and adds nothing to the list of problems.
    twins.doc["nodes"][3]["name"] = "Chest";
    const auto glb = twins.glb();
    folder.write("models/Twins.glb", std::string(glb.begin(), glb.end()));
    start();
    folder.write("scenes/Bad.json",
                 std::string(R"({"objects": [{"name": "Enemy", "model": ")") + GetParam().model + R"(", "parts": )" + GetParam().parts + "}]}");
    // The check returns its findings as a list and does not throw. Expecting exactly one shows
    // that a bad part is reported once and sets off no further errors.
    const std::vector<std::string> problems = lib.checkAll();
    ASSERT_EQ(problems.size(), 1u);
    // The colon closes the pointer, so an error at /parts/Chest/tag does not pass for one at
    // /parts/Chest.
    EXPECT_NE(problems[0].find(std::string("scenes/Bad.json#") + GetParam().where + ":"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().what), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelPartError,
    ::testing::Values(BadPart{"NoNodeOfThatName", "models/Rig.glb", R"({"Chin": {}})", "/objects/0/parts/Chin", "has no node named \"Chin\""},
                      BadPart{"SeveralNodesOfThatName", "models/Twins.glb", R"({"Chest": {}})", "/objects/0/parts/Chest", "has 2 nodes named \"Chest\""},
                      BadPart{"UnknownMember", "models/Rig.glb", R"({"Chest": {"position": [0, 0, 0]}})", "/objects/0/parts/Chest/position",
                              "unknown member \"position\" of a model part"},
                      BadPart{"UnknownTag", "models/Rig.glb", R"({"Chest": {"tag": "Boss"}})", "/objects/0/parts/Chest/tag", "is not one of the project's tags"},
                      BadPart{"BadComponentField", "models/Rig.glb", R"({"Chest": {"components": [{"type": "BoxCollider", "sise": 1}]}})",
                              "/objects/0/parts/Chest/components/0/sise", "unknown field"},
                      BadPart{"IdUsedTwice", "models/Rig.glb", R"({"Chest": {"id": 1}, "Hips": {"id": 1}})", "/objects/0/parts/Hips/id", "is used twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelContent, ContentCheckReadsModelsAndGltfBuffersStayInsideContent) {
    const modeltest::GltfFile file = modeltest::skinnedModel();
    // The uri is relative to the model's folder, so the buffer belongs in models/parts. This is
    // the one split model that must load.
    folder.write("models/Split.gltf", file.gltf("parts/Split.bin"));
    folder.write("models/parts/Split.bin", std::string(file.bin.begin(), file.bin.end()));
    // Secret.bin exists and holds the right bytes for this model and the next, so a refusal can
    // only be about the path. It even lies within the content folder: climbing out of the model's
    // own folder is refused all the same.
    folder.write("models/Climbing.gltf", file.gltf("../Secret.bin"));
    folder.write("Secret.bin", std::string(file.bin.begin(), file.bin.end()));
    folder.write("models/Absolute.gltf", file.gltf((folder.path() / "Secret.bin").string()));
    folder.write("models/Broken.glb", "glTF");
    start();
    const std::vector<std::string> problems = lib.checkAll();
    // One problem for each refused model, expected in the order of their file names: Absolute,
    // Broken, Climbing. Split must not appear.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("models/Absolute.gltf: uri"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("is absolute"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("models/Broken.glb: "), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("models/Climbing.gltf: uri \"../Secret.bin\" climbs out"), std::string::npos) << problems[2];
    const auto split = lib.load<engine::Model>("models/Split.gltf");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->vertexCount(), 6);
}

TEST_F(ModelContent, GltfBufferThroughASymlinkOutOfContentIsRefused) {
    const modeltest::GltfFile file = modeltest::skinnedModel();
    // A sibling of the content folder, not a folder inside it, so the link made below really leads
    // out.
    const std::filesystem::path outside = folder.path().string() + "-outside";
    std::filesystem::create_directories(outside);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(outside / "Secret.bin", std::ios::binary).write(reinterpret_cast<const char*>(file.bin.data()),
                                                                 static_cast<std::streamsize>(file.bin.size()));
    // As text this uri stays inside the model's folder. Only following the link named "out" shows
    // where it leads, so a check of the path's spelling would let it pass.
    folder.write("models/Linked.gltf", file.gltf("out/Secret.bin"));
    std::filesystem::create_directory_symlink(outside, folder.path() / "models" / "out");
    start();
    const std::vector<std::string> problems = lib.checkAll();
    // Removed before the assertions, because a failing ASSERT returns at once and would leave this
    // folder behind.
    std::filesystem::remove_all(outside);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("models/Linked.gltf: uri \"out/Secret.bin\" leaves the content folder"), std::string::npos) << problems[0];
}

}  // namespace
