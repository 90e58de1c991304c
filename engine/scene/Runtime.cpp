/*
 * Drives the life of scenes, objects and components, and the frame that calls their hooks.
 * bringToLife() leads through activationChanged() to awaken(), which runs created() and enabled()
 * and queues the component for runStarts(); after that runPass() reaches it through live_.
 * destroy() only marks and queues, and endOfFrame() does the removal, then closes the gaps in
 * live_, then carries out requested loads. live_ and liveHookless_ are parallel lists, and a
 * component's liveIndex_ is its slot in both, so the three must change together.
 */
#include "engine/scene/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/Clone.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
// Bounds the catch-up work of one frame: at a step of 0.02 s, 100 steps cover 2 s of scaled time.
constexpr int kMaxPhysicsStepsPerFrame = 100;
}  // namespace

Runtime::Runtime(ProjectSettings settings) : settings_(std::move(settings)) {
    // Thrown before any global is touched, so a failed second runtime leaves the running one
    // current.
    if (g_current) throw std::logic_error("only one engine runtime may exist at a time");
    g_current = this;
    Time::setCurrent(&time_);
    time_.setFixedDeltaTime(settings_.fixedStep);
    kept_ = std::make_unique<Scene>("KeptAcrossLoads", -1);
}

Runtime::~Runtime() {
    // Set first: activationChanged() and enabledChanged() then return early, so a destruction hook
    // that switches something on cannot wake it.
    shuttingDown_ = true;
    for (auto& s : scenes_) {
        for (auto& r : s->roots()) tearDown(*r);
    }
    for (auto& r : kept_->roots()) tearDown(*r);
    // Freed only after everything has been torn down, so a destruction hook can still reach
    // objects of another scene. g_current is cleared last, which lets those hooks call current().
    scenes_.clear();
    kept_.reset();
    Time::setCurrent(nullptr);
    g_current = nullptr;
}

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no engine runtime is running");
    return *g_current;
}

Runtime* Runtime::currentOrNull() { return g_current; }

// ---- scenes ----

void Runtime::loadScene(std::string_view name) {
    const int index = settings_.buildIndexOf(name);
    if (index < 0) {
        log::error("cannot load scene \"" + std::string(name) + "\": it is not in the build list");
        return;
    }
    pendingLoads_.push_back({std::string(name), index});
    const std::string requested = pendingLoads_.back().name;  // a handler may ask for more loads
    loadRequested.raise(requested);
}

void Runtime::loadScene(int buildIndex) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= settings_.buildList.size()) {
        log::error("cannot load scene with build index " + std::to_string(buildIndex) + ": the build list has " +
                   std::to_string(settings_.buildList.size()) + " scenes");
        return;
    }
    const std::string requested = settings_.buildList[static_cast<std::size_t>(buildIndex)];
    pendingLoads_.push_back({requested, buildIndex});
    loadRequested.raise(requested);
}

Scene& Runtime::activeScene() {
    // Gives runtime-created objects a home before the first load; −1 marks a scene outside the
    // build list.
    if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
    return *scenes_.back();
}

void Runtime::keepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.transform().root().object();
    Scene* from = root.scene();
    if (!from || from == kept_.get()) return;
    // Ownership moves between the scenes without a teardown: the components stay in live_ and get
    // no hooks.
    if (auto owned = from->release(root)) kept_->adopt(std::move(owned));
}

Scene& Runtime::addScene(std::unique_ptr<Scene> scene) {
    Scene& s = *scene;
    scenes_.push_back(std::move(scene));
    for (auto& r : s.roots()) bringToLife(*r);
    return s;
}

SceneObject* Runtime::findObject(std::string_view path) const {
    // Newest scene first, so when two scenes share a name the most recently added one wins.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        if (SceneObject* o = (*it)->find(path)) return o;
    }
    return kept_->find(path);
}

namespace {

SceneObject* findNamedBelow(SceneObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (const auto& child : o.children()) {
        if (SceneObject* found = findNamedBelow(*child, name)) return found;
    }
    return nullptr;
}

SceneObject* findNamedIn(const Scene& scene, std::string_view name) {
    for (const auto& root : scene.roots()) {
        if (SceneObject* found = findNamedBelow(*root, name)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject* Runtime::findObjectNamed(std::string_view name) const {
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        if (SceneObject* o = findNamedIn(**it, name)) return o;
    }
    return findNamedIn(*kept_, name);
}

void Runtime::finishLoad(const Pending& load) {
    if (!source_) {
        log::error("cannot load scene \"" + load.name + "\": no scene source is set");
        return;
    }
    // Built while the old scenes still stand: when the build fails, the game stays where it was.
    std::unique_ptr<Scene> scene = source_->buildScene(load.name, load.buildIndex);
    if (!scene) {
        log::error("scene \"" + load.name + "\" was not loaded");
        return;
    }
    // Single mode: everything not kept goes first, with its destruction hooks.
    raiseLoadEvent(load.name, "scenesUnloading", [&] { scenesUnloading.raise(); });
    std::vector<std::unique_ptr<Scene>> old;
    // Taken out before the teardown, so findObject() called from a destruction hook no longer
    // finds anything in the departing scenes.
    old.swap(scenes_);
    for (auto& s : old) {
        for (auto& r : s->roots()) tearDown(*r);
    }
    // Every old scene has been torn down by now, and the old memory goes before the new objects
    // wake.
    old.clear();
    Scene& s = *scene;
    // Made the active scene before its objects wake, so parentless objects that their created()
    // hooks make land in it.
    scenes_.push_back(std::move(scene));
    for (auto& r : s.roots()) bringToLife(*r);
    raiseLoadEvent(load.name, "sceneLoaded", [&] { sceneLoaded.raise(s); });
}

template <class Raise>
void Runtime::raiseLoadEvent(const std::string& scene, const char* event, Raise raise) {
    // Handlers are game code: one that throws is logged like a failing hook, and the frame goes on.
    try {
        raise();
    } catch (const std::exception& e) {
        log::error(std::string(event) + " handler for scene \"" + scene + "\": " + e.what());
    } catch (...) {
        log::error(std::string(event) + " handler for scene \"" + scene + "\": unknown exception");
    }
}

// ---- objects ----

SceneObject& Runtime::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject& o = *obj;
    activeScene().adopt(std::move(obj));
    if (parent) o.transform().setParent(parent, false);
    bringToLife(o);
    return o;
}

SceneObject& Runtime::instantiate(const SceneObject& original, Transform* parent) {
    CloneMap map;
    return instantiateInto(original, parent, nullptr, map);
}

SceneObject& Runtime::instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    CloneMap map;
    return instantiateInto(original, parent, &position, map, &rotation);
}

SceneObject& Runtime::instantiateInto(const SceneObject& original, Transform* parent, const Vec3* worldPosition,
                                      CloneMap& map, const Quat* worldRotation) {
    std::unique_ptr<SceneObject> copy = cloneHierarchy(original, map);
    SceneObject& root = *copy;
    // A parent whose object is in no scene is ignored, and the copy becomes a root of the active
    // scene.
    if (parent && parent->object().scene()) {
        parent->object().scene()->adopt(std::move(copy));
        root.transform().setParent(parent, false);
    } else {
        activeScene().adopt(std::move(copy));
        // The copied local placement was relative to the original's parent, which a root lacks, so
        // the world pose is taken. For an original at local (1, 0, 0) under an unrotated, unscaled
        // parent at (10, 0, 0), the copy goes to (11, 0, 0).
        if (!worldPosition) {
            root.transform().setPosition(original.transform().position());
            root.transform().setRotation(original.transform().rotation());
        }
    }
    if (worldPosition) root.transform().setPosition(*worldPosition);
    if (worldRotation) root.transform().setRotation(*worldRotation);
    // Last, so that created() and enabled() already see the final parent and pose.
    bringToLife(root);
    return root;
}

void Runtime::destroy(SceneObject& object) {
    // Repeated calls cost nothing: the first one queued the object and its whole subtree.
    if (object.isDoomed()) return;
    // Each marked descendant is queued too: one moved out from under the object before the end
    // of the frame still leaves (one that stays goes with the object and is skipped then).
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->doomed_ = true;
        destroyQueue_.push_back(o->liveness());
        for (auto& c : o->children()) stack.push_back(c.get());
    }
}

void Runtime::destroy(Component& component) {
    if (component.isDoomed()) return;
    component.doomed_ = true;
    destroyQueue_.push_back(component.liveness());
}

// ---- coming to life and leaving ----

void Runtime::awaken(Component& c) {
    if (c.isDoomed()) return;  // marked for destruction: no more hooks, creation included
    // created() runs once, the first time the object is active, even for a component that is
    // itself disabled. The flag and the list slot are set before the hook, so a hook that toggles
    // its own component and comes back here does not run it again.
    if (!c.awake_) {
        c.awake_ = true;
        c.liveIndex_ = live_.size();
        live_.push_back(&c);
        liveHookless_.push_back(0);
        callHook(c, "created", [&] { c.created(); });
    }
    // Tested after created(), because that hook may have disabled or destroyed the component or
    // deactivated its object.
    if (c.enabled_ && !c.live_ && c.object_->activeInHierarchy() && !c.isDoomed()) {
        c.live_ = true;
        // Only live components wait for their start: inactive ones cost the start pass nothing.
        if (!c.started_ && !c.queuedForStart_) {
            c.queuedForStart_ = true;
            pendingStart_.push_back(&c);
        }
        callHook(c, "enabled", [&] { c.enabled(); });
    }
}

void Runtime::bringToLife(SceneObject& object) {
    // Must come first, as activationChanged() ignores dormant objects.
    object.setDormantRecursive(false);
    activationChanged(object);
}

void Runtime::activationChanged(SceneObject& object) {
    if (object.isDormant() || !object.scene() || shuttingDown_) return;
    // Depth first, file order; hooks may change the tree, so walk by handles.
    std::vector<Liveness> order;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o->liveness());
        // Pushed in reverse because the stack pops the last one first: A with children B and C is
        // visited as A, B, C.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    for (const Liveness& l : order) {
        auto* o = static_cast<SceneObject*>(l.get());
        if (!o) continue;
        std::vector<Liveness> comps;
        for (auto& c : o->components()) comps.push_back(c->liveness());
        for (const Liveness& cl : comps) {
            auto* c = static_cast<Component*>(cl.get());
            if (!c) continue;
            // Asked again for each component, since the hook of the one before may have switched
            // the object on or off.
            if (o->activeInHierarchy()) {
                awaken(*c);
            } else if (c->live_) {
                c->live_ = false;
                callHook(*c, "disabled", [&] { c->disabled(); });
            }
        }
    }
}

void Runtime::enabledChanged(Component& c) {
    // Nothing is lost by returning here: awaken() reads enabled_ when the object next becomes
    // active.
    if (!c.object_ || c.object_->isDormant() || !c.object_->scene() || shuttingDown_ || !c.object_->activeInHierarchy()) return;
    if (!c.enabled_ && c.live_) {
        c.live_ = false;
        callHook(c, "disabled", [&] { c.disabled(); });
    } else {
        awaken(c);
    }
}

void Runtime::forget(Component& c) {
    // The slot is checked for this very component, because an index that was never set or is out
    // of date could point at another's entry.
    if (c.liveIndex_ < live_.size() && live_[c.liveIndex_] == &c) {
        // Emptied rather than erased: erasing would shift later entries under a running pass and
        // make their liveIndex_ wrong. endOfFrame() closes the gap.
        live_[c.liveIndex_] = nullptr;
        ++liveHoles_;
    }
    if (c.queuedForStart_) {
        std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
        c.queuedForStart_ = false;
    }
    routines_.stopOwnedBy(c);
}

void Runtime::tearDown(Component& c) {
    // Hooks come in pairs: disabled() only for a component that was live, destroying() only for
    // one that had created(). Both flags are cleared, so a second teardown calls no hook.
    if (c.live_) {
        c.live_ = false;
        callHook(c, "disabled", [&] { c.disabled(); });
    }
    if (c.awake_) callHook(c, "destroying", [&] { c.destroying(); });
    c.awake_ = false;
    forget(c);
}

void Runtime::tearDown(SceneObject& object) {
    // Also marks objects that leave by a load or shutdown without destroy(), so a destroy() of
    // this object from its own hooks returns at once.
    object.doomed_ = true;
    std::vector<Liveness> comps;
    for (auto& c : object.components()) comps.push_back(c->liveness());
    for (const Liveness& l : comps) {
        if (auto* c = static_cast<Component*>(l.get())) tearDown(*c);
    }
    for (auto& child : object.children()) tearDown(*child);
    routines_.stopOwnedBy(object);
}

void Runtime::deleteObject(SceneObject& object) {
    // Expects tearDown() to have run, since no hook is called here. The owner is the parent's
    // child list or, for a root, the scene; dropping that entry frees the whole subtree.
    if (SceneObject* p = object.parent()) {
        auto& kids = p->children_;
        auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == &object; });
        if (it != kids.end()) kids.erase(it);
    } else if (Scene* s = object.scene()) {
        s->release(object);  // the returned owner deletes it here
    }
}

// ---- the frame ----

void Runtime::runStarts() {
    // Components that come to life during a start are queued again and start in the next round.
    while (!pendingStart_.empty()) {
        // Swapped out so that hooks can append to pendingStart_ without disturbing the loop below;
        // the two vectors trade places and reuse their storage.
        startBatch_.swap(pendingStart_);
        for (Component* c : startBatch_) {
            if (!c) continue;
            c->queuedForStart_ = false;
            // One that went dormant again is queued anew when it next goes live.
            if (c->started_ || !c->live_ || c->isDoomed()) continue;
            // Set before the call, so a started() that throws is logged once and not tried again.
            c->started_ = true;
            callHook(*c, "started", [&] { c->started(); });
        }
        startBatch_.clear();
    }
}

template <void (Component::*Hook)(), std::uint8_t skipBit>
void Runtime::runPass(const char* hook) {
    // Most of a crowd's components (bones, bodies, colliders, renderers) have no per-frame hook:
    // they are skipped by a byte beside the list, so the pass does not reach their memory.
    const std::size_t n = live_.size();
    // The count is fixed before the loop, so components that wake during the pass wait for the
    // next one. Access is by index because their arrival may reallocate the lists.
    for (std::size_t i = 0; i < n; ++i) {
        if (liveHookless_[i] & skipBit) continue;
        Component* c = live_[i];
        if (!c || !c->started_ || !c->live_ || c->isDoomed()) continue;
        Component::reachedBaseHook_ = false;
        callHook(*c, hook, [&] { (c->*Hook)(); });
        // One bit per hook: a component found without update() (2) and afterUpdate() (4) ends up
        // with 6, yet still gets physicsStep() because 6 & 1 is 0.
        if (Component::reachedBaseHook_) liveHookless_[i] |= skipBit;
    }
}

void Runtime::queuePointer(const PointerEvent& event) {
    PointerEvent admitted = event;
    // Down and up are tracked when an event is queued, not when it is delivered, so admission must
    // follow arrival order.
    if (pointers_.admit(admitted)) pointerQueue_.push_back(admitted);
}

void Runtime::liftAllPointers() {
    // These skip admit(), which would refuse them: liftAll() has already forgotten the pointers.
    for (const PointerEvent& up : pointers_.liftAll()) pointerQueue_.push_back(up);
}

void Runtime::frame(float realDelta) {
    time_.beginFrame(realDelta);

    physicsTime_ += time_.deltaTime();
    const double step = time_.fixedDeltaTime();
    int steps = 0;
    // With 0.05 s built up and a step of 0.02 s, two steps run and 0.01 s stays for later frames.
    // The small tolerance lets a sum that rounding left just short still count as a full step.
    while (physicsTime_ + 1e-9 >= step && steps < kMaxPhysicsStepsPerFrame) {
        physicsTime_ -= step;
        ++steps;
        time_.setInPhysicsStep(true);
        runStarts();
        runPass<&Component::physicsStep, kNoPhysicsStep>("physicsStep");
        for (FrameSystem* s : systems_) s->simulatePhysics(static_cast<float>(step));
        routines_.resumePhysicsWaits();
        time_.setInPhysicsStep(false);
    }
    // At the limit the backlog is dropped, or each slow frame would burden the next: of 3 s owed
    // at 0.02 s a step, 2 s are simulated and 1 s is lost.
    if (steps == kMaxPhysicsStepsPerFrame) physicsTime_ = 0.0;

    std::vector<PointerEvent> events;
    // Swapped out, so events queued by a callback during this phase wait for the next frame.
    events.swap(pointerQueue_);
    pointers_.newFrame();
    std::vector<TextInputEvent> texts;
    texts.swap(textQueue_);
    // UI callbacks run in here and may switch an input system on or off (adding or removing it):
    // the systems present at the start take part, as long as they are still registered.
    const std::vector<FrameSystem*> inputSystems = systems_;
    // Compares addresses only, so a system that was removed and has since been destroyed is not
    // touched.
    const auto registered = [&](FrameSystem* s) { return std::find(systems_.begin(), systems_.end(), s) != systems_.end(); };
    for (FrameSystem* s : inputSystems) {
        if (registered(s)) s->processInput(events);
    }
    for (const TextInputEvent& t : texts) {
        for (FrameSystem* s : inputSystems) {
            if (registered(s)) s->processText(t);
        }
    }

    // Needed even after the physics steps: a frame may have had none, and input callbacks may have
    // brought new components to life.
    runStarts();
    runPass<&Component::update, kNoUpdate>("update");
    routines_.resumeFrameWaits();
    runPass<&Component::afterUpdate, kNoAfterUpdate>("afterUpdate");
    // From here on the loops walk systems_ itself, so a system must not be added or removed from
    // inside these calls.
    for (FrameSystem* s : systems_) s->animate(time_.deltaTime());
    // Uses the time left over from the steps: 0.01 s of a 0.02 s step gives 0.5. It must precede
    // render(), which draws the prepared poses.
    drawnPoses_.prepare(physicsStepFraction());
    for (FrameSystem* s : systems_) s->render();
    for (FrameSystem* s : systems_) s->present();

    endOfFrame();
    time_.endFrame();
}

void Runtime::endOfFrame() {
    std::vector<Liveness> queue;
    // Swapped out, so whatever a destruction hook destroys is queued for the end of the next
    // frame.
    queue.swap(destroyQueue_);
    for (const Liveness& l : queue) {
        Tracked* t = l.get();
        // Already gone, for instance a component whose object came earlier in the queue.
        if (!t) continue;
        if (auto* o = dynamic_cast<SceneObject*>(t)) {
            tearDown(*o);
            deleteObject(*o);
        } else if (auto* c = dynamic_cast<Component*>(t)) {
            tearDown(*c);
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            // Erasing the owning entry deletes the component, so its teardown has to come first.
            if (it != list.end()) list.erase(it);
        }
    }
    if (liveHoles_ > 0) {
        // Only what moves is written: a frame's removals are mostly recent objects (bullets) at
        // the end of the list, and writing every component's index would touch all of them.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < live_.size(); ++i) {
            if (!live_[i]) continue;
            // Entries slide down in order, keeping the order of coming to life: [A, null, B]
            // becomes [A, B], and B's hook bits and liveIndex_ move from 2 to 1 with it.
            if (kept != i) {
                live_[kept] = live_[i];
                liveHookless_[kept] = liveHookless_[i];
                live_[kept]->liveIndex_ = kept;
            }
            ++kept;
        }
        live_.resize(kept);
        liveHookless_.resize(kept);
        liveHoles_ = 0;
    }

    std::vector<Pending> loads;
    // Loads asked for while these finish wait for the next frame. Several requests from one frame
    // all run in order, each replacing the scene before it. Gaps their teardown leaves in live_
    // stay until the next frame's end, and passes step over them.
    loads.swap(pendingLoads_);
    for (const Pending& p : loads) finishLoad(p);
}

float Runtime::physicsStepFraction() const {
    const double step = time_.fixedDeltaTime();
    // Written as a negation so that NaN is caught along with zero and negative steps.
    if (!(step > 0.0)) return 0.0f;
    // The tolerance in frame() can leave physicsTime_ slightly below zero, which is clamped to 0
    // here.
    return static_cast<float>(std::clamp(physicsTime_ / step, 0.0, 1.0));
}

void Runtime::removeSystem(FrameSystem& system) { std::erase(systems_, &system); }

}  // namespace engine
