/*
 * Implements sole ownership of a JNI global reference: moving empties the source, and release()
 * deletes the reference through the process's JVM, not through a bridge.
 */
#include "engine/java/JavaObject.h"

#include <utility>

#include "engine/java/JavaVm.h"

namespace engine {

JavaObject::~JavaObject() { release(); }

JavaObject::JavaObject(JavaObject&& other) noexcept
    : reference_(std::exchange(other.reference_, nullptr)),
      className_(std::move(other.className_)) {}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    // Moving an object onto itself must not release the reference it is about to keep.
    if (this != &other) {
        release();
        reference_ = std::exchange(other.reference_, nullptr);
        className_ = std::move(other.className_);
    }
    return *this;
}

JavaObject JavaObject::adopt(void* globalReference, std::string className) {
    JavaObject object;
    object.reference_ = globalReference;
    // Keeps the name empty whenever the reference is null.
    object.className_ = globalReference ? std::move(className) : std::string();
    return object;
}

void JavaObject::release() {
    if (!reference_) return;
    if (java::JavaVm* vm = java::JavaVm::running())
        if (JNIEnv* env = vm->env()) env->DeleteGlobalRef(static_cast<jobject>(reference_));
    reference_ = nullptr;
    className_.clear();
}

}  // namespace engine
