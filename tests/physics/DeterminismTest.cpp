// The same scene gives the same simulation wherever the heap puts its objects: bodies reach
// Bullet, and notifications reach the game, in registration order, never in address order.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Runtime.h"

using engine::Vec3;

namespace {

constexpr float kStep = 0.02f;  ///< the project's fixed step
constexpr int kBoxes = 60;
constexpr int kTriggers = 8;
constexpr int kSteps = 400;

/// Writes the notifications that can differ in order (not the stays) into a shared log.
class NoteLog final : public engine::Component {
public:
    explicit NoteLog(std::vector<std::string>& log) : log_(log) {}

    void triggerEntered(engine::Collider& other) override { note("enter", other.object().name()); }
    void triggerExited(engine::Collider& other) override { note("exit", other.object().name()); }
    void contactBegan(const engine::Contact& c) override { note("contact", c.otherObject->name()); }

private:
    void note(const char* what, const std::string& other) { log_.push_back(object().name() + " " + what + " " + other); }
    std::vector<std::string>& log_;  ///< shared with the test
};

/// What a run leaves behind.
struct Outcome {
    std::vector<std::uint32_t> poseBits;  ///< every box's position and rotation, raw float bits
    std::vector<std::string> notes;       ///< notifications in delivery order
    std::uint64_t stateHash = 0;          ///< the world's own hash of its bodies
};

/// How the heap is laid out before the scene is built.
struct HeapLayout {
    const char* name;
    int liveBlocks;  ///< small blocks of varied sizes kept alive: everything after them lands elsewhere
    int holes;       ///< blocks of 40 to 128 bytes freed in shuffled order: reused out of address order
};

std::vector<std::unique_ptr<char[]>> padHeap(const HeapLayout& layout) {
    std::vector<std::unique_ptr<char[]>> pad;
    for (int i = 0; i < layout.liveBlocks; ++i) pad.push_back(std::make_unique<char[]>(static_cast<std::size_t>(8 + (i * 37) % 200)));
    std::vector<std::unique_ptr<char[]>> holes;
    for (int i = 0; i < layout.holes; ++i) holes.push_back(std::make_unique<char[]>(static_cast<std::size_t>(40 + (i % 12) * 8)));
    for (int i = 0; i < layout.holes; ++i) holes[static_cast<std::size_t>((i * 769) % layout.holes)].reset();
    return pad;
}

/// 60 tilted boxes dropped in a crowded column onto a floor, through 8 trigger slabs, then 400
/// steps; the floor, every box and every trigger log what they hear.
Outcome dropBoxes(const HeapLayout& layout) {
    const auto pad = padHeap(layout);
    engine::Runtime runtime;
    engine::PhysicsWorld world(runtime);
    Outcome out;

    engine::SceneObject& floor = runtime.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
    floor.addComponent<NoteLog>(out.notes);

    for (int i = 0; i < kTriggers; ++i) {
        engine::SceneObject& zone = runtime.createObject("Zone" + std::to_string(i));
        zone.transform().setPosition({(i % 4) * 1.5f - 2.25f, 0.5f + (i / 4) * 3.0f, 0});
        auto& slab = zone.addComponent<engine::BoxCollider>();
        slab.setSize({1.5f, 0.5f, 4});
        slab.setTrigger(true);
        zone.addComponent<NoteLog>(out.notes);
    }

    std::vector<engine::SceneObject*> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        engine::SceneObject& b = runtime.createObject("Box" + std::to_string(i));
        b.transform().setPosition({(i % 4) * 0.9f - 1.35f + 0.1f * (i % 3), 1.0f + i * 0.6f, (i % 5) * 0.2f - 0.4f});
        b.transform().setRotation(engine::Quat::fromEuler({i * 7.0f, i * 13.0f, i * 5.0f}));
        b.addComponent<engine::BoxCollider>().setSize({0.8f, 0.5f, 0.8f});
        b.addComponent<engine::Rigidbody>();
        b.addComponent<NoteLog>(out.notes);
        boxes.push_back(&b);
    }

    for (int s = 0; s < kSteps; ++s) world.simulatePhysics(kStep);

    for (const engine::SceneObject* b : boxes) {
        const Vec3 p = b->transform().position();
        const engine::Quat q = b->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) out.poseBits.push_back(std::bit_cast<std::uint32_t>(f));
    }
    out.stateHash = world.stateHash();
    return out;
}

TEST(PhysicsDeterminismTest, HeapPaddingChangesNothingTheGameSees) {
    const Outcome bare = dropBoxes({"bare", 0, 0});
    ASSERT_FALSE(bare.notes.empty());
    bool entered = false;
    for (const std::string& n : bare.notes) entered = entered || n.find(" enter ") != std::string::npos;
    EXPECT_TRUE(entered) << "no box fell through a trigger slab: the scene does not test trigger order";

    const HeapLayout layouts[] = {
        {"23 live blocks", 23, 0},
        {"48 live blocks", 48, 0},
        {"71 live blocks", 71, 0},
        {"2000 shuffled holes", 0, 2000},
    };
    for (const HeapLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const Outcome padded = dropBoxes(layout);
        EXPECT_EQ(padded.poseBits, bare.poseBits);
        EXPECT_EQ(padded.notes, bare.notes);
        EXPECT_EQ(padded.stateHash, bare.stateHash);
    }
}

}  // namespace
