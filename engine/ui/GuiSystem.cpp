#include "engine/ui/GuiSystem.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Gui.h"

namespace engine {

GuiSystem::GuiSystem(Runtime& runtime) : runtime_(runtime) {
    runtime_.addSystem(*this);
    followRenderSystem();
}

GuiSystem::~GuiSystem() {
    if (layerOf_ && RenderSystem::current() == layerOf_) layerOf_->removeScreenLayer(*this);
    if (Runtime::currentOrNull() == &runtime_) runtime_.removeSystem(*this);
}

void GuiSystem::processInput(const std::vector<PointerEvent>& events) {
    input_.feed(events);
    ++inputFrames_;
}

void GuiSystem::render() {
    followRenderSystem();
    runPassOnce();
}

void GuiSystem::drawScreen(Batch2D& batch) {
    runPassOnce();
    batch.append(batch_);
}

void GuiSystem::followRenderSystem() {
    // Adding is idempotent, and a new render system may sit at a gone one's address, so the
    // layer is offered every time rather than only when the address changes.
    layerOf_ = RenderSystem::current();
    if (layerOf_) layerOf_->addScreenLayer(*this);
}

void GuiSystem::collect(const SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) order_.push_back(c->liveness());
    for (const auto& child : object.children()) collect(*child);
}

void GuiSystem::runPassOnce() {
    if (passedAt_ == inputFrames_) return;
    passedAt_ = inputFrames_;

    batch_.clear();
    // Handles first: a drawGui() may add or destroy objects.
    order_.clear();
    for (const auto& scene : runtime_.scenes()) {
        for (const auto& root : scene->roots()) collect(*root);
    }
    for (const auto& root : runtime_.keptScene().roots()) collect(*root);

    Gui::Pass pass(batch_, input_);
    for (const Liveness& l : order_) {
        auto* c = static_cast<Component*>(l.get());
        if (!c || !c->hasStarted() || !c->isActiveAndEnabled() || c->isDoomed() || c->object().isDormant()) continue;
        runtime_.callHook(*c, "drawGui", [&] { c->drawGui(); });
    }
}

}  // namespace engine
