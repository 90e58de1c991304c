#pragma once
// Calls into Java through JNI. On the desktop the bridge starts an embedded JVM when a libjvm.so
// is found (the process keeps one JVM for good, see JavaVm.h); otherwise it logs once that no
// Java side exists and every call does nothing and answers false, 0, absent or an empty object.
//
// Calls are synchronous, on the calling thread (the game calls from the main thread). Each call
// releases every local reference it made before returning. A failed call throws JavaError with
// the Java exception's text; the exception is cleared first.
//
// Methods are found by name and by the argument types (see JavaArgument.h) with the result type
// of the call: an object argument is declared as its own class, or else the nearest of its
// superclasses that has a matching method; a null object as java.lang.Object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JavaArgument.h"
#include "engine/java/JavaError.h"
#include "engine/java/JavaObject.h"

namespace engine {

/// Where the bridge looks for the JVM.
struct JavaBridgeOptions {
    /// A JDK or JRE folder with lib/server/libjvm.so; empty: $JAVA_HOME, then
    /// /usr/lib/jvm/default-java, then /usr/lib/jvm/java-17-openjdk-amd64.
    std::string javaHome;
    /// The JVM's class path (folders or jars, ':' between), where the game's classes are.
    std::string classPath;
    /// The app's player (activity) class, whose static field `currentActivity` holds the
    /// running activity (see currentActivity()).
    std::string playerClass = "com.tarvex.engine.TarvexActivity";
    /// The class that field is declared as.
    std::string activityClass = "android.app.Activity";
};

class JavaBridge {
public:
    explicit JavaBridge(const JavaBridgeOptions& options = {});
    ~JavaBridge();
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    /// True when a JVM runs behind this bridge.
    bool present() const;

    /// The bridge the game's Java calls go through; null when the app made none (then no Java
    /// side exists). The app sets it; the bridge must outlive its time as current.
    static JavaBridge* current();
    static void setCurrent(JavaBridge* bridge);

    /// The running activity: the static field `currentActivity` of the options' player class;
    /// empty when it holds null (or without a Java side). Throws JavaError when the class or the
    /// field is missing.
    JavaObject currentActivity();

    /// The object in static field `field` (declared of class `fieldClass`, e.g.
    /// "android.app.Activity") of class `className`; empty when the field holds null.
    JavaObject staticObjectField(std::string_view className, std::string_view field,
                                 std::string_view fieldClass);
    /// A new object of class `className` ("a.b.C") made by its constructor taking `arguments`.
    JavaObject construct(std::string_view className, const JavaArguments& arguments = {});

    // Instance method `method` of `object` with `arguments`, by result type. A null array
    // result is absent, unlike an empty one. Calling on an empty object throws JavaError.
    void callVoid(const JavaObject& object, std::string_view method, const JavaArguments& arguments = {});
    bool callBoolean(const JavaObject& object, std::string_view method, const JavaArguments& arguments = {});
    std::int32_t callInt(const JavaObject& object, std::string_view method, const JavaArguments& arguments = {});
    std::optional<std::vector<std::int32_t>> callIntArray(const JavaObject& object, std::string_view method,
                                                          const JavaArguments& arguments = {});
    std::optional<std::vector<bool>> callBooleanArray(const JavaObject& object, std::string_view method,
                                                      const JavaArguments& arguments = {});
    /// A java.lang.String result as UTF-8; absent for null.
    std::optional<std::string> callString(const JavaObject& object, std::string_view method,
                                          const JavaArguments& arguments = {});

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
