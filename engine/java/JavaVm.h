#pragma once
// The process's Java virtual machine, inside the Java module only (it names JNI types).
//
// Lifetime: a process can hold one JVM, and a JVM cannot be made again once destroyed, so the
// first open() that finds a libjvm starts it and it is kept until the process ends. Later
// open() calls that find a libjvm get that same JVM, with the class path it was started with.

#include <jni.h>

#include <string>
#include <vector>

namespace engine::java {

class JavaVm {
public:
    /// The running JVM, started from the first of `libraries` (paths of libjvm.so) that loads,
    /// with `classPath`; null with `failure` set when none loads or the JVM does not start.
    static JavaVm* open(const std::vector<std::string>& libraries, const std::string& classPath,
                        std::string& failure);
    /// The JVM started by open(), or null.
    static JavaVm* running();

    /// The calling thread's JNI environment, attaching the thread when it is not yet attached.
    /// This is the one place the environment comes from: on Android it would be the
    /// activity's.
    JNIEnv* env();

private:
    explicit JavaVm(JavaVM* vm) : vm_(vm) {}

    JavaVM* vm_;  ///< the JVM; never destroyed
};

}  // namespace engine::java
