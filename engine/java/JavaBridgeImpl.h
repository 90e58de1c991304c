#pragma once
// The bridge's hidden state and the JNI steps its calls share.

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "engine/java/JavaVm.h"

namespace engine {

struct JavaBridge::Impl {
    java::JavaVm* vm = nullptr;  ///< the process's JVM, or null when no Java side exists
    std::string playerClass;     ///< holds the static field currentActivity
    std::string activityClass;   ///< that field's declared class

    /// The environment for a call, or a JavaError when the thread cannot be attached.
    JNIEnv* env() const;
    /// Logs at debug level that `what` found no Java side.
    void noJavaSide(std::string_view what) const;
};

namespace java {

/// Pushes a local reference frame for one call and pops it, releasing the call's local
/// references, when the call returns or throws.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env);
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;  ///< the environment the frame was pushed on
};

/// When a Java exception is pending: clears it and throws JavaError("<what>: <its toString()>").
void throwIfPending(JNIEnv* env, const std::string& what);
/// "a/b/C" for "a.b.C".
std::string slashed(std::string_view className);
/// The Java name of `object`'s class ("a.b.C").
std::string classNameOf(JNIEnv* env, jobject object);
/// The class named `className` ("a.b.C"), or a JavaError naming `what`.
jclass findClass(JNIEnv* env, std::string_view className, const std::string& what);

/// A method found for a call and its arguments converted, arrays made in the current frame.
struct PreparedCall {
    jmethodID method = nullptr;  ///< the method or constructor
    std::string description;     ///< "a.b.C.name(JI)V", for messages
    std::vector<jvalue> values;  ///< the arguments, in order
};
/// Finds `method` ("<init>" for a constructor) of `type` (named `className`) taking
/// `arguments` and returning `result` (a JNI type descriptor), or throws JavaError.
PreparedCall prepareCall(JNIEnv* env, jclass type, std::string_view className, std::string_view method,
                         const JavaArguments& arguments, std::string_view result);

}  // namespace java

}  // namespace engine
