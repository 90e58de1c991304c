/*
 * Builds the bridge on the process's JVM and does the Java work that starts from a class name:
 * reading a static object field and constructing an object. The constructor passes candidate
 * libjvm paths to JavaVm::open and keeps the pointer it gets; null there means "no Java side" to
 * the later calls. Both operations test that pointer, take the thread's environment, open a local
 * frame, resolve the class and turn a pending Java exception into a JavaError. The object they
 * return is held by a global reference, so it outlives the frame.
 */
#include "engine/java/JavaBridge.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/java/JavaBridgeImpl.h"

namespace engine {

namespace {

std::vector<std::string> libjvmCandidates(const std::string& javaHome) {
    std::vector<std::string> homes;
    // An explicit home is the sole candidate: "/opt/jdk" gives just
    // "/opt/jdk/lib/server/libjvm.so", with no fallback to the defaults.
    if (!javaHome.empty()) {
        homes.push_back(javaHome);
    } else {
        if (const char* fromEnvironment = std::getenv("JAVA_HOME"); fromEnvironment && *fromEnvironment)
            homes.emplace_back(fromEnvironment);
        homes.emplace_back("/usr/lib/jvm/default-java");
        homes.emplace_back("/usr/lib/jvm/java-17-openjdk-amd64");
    }
    std::vector<std::string> libraries;
    for (const std::string& home : homes) libraries.push_back(home + "/lib/server/libjvm.so");
    return libraries;
}

}  // namespace

JNIEnv* JavaBridge::Impl::env() const {
    JNIEnv* env = vm->env();
    if (!env) throw JavaError("Java bridge: this thread could not be attached to the JVM");
    return env;
}

void JavaBridge::Impl::noJavaSide(std::string_view what) const {
    log::debug("Java bridge: no Java side for " + std::string(what) + "; nothing called");
}

namespace {
JavaBridge* currentBridge = nullptr;  ///< the app's bridge, or null
}  // namespace

JavaBridge* JavaBridge::current() { return currentBridge; }
void JavaBridge::setCurrent(JavaBridge* bridge) { currentBridge = bridge; }

JavaBridge::JavaBridge(const JavaBridgeOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->playerClass = options.playerClass;
    impl_->activityClass = options.activityClass;
    std::string failure;
    impl_->vm = java::JavaVm::open(libjvmCandidates(options.javaHome), options.classPath, failure);
    if (!impl_->vm)
        log::info("Java bridge: no Java side exists (" + failure +
                  "); Java calls do nothing and answer false or absent");
}

JavaBridge::~JavaBridge() {
    // Another bridge may have become current since, and destroying this one must leave that one in
    // place.
    if (currentBridge == this) currentBridge = nullptr;
}

bool JavaBridge::present() const { return impl_->vm != nullptr; }

JavaObject JavaBridge::staticObjectField(std::string_view className, std::string_view field,
                                         std::string_view fieldClass) {
    const std::string what = "Java static field " + std::string(className) + "." + std::string(field);
    if (!impl_->vm) {
        impl_->noJavaSide(what);
        return {};
    }
    JNIEnv* env = impl_->env();
    java::LocalFrame frame(env);
    jclass type = java::findClass(env, className, what);
    const std::string descriptor = "L" + java::slashed(fieldClass) + ";";
    jfieldID id = env->GetStaticFieldID(type, std::string(field).c_str(), descriptor.c_str());
    // A missing field leaves a null id and a pending exception, so this has to throw before the id
    // is used.
    java::throwIfPending(env, what);
    jobject value = env->GetStaticObjectField(type, id);
    java::throwIfPending(env, what);
    if (!value) return {};
    // The recorded name is the object's runtime class, which can be a subclass of `fieldClass`.
    // Later calls use it in their messages.
    return JavaObject::adopt(env->NewGlobalRef(value), java::classNameOf(env, value));
}

JavaObject JavaBridge::currentActivity() {
    return staticObjectField(impl_->playerClass, "currentActivity", impl_->activityClass);
}

JavaObject JavaBridge::construct(std::string_view className, const JavaArguments& arguments) {
    const std::string what = "Java constructor of " + std::string(className);
    if (!impl_->vm) {
        impl_->noJavaSide(what);
        return {};
    }
    JNIEnv* env = impl_->env();
    java::LocalFrame frame(env);
    jclass type = java::findClass(env, className, what);
    // JNI looks a constructor up as a method named "<init>" that returns void, hence the "V".
    java::PreparedCall call = java::prepareCall(env, type, className, "<init>", arguments, "V");
    jobject object = env->NewObjectA(type, call.method, call.values.data());
    // Has to come before NewGlobalRef: when the constructor threw, `object` is null and the
    // exception is still pending.
    java::throwIfPending(env, call.description);
    return JavaObject::adopt(env->NewGlobalRef(object), std::string(className));
}

}  // namespace engine
