// Loose props (100, 200 and 300) dropped on a floor, landing, knocking into each other and
// tumbling: the frame's cost of their dynamic bodies, and how it grows with them.
//
// The props are the shipped loose items (templates/items/Crate, Barrel, Bottle and Chair, each
// a dynamic Rigidbody, a box collider, the Item and its renderer), in the order crate, barrel,
// bottle, chair, ten abreast on a 1.1 m grid over a floor that grows with their rows (so their
// density stays the same), each dropped from 0.4 to 2.8 m, tilted and spinning, drifting at
// 1.5 m/s towards a neighbour. Their ItemData is a copy of the shipped one with health so high that no
// knock breaks them (a shipped item breaks at its second contact, and a crowd of broken items
// would be a crowd of explosions, not of props). The runtime has the game's project settings,
// the physics world and a headless render system (visibility of the props for a camera over
// the floor, as a level frame computes it).
//
// BM_LooseProps/props:N times, in CPU time of the thread, every Runtime::frame(1/60) from the
// 10th after the drop to the 70th (the props land, knock into each other and tumble), in turns with
// a world of 100 props (bench/SizedTurns.h), a fresh world of each every iteration. At every
// timed frame every prop must be awake, and over the timed frames most props must move (faster
// than 5 cm/s or turning faster than 0.5 rad/s, on average seven in ten of them a frame);
// after them each must lie on the floor (not through it, below where it started), or the run
// fails, so a world of sleeping or vanished props cannot look fast. With cold:1 the caches are
// evicted before every timed frame (bench/CacheEviction.h).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/CacheEviction.h"
#include "bench/SizedTurns.h"
#include "bench/ThreadClock.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"
#include "src/items/Item.h"
#include "src/items/ItemData.h"

namespace {

using engine::Quat;
using engine::Vec3;
using Tarvex::Runtime::CharacterSystem::Item;
using Tarvex::Runtime::CharacterSystem::ItemData;

constexpr int kBaseProps = 100;      ///< the size the others are timed in turns with
constexpr int kColumns = 10;         ///< props across the floor
constexpr float kSpacing = 1.1f;     ///< metres between neighbours
constexpr int kSettleFrames = 10;    ///< frames after the drop before the timing
constexpr int kTimedFrames = 60;     ///< one second of frames, timed
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kTemplates[] = {"templates/items/Crate.json", "templates/items/Barrel.json",
                                      "templates/items/Bottle.json", "templates/items/Chair.json"};

/// The shipped props, each made unbreakable in its own copy of its data.
struct Props {
    engine::ContentLibrary lib{TARVEX_CONTENT_DIR};
    engine::ProjectSettings settings;
    std::vector<std::shared_ptr<engine::Template>> templates;  ///< in kTemplates' order

    /// Empty when every template loaded, else which did not.
    std::string load() {
        Tarvex::registerGameTypes();
        engine::AudioSystem::setContentRoot(lib.root());
        settings = lib.loadProjectSettings().value_or(engine::ProjectSettings{});
        lib.setSettings(settings);
        for (const char* path : kTemplates) {
            std::shared_ptr<engine::Template> t = lib.loadTemplate(path);
            Item* item = t && t->root() ? t->root()->getComponent<Item>() : nullptr;
            if (!item || !item->itemData || !t->root()->getComponent<engine::Rigidbody>()) {
                return std::string(path) + " did not load as a loose item with a body";
            }
            auto sturdy = std::make_shared<ItemData>(*item->itemData);
            sturdy->maxHealth = 1e9f;  // no knock breaks it
            item->itemData = sturdy;
            templates.push_back(std::move(t));
        }
        return {};
    }
};

/// Counts the contacts its prop begins (with the floor or another prop) while the clock runs.
class KnockCounter final : public engine::Component {
public:
    std::int64_t* knocks = nullptr;  ///< shared by the world's props
    bool* counting = nullptr;        ///< true over the timed frames
    void contactBegan(const engine::Contact&) override {
        if (*counting) ++*knocks;
    }
};

/// What one world's timed frames took and did.
struct DropRun {
    std::int64_t knocks = 0;       ///< contacts begun over the timed frames
    double seconds = 0;            ///< thread seconds of the timed frames
    double movingShare = 0;        ///< props moving, averaged over the timed frames
    double meanSpeed = 0;          ///< m/s over the props and the timed frames
};

/// Builds a world of `count` props, drops them, times the frames (each from cold caches when
/// `cold`); the problem, if any, in `problem`.
DropRun dropProps(const Props& props, int count, bool cold, std::string& problem) {
    DropRun run;
    engine::Runtime runtime(props.settings);
    engine::PhysicsWorld physics(runtime);
    engine::RenderSystem render(runtime, nullptr);

    const int rows = (count + kColumns - 1) / kColumns;
    const float width = kColumns * kSpacing, length = static_cast<float>(rows) * kSpacing;
    engine::SceneObject& floor = runtime.createObject("Floor");
    floor.transform().setPosition({width / 2, -0.5f, length / 2});
    floor.addComponent<engine::BoxCollider>().setSize({width + 6, 1, length + 6});
    engine::SceneObject& camera = runtime.createObject("Camera");
    camera.addComponent<engine::Camera>();
    camera.transform().setPosition({width / 2, 6, -4});
    camera.transform().setRotation(Quat::fromEuler(35, 0, 0));

    std::vector<engine::Rigidbody*> bodies;
    std::vector<float> startHeight;
    bool counting = false;
    for (int i = 0; i < count; ++i) {
        const engine::Template& t = *props.templates[static_cast<std::size_t>(i) % props.templates.size()];
        const float column = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
        const Vec3 at{(column + 0.5f) * kSpacing, 0.4f + 0.6f * static_cast<float>(i % 5), (row + 0.5f) * kSpacing};
        const Quat tilt = Quat::fromEuler(static_cast<float>(i * 37 % 60 - 30), static_cast<float>(i * 53 % 360),
                                          static_cast<float>(i * 29 % 50 - 25));
        engine::SceneObject& prop = runtime.instantiate(*t.root(), at, tilt);
        auto& counter = prop.addComponent<KnockCounter>();
        counter.knocks = &run.knocks;
        counter.counting = &counting;
        auto* body = prop.getComponent<engine::Rigidbody>();
        // Drifting towards the next prop along the row or across it, and spinning.
        const float drift = (i % 2 == 0 ? 1.0f : -1.0f) * 1.5f;
        body->setVelocity(i % 4 < 2 ? Vec3{drift, 0, 0} : Vec3{0, 0, drift});
        body->setAngularVelocity({static_cast<float>(i % 5) - 2.0f, static_cast<float>(i % 3) - 1.0f, static_cast<float>(i % 7) - 3.0f});
        bodies.push_back(body);
        startHeight.push_back(at.y);
    }

    for (int f = 0; f < kSettleFrames; ++f) runtime.frame(kFrame);
    std::int64_t moving = 0;
    double speed = 0;
    counting = true;
    for (int f = 0; f < kTimedFrames; ++f) {
        if (cold) bench::evictCaches();
        const double t0 = bench::threadSeconds();
        runtime.frame(kFrame);
        run.seconds += bench::threadSeconds() - t0;
        for (const engine::Rigidbody* b : bodies) {
            if (b->isSleeping()) {
                problem = "a prop fell asleep in frame " + std::to_string(kSettleFrames + f) + " of a world of " + std::to_string(count);
                return run;
            }
            const float v = engine::length(b->velocity());
            speed += v;
            moving += (v > 0.05f || engine::length(b->angularVelocity()) > 0.5f) ? 1 : 0;
        }
    }
    counting = false;
    const double samples = static_cast<double>(count) * kTimedFrames;
    run.movingShare = static_cast<double>(moving) / samples;
    run.meanSpeed = speed / samples;
    if (run.movingShare < 0.7) {
        problem = "the props hardly tumbled: " + std::to_string(run.movingShare) + " of them moving a frame";
        return run;
    }
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const float y = bodies[k]->transform().position().y;
        if (y < -0.05f || y >= startHeight[k]) {
            problem = "prop " + std::to_string(k) + " is not on the floor: at height " + std::to_string(y);
            return run;
        }
    }
    if (render.stats().visible < 1) problem = "the camera saw no prop";
    return run;
}

void BM_LooseProps(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    Props props;
    if (std::string problem = props.load(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    DropRun sized;  // the runs of the benchmark's size, summed
    int runs = 0;
    const bench::SizedTurnTotals totals = bench::timeInTurns(state, size, kBaseProps, [&](int count, std::string& problem) {
        const DropRun run = dropProps(props, count, cold, problem);
        if (count == size && problem.empty()) {
            sized.seconds += run.seconds;
            sized.movingShare += run.movingShare;
            sized.meanSpeed += run.meanSpeed;
            sized.knocks += run.knocks;
            ++runs;
        }
        return run.seconds;
    });
    if (runs == 0) return;
    const double frameMs = sized.seconds / (static_cast<double>(runs) * kTimedFrames) * 1e3;
    state.counters["props"] = size;
    state.counters["frame_ms"] = frameMs;
    state.counters["per_prop_us"] = frameMs * 1e3 / size;
    if (size != kBaseProps && totals.base > 0) {
        state.counters["growth"] = totals.sized / totals.base;
        state.counters["growth_per_prop"] = totals.sized / totals.base * kBaseProps / size;
    }
    state.counters["moving"] = sized.movingShare / runs;
    state.counters["mean_speed"] = sized.meanSpeed / runs;
    state.counters["knocks_per_prop"] = static_cast<double>(sized.knocks) / (static_cast<double>(runs) * size);
}
BENCHMARK(BM_LooseProps)
    ->ArgNames({"props", "cold"})
    ->ArgsProduct({{100, 200, 300}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

}  // namespace
