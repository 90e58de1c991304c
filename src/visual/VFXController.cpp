/*
 * Serves effect requests from a list of reusable instances and grows it on demand. A request takes
 * the first idle match or instantiates a template, then playAt() marks it in use and starts a
 * routine that waits out its duration. The routine ends in vfxReset(), which clears the in-use
 * flag and makes the effect available again. The current gradient is shared by all requests and is
 * applied before an effect plays.
 */
#include "src/visual/VFXController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

namespace Orbin::Visual {
namespace {

/// Where effects wait while they are back in the pool.
constexpr engine::Vec3 kParkedPosition{0.0f, 0.0f, 10.0f};

}  // namespace

void VFXController::started() {
    // Set before the holder check, so effects created later have a tint even when the pool starts
    // empty.
    currentGradient = DefaultGradient;
    vfxPull.clear();
    if (!VFXPullHolder) {
        engine::log::error(displayName() + ": field \"VFXPullHolder\" is not set; the pool starts empty");
        return;
    }
    std::vector<VFX*> found;
    VFXPullHolder->object().getComponentsInChildren(found);
    for (VFX* vfx : found) {
        vfxPull.emplace_back(vfx);
        vfx->object().setActive(false);
    }
}

void VFXController::SetVFX(const engine::Vec3& _position, VFXtypes::VFXTypes type) {
    for (const engine::Ref<VFX>& entry : vfxPull) {
        VFX* vfx = entry.get();
        if (!vfx) continue;  // destroyed while pooled
        vfx->SetGradient(currentGradient);
        // With a busy hair, a spray and an idle hair in that order, a hair request tints all three
        // and plays the third.
        if (vfx->type == type && !vfx->inUse) {
            playAt(*vfx, _position);
            return;
        }
    }
    // Runs only after the walk has ended, because createVFXPool() appends to vfxPull and that
    // could invalidate the loop's iterators.
    if (VFX* made = createVFXPool(type)) {
        made->SetGradient(currentGradient);
        playAt(*made, _position);
    }
}

void VFXController::playAt(VFX& vfx, const engine::Vec3& position) {
    // Moved before activation, so the effect does not become active at its parked position.
    vfx.transform().setPosition(position);
    vfx.object().setActive(true);
    vfx.inUse = true;
    vfx.play();
    start(returnAfterDuration(engine::Ref<VFX>(vfx)));
}

engine::Routine VFXController::returnAfterDuration(engine::Ref<VFX> vfx) {
    // The duration is read once when the wait is set up, so changing it later does not affect this
    // run.
    co_await engine::waitSeconds(vfx->duration);
    // The effect may be destroyed during the wait, so the reference is looked up again before use.
    if (VFX* v = vfx.get()) vfxReset(*v);
}

void VFXController::SetColor(const engine::Gradient& gradient) {
    currentGradient = gradient;
    for (const engine::Ref<VFX>& entry : vfxPull) {
        if (VFX* vfx = entry.get()) vfx->SetGradient(currentGradient);
    }
}

void VFXController::SetColor(const engine::Color& color) {
    engine::Gradient solid;
    // A single key in each list leaves nothing to blend towards, which makes the gradient uniform.
    solid.colorKeys.push_back(engine::GradientColorKey{color, 0.0f});
    solid.alphaKeys.push_back(engine::GradientAlphaKey{1.0f, 0.0f});
    SetColor(solid);
}

VFX* VFXController::createVFXPool(VFXtypes::VFXTypes type) {
    for (const std::shared_ptr<engine::Template>& tpl : VFXs) {
        const engine::SceneObject* prototype = tpl ? tpl->root() : nullptr;
        const VFX* model = prototype ? prototype->getComponent<VFX>() : nullptr;
        // Empty templates and roots without a VFX are passed over, and the first template of the
        // kind wins.
        if (!model || model->type != type) continue;
        if (!VFXPullHolder) {
            engine::log::error(displayName() + ": field \"VFXPullHolder\" is not set; no " + VFXtypes::name(type) +
                               " effect can be added to the pool");
            return nullptr;
        }
        engine::SceneObject& copy = engine::Runtime::current().instantiate(*prototype, VFXPullHolder.get());
        // The copy stays inactive until playAt() places and activates it.
        copy.setActive(false);
        VFX* vfx = copy.getComponent<VFX>();
        vfxPull.emplace_back(vfx);
        return vfx;
    }
    engine::log::error("VFX Controller doesn`t hold prefab of type: " + VFXtypes::name(type));
    return nullptr;
}

void VFXController::vfxReset(VFX& vfx) {
    vfx.transform().setPosition(kParkedPosition);
    vfx.ResetVFX();
}

}  // namespace Orbin::Visual
