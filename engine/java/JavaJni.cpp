/*
 * Holds the JNI steps that the bridge's calls are built from: local frames, exception translation,
 * class lookup and argument conversion. For a call, prepareCall first asks which parameter types
 * each argument could be declared as, then tries the combinations until GetMethodID accepts one,
 * and last converts the arguments to jvalues. The arrays it makes are local references, so a
 * LocalFrame must be open and must last until the Java call is done. Errors leave as JavaError
 * with the Java exception already cleared.
 */
#include <algorithm>

#include "engine/java/JavaBridgeImpl.h"

namespace engine::java {

namespace {

/// Class.getName() of `type`.
std::string nameOfClass(JNIEnv* env, jclass type) {
    jclass classClass = env->GetObjectClass(type);
    jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    auto name = static_cast<jstring>(env->CallObjectMethod(type, getName));
    // The name is used for descriptors and messages, so a failure here gives "?" and clears the
    // exception instead of throwing.
    if (env->ExceptionCheck() || !name) {
        env->ExceptionClear();
        return "?";
    }
    const char* chars = env->GetStringUTFChars(name, nullptr);
    std::string result = chars ? chars : "?";
    if (chars) env->ReleaseStringUTFChars(name, chars);
    return result;
}

/// The JNI descriptor of a class: "[I" stays, "a.b.C" becomes "La/b/C;".
std::string descriptorOf(const std::string& javaName) {
    // An array's getName() is already in descriptor form apart from the dots:
    // "[Ljava.lang.String;" becomes "[Ljava/lang/String;", with no further "L" or ";" around it.
    if (!javaName.empty() && javaName.front() == '[') return slashed(javaName);
    return "L" + slashed(javaName) + ";";
}

/// The descriptors an argument may be declared as, most specific first.
std::vector<std::string> declarations(JNIEnv* env, const JavaArgument& argument) {
    struct Visitor {
        JNIEnv* env;
        std::vector<std::string> operator()(std::int64_t) const { return {"J"}; }
        std::vector<std::string> operator()(std::int32_t) const { return {"I"}; }
        std::vector<std::string> operator()(bool) const { return {"Z"}; }
        std::vector<std::string> operator()(const std::vector<std::int64_t>&) const { return {"[J"}; }
        std::vector<std::string> operator()(const std::vector<std::int32_t>&) const { return {"[I"}; }
        std::vector<std::string> operator()(const JavaObject* object) const {
            // A null pointer and an empty JavaObject are treated alike. Neither has a class to
            // start from, so Object is the one declaration tried.
            if (!object || !object->present()) return {"Ljava/lang/Object;"};
            std::vector<std::string> chain;
            // Climbs from the object's own class to java.lang.Object, whose superclass is null and
            // ends the loop. A plain a.B that extends Object gives "La/B;", then
            // "Ljava/lang/Object;".
            for (jclass type = env->GetObjectClass(static_cast<jobject>(object->reference())); type;
                 type = env->GetSuperclass(type))
                chain.push_back(descriptorOf(nameOfClass(env, type)));
            return chain;
        }
    };
    return std::visit(Visitor{env}, argument);
}

/// A Java array (made in the current frame) holding `items`, through JNI's `make` and `fill`.
template <class JniItem, class Item, class Array>
Array newArray(JNIEnv* env, const std::vector<Item>& items, Array (JNIEnv::*make)(jsize),
               void (JNIEnv::*fill)(Array, jsize, jsize, const JniItem*), const std::string& what) {
    Array array = (env->*make)(static_cast<jsize>(items.size()));
    // If the array could not be made, `array` is null and must not reach `fill`.
    throwIfPending(env, what);
    // Copies into the JNI item type, because `fill` needs a pointer to exactly that type and jlong
    // need not be the same type as std::int64_t.
    const std::vector<JniItem> converted(items.begin(), items.end());
    (env->*fill)(array, 0, static_cast<jsize>(converted.size()), converted.data());
    return array;
}

// Sets the one jvalue member that matches the argument's alternative. It has to agree with the
// descriptors from declarations(), since JNI reads the member that the method's signature names.
jvalue valueOf(JNIEnv* env, const JavaArgument& argument, const std::string& what) {
    jvalue value{};
    if (auto* v = std::get_if<std::int64_t>(&argument)) {
        value.j = *v;
    } else if (auto* v = std::get_if<std::int32_t>(&argument)) {
        value.i = *v;
    } else if (auto* v = std::get_if<bool>(&argument)) {
        value.z = *v ? JNI_TRUE : JNI_FALSE;
    } else if (auto* v = std::get_if<std::vector<std::int64_t>>(&argument)) {
        value.l = newArray<jlong>(env, *v, &JNIEnv::NewLongArray, &JNIEnv::SetLongArrayRegion, what);
    } else if (auto* v = std::get_if<std::vector<std::int32_t>>(&argument)) {
        value.l = newArray<jint>(env, *v, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion, what);
    } else if (auto* v = std::get_if<const JavaObject*>(&argument)) {
        // An empty JavaObject has a null reference, so it passes Java's null just like a null
        // pointer does.
        value.l = *v ? static_cast<jobject>((*v)->reference()) : nullptr;
    }
    return value;
}

}  // namespace

LocalFrame::LocalFrame(JNIEnv* env) : env_(env) {
    if (env_->PushLocalFrame(32) != 0) {
        // No frame was pushed, and the destructor does not run for a throwing constructor.
        env_->ExceptionClear();
        throw JavaError("Java bridge: out of local references");
    }
}

void throwIfPending(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return;
    // The throwable is fetched before the clear, which would otherwise lose it, and the clear
    // comes before the lookups below, which may not run with an exception pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "unknown Java exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (thrown && toString) {
        auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && description) {
            const char* chars = env->GetStringUTFChars(description, nullptr);
            if (chars) {
                text = chars;
                env->ReleaseStringUTFChars(description, chars);
            }
        }
    }
    // toString() or the lookups may have thrown in their turn. That exception is dropped too, and
    // `text` keeps its default.
    env->ExceptionClear();
    throw JavaError(what + ": " + text);
}

std::string slashed(std::string_view className) {
    std::string result(className);
    std::replace(result.begin(), result.end(), '.', '/');
    return result;
}

std::string classNameOf(JNIEnv* env, jobject object) { return nameOfClass(env, env->GetObjectClass(object)); }

jclass findClass(JNIEnv* env, std::string_view className, const std::string& what) {
    jclass type = env->FindClass(slashed(className).c_str());
    throwIfPending(env, what);
    return type;
}

PreparedCall prepareCall(JNIEnv* env, jclass type, std::string_view className, std::string_view method,
                         const JavaArguments& arguments, std::string_view result) {
    // One list of possible descriptors for each argument. A long and an a.B object give {"J"} and
    // {"La/B;", "Ljava/lang/Object;"}.
    std::vector<std::vector<std::string>> choices;
    for (const JavaArgument& argument : arguments) choices.push_back(declarations(env, argument));
    auto signatureAt = [&](const std::vector<std::size_t>& picks) {
        std::string signature = "(";
        for (std::size_t i = 0; i < choices.size(); ++i) signature += choices[i][picks[i]];
        return signature + ")" + std::string(result);
    };
    PreparedCall call;
    // One index into each list of `choices`. All zeros picks each argument's most specific type.
    std::vector<std::size_t> picks(choices.size(), 0);
    // Kept for the failure message, which names the most specific signature and not the last one
    // tried.
    const std::string firstSignature = signatureAt(picks);
    call.description = std::string(className) + "." + std::string(method) + firstSignature;
    const std::string name(method);
    // Tries every declaration of the object arguments, the last argument's changing fastest.
    for (;;) {
        std::string signature = signatureAt(picks);
        call.method = env->GetMethodID(type, name.c_str(), signature.c_str());
        if (call.method) {
            call.description = std::string(className) + "." + name + signature;
            break;
        }
        env->ExceptionClear();  // NoSuchMethodError: try the next declaration
        // Counts up like an odometer: lists that are at their last entry go back to 0, and the one
        // before them advances. With list sizes 1 and 2, picks go from 0,0 to 0,1; after that both
        // wrap, i reaches 0 and the search fails. Without arguments i starts at 0, so a single try
        // decides.
        std::size_t i = picks.size();
        while (i > 0 && picks[i - 1] + 1 == choices[i - 1].size()) picks[--i] = 0;
        if (i == 0)
            throw JavaError(call.description + ": java.lang.NoSuchMethodError: " + std::string(className) +
                            " has no method " + name + firstSignature);
        ++picks[i - 1];
    }
    // Converted after the lookup succeeded, so no Java arrays are made for a method that does not
    // exist.
    for (const JavaArgument& argument : arguments) call.values.push_back(valueOf(env, argument, call.description));
    return call;
}

}  // namespace engine::java
