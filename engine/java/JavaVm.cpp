/*
 * Starts the JVM from a libjvm loaded at run time and hands out JNI environments for it. The JVM
 * and its class path are process-wide state behind one mutex, which open() holds from its first
 * check to its last store, so two threads cannot both start a JVM. The first successful open()
 * fills that state, and later ones compare against it. Failures come back as null plus a text
 * listing what was tried.
 */
#include "engine/java/JavaVm.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::java {

namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);

std::mutex& vmMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the pointer so that open() can assign it. Callers hold vmMutex() while
// they use it.
JavaVm*& runningVm() {
    static JavaVm* vm = nullptr;
    return vm;
}

std::string& runningClassPath() {
    static std::string classPath;
    return classPath;
}

}  // namespace

JavaVm* JavaVm::open(const std::vector<std::string>& libraries, const std::string& classPath,
                     std::string& failure) {
    std::lock_guard lock(vmMutex());
    std::string tried;
    if (JavaVm* vm = runningVm()) {
        // Only a check that a libjvm is there: loading a second one beside the running JVM's
        // could clash with it.
        for (const std::string& path : libraries) {
            // A caller whose paths name no file gets null even though a JVM runs, the same answer
            // it would get as the first caller.
            if (std::filesystem::is_regular_file(path)) {
                if (classPath != runningClassPath())
                    log::warning("Java bridge: the JVM is already running with class path '" +
                                 runningClassPath() + "'; class path '" + classPath + "' is not used");
                return vm;
            }
            tried += (tried.empty() ? "" : ", ") + path;
        }
        failure = "no libjvm.so found (tried " + (tried.empty() ? "nothing" : tried) + ")";
        return nullptr;
    }
    void* library = nullptr;
    for (const std::string& path : libraries) {
        // Kept loaded for the process: the JVM never unloads.
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        // RTLD_NOW resolves symbols at load time, so a library with unmet dependencies fails here
        // and the next path gets its turn.
        if (library) break;
        tried += (tried.empty() ? "" : ", ") + path;
    }
    if (!library) {
        failure = "no libjvm.so could be loaded (tried " + (tried.empty() ? "nothing" : tried) + ")";
        return nullptr;
    }
    auto create = reinterpret_cast<CreateJavaVm>(dlsym(library, "JNI_CreateJavaVM"));
    if (!create) {
        failure = "the loaded libjvm.so has no JNI_CreateJavaVM";
        return nullptr;
    }
    std::string classPathOption = "-Djava.class.path=" + classPath;
    // -Xrs leaves SIGINT, SIGTERM and SIGQUIT to the game.
    JavaVMOption options[] = {{classPathOption.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof(options) / sizeof(options[0]);
    args.options = options;
    // An option the JVM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
    // Nothing has been stored yet, so running() keeps answering null after a failed start.
    if (result != JNI_OK) {
        failure = "JNI_CreateJavaVM failed with code " + std::to_string(result);
        return nullptr;
    }
    runningVm() = new JavaVm(vm);  // kept for the process, as the JVM is
    runningClassPath() = classPath;
    return runningVm();
}

JavaVm* JavaVm::running() {
    std::lock_guard lock(vmMutex());
    return runningVm();
}

JNIEnv* JavaVm::env() {
    JNIEnv* env = nullptr;
    // Covers threads that are attached already, including the one that created the JVM.
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK) return env;
    // A thread attached here stays attached until it ends.
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

}  // namespace engine::java
