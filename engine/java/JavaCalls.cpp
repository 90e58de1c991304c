// The bridge's instance-method calls, one per result type.

#include "engine/java/JavaBridge.h"
#include "engine/java/JavaBridgeImpl.h"

namespace engine {

namespace {

/// The items of a Java array, through JNI's `read`.
template <class JniItem, class Array>
std::vector<JniItem> arrayItems(JNIEnv* env, Array array, void (JNIEnv::*read)(Array, jsize, jsize, JniItem*)) {
    // `array` must not be null, so the callers test it first. An empty Java array gives an empty
    // vector, and the region read then covers zero items.
    std::vector<JniItem> items(static_cast<std::size_t>(env->GetArrayLength(array)));
    (env->*read)(array, 0, static_cast<jsize>(items.size()), items.data());
    return items;
}

/// The JNI steps every instance call shares: the frame, the method and the arguments. `call`
/// makes the JNI call itself; `absent` is the answer without a Java side.
template <class Result, class Call>
Result callMethod(const JavaBridge::Impl& impl, const JavaObject& object, std::string_view method,
                  const JavaArguments& arguments, std::string_view result, Result absent, Call call) {
    // Built before any check because both the debug log and the error for an absent object need
    // it. At this point the signature is not known, so the label has only the class and method,
    // such as "a.b.C.run" or "<absent>.run".
    const std::string label = (object.present() ? object.className() : std::string("<absent>")) + "." +
                              std::string(method);
    // This test comes before the one for an absent object on purpose. Without a JVM the bridge
    // hands out empty objects, and calls on those must quietly give `absent` instead of throwing.
    if (!impl.vm) {
        impl.noJavaSide("Java call " + label);
        return absent;
    }
    // Here a JVM does run, so an empty object stands for a Java null or a JavaObject that was
    // never filled, and the call fails much as a null dereference would in Java.
    if (!object.present()) throw JavaError("Java call " + label + ": the object is absent (null)");
    JNIEnv* env = impl.env();
    java::LocalFrame frame(env);
    auto target = static_cast<jobject>(object.reference());
    // The lookup uses the object's actual class, which also finds inherited methods. The stored
    // class name serves for the messages.
    java::PreparedCall prepared =
        java::prepareCall(env, env->GetObjectClass(target), object.className(), method, arguments, result);
    const std::string what = "Java call " + prepared.description;
    // `call` must copy its result into plain C++ values, since the local references it received
    // end with `frame`. It may return a placeholder when Java threw, because the next step throws
    // and the placeholder never reaches the caller.
    Result answer = call(env, target, prepared);
    java::throwIfPending(env, what);
    return answer;
}

}  // namespace

void JavaBridge::callVoid(const JavaObject& object, std::string_view method, const JavaArguments& arguments) {
    // callMethod has to return some value, so a bool that nobody reads stands in for void.
    callMethod<bool>(*impl_, object, method, arguments, "V", false,
                     [](JNIEnv* env, jobject target, const java::PreparedCall& call) {
                         env->CallVoidMethodA(target, call.method, call.values.data());
                         return true;
                     });
}

bool JavaBridge::callBoolean(const JavaObject& object, std::string_view method, const JavaArguments& arguments) {
    return callMethod<bool>(*impl_, object, method, arguments, "Z", false,
                            [](JNIEnv* env, jobject target, const java::PreparedCall& call) {
                                return env->CallBooleanMethodA(target, call.method, call.values.data()) == JNI_TRUE;
                            });
}

std::int32_t JavaBridge::callInt(const JavaObject& object, std::string_view method, const JavaArguments& arguments) {
    // The 0 given without a Java side looks the same as a 0 returned by Java; present() tells the
    // two apart.
    return callMethod<std::int32_t>(*impl_, object, method, arguments, "I", 0,
                                    [](JNIEnv* env, jobject target, const java::PreparedCall& call) {
                                        return static_cast<std::int32_t>(
                                            env->CallIntMethodA(target, call.method, call.values.data()));
                                    });
}

std::optional<std::vector<std::int32_t>> JavaBridge::callIntArray(const JavaObject& object, std::string_view method,
                                                                  const JavaArguments& arguments) {
    using Answer = std::optional<std::vector<std::int32_t>>;
    return callMethod<Answer>(
        *impl_, object, method, arguments, "[I", std::nullopt,
        [](JNIEnv* env, jobject target, const java::PreparedCall& call) -> Answer {
            auto array = static_cast<jintArray>(env->CallObjectMethodA(target, call.method, call.values.data()));
            // With an exception pending, the array functions must not be called. Returning early
            // leaves the exception for callMethod, which throws it, so the caller sees an absent
            // result just for a real null or a missing Java side.
            if (env->ExceptionCheck() || !array) return std::nullopt;
            const std::vector<jint> items = arrayItems<jint>(env, array, &JNIEnv::GetIntArrayRegion);
            // An empty Java array ends up as a present, empty vector, distinct from std::nullopt.
            return std::vector<std::int32_t>(items.begin(), items.end());
        });
}

std::optional<std::vector<bool>> JavaBridge::callBooleanArray(const JavaObject& object, std::string_view method,
                                                              const JavaArguments& arguments) {
    using Answer = std::optional<std::vector<bool>>;
    return callMethod<Answer>(
        *impl_, object, method, arguments, "[Z", std::nullopt,
        [](JNIEnv* env, jobject target, const java::PreparedCall& call) -> Answer {
            auto array = static_cast<jbooleanArray>(env->CallObjectMethodA(target, call.method, call.values.data()));
            if (env->ExceptionCheck() || !array) return std::nullopt;
            const std::vector<jboolean> items = arrayItems<jboolean>(env, array, &JNIEnv::GetBooleanArrayRegion);
            std::vector<bool> answer;
            // jboolean is an unsigned byte, so each item is compared and stored as a bool: the
            // bytes 1, 0, 1 become true, false, true.
            for (jboolean item : items) answer.push_back(item == JNI_TRUE);
            return answer;
        });
}

std::optional<std::string> JavaBridge::callString(const JavaObject& object, std::string_view method,
                                                  const JavaArguments& arguments) {
    using Answer = std::optional<std::string>;
    return callMethod<Answer>(
        *impl_, object, method, arguments, "Ljava/lang/String;", std::nullopt,
        [](JNIEnv* env, jobject target, const java::PreparedCall& call) -> Answer {
            auto text = static_cast<jstring>(env->CallObjectMethodA(target, call.method, call.values.data()));
            // Same order as for arrays: a Java exception is left pending for callMethod, and a
            // null string becomes an absent answer.
            if (env->ExceptionCheck() || !text) return std::nullopt;
            const char* chars = env->GetStringUTFChars(text, nullptr);
            if (!chars) return std::nullopt;
            // The text is copied before the release below, after which `chars` is no longer valid.
            // An empty Java string gives a present, empty answer.
            std::string answer = chars;
            env->ReleaseStringUTFChars(text, chars);
            return answer;
        });
}

}  // namespace engine
