/*
 * Passes a component's flag changes, removal and routines on to the current Runtime, and builds
 * the name used for it in logs.
 */
#include "engine/scene/Component.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Runtime.h"

namespace engine {

thread_local bool Component::reachedBaseHook_ = false;

void Component::physicsStep() { reachedBaseHook_ = true; }
void Component::update() { reachedBaseHook_ = true; }
void Component::afterUpdate() { reachedBaseHook_ = true; }

Component::~Component() {
    if (awake_) {
        if (Runtime* rt = Runtime::currentOrNull()) rt->forget(*this);
    }
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Unattached, as in cloning, where the flag is set before attach(): only the flag is kept.
    if (!object_) return;
    if (Runtime* rt = Runtime::currentOrNull()) rt->enabledChanged(*this);
}

RoutineHandle Component::start(Routine routine) { return Runtime::current().routines().start(std::move(routine), *this); }

RoutineHandle Component::startOnObject(Routine routine) {
    return Runtime::current().routines().start(std::move(routine), *object_);
}

std::string Component::displayName() const {
    const auto* type = ComponentRegistry::instance().component(*this);
    // An unregistered type still gets a readable name, which cloning needs to report the component
    // it could not copy.
    const std::string typeName = type ? type->name : typeNameOf(*this);
    return (object_ ? object_->path() : std::string("(detached)")) + " (" + typeName + ")";
}

}  // namespace engine
