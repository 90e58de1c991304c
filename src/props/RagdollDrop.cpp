#include "src/props/RagdollDrop.h"

#include <algorithm>

#include "src/shared/Require.h"

namespace Tarvex::Runtime::DebugSystem {
namespace {

constexpr float kHeadHeight = 1.6f;  ///< metres above the root where a bone gets the whole push

}  // namespace

void RagdollDrop::started() {
    (void)Tarvex::require(animator.get(), "field \"animator\"");
    (void)Tarvex::require(ragdoll.get(), "field \"ragdoll\"");
    start(dropLater());
}

engine::Routine RagdollDrop::dropLater() {
    co_await engine::waitSeconds(delay);
    if (engine::Animator* a = animator.get()) a->setEnabled(false);
    engine::Ragdoll* r = ragdoll.get();
    if (!r) co_return;  // the model went with its scene
    r->goLimp();
    const float floor = r->transform().position().y;
    for (const auto& bone : r->bones()) {
        engine::Rigidbody* body = bone.get();
        if (!body) continue;
        const float share = std::clamp((body->transform().position().y - floor) / kHeadHeight, 0.0f, 1.2f);
        body->addForce(push * share, engine::ForceMode::VelocityChange);
    }
}

}  // namespace Tarvex::Runtime::DebugSystem
