#pragma once
// A Java object the engine holds on to: a global reference, released when this is destroyed or
// assigned over. Empty when no object was made (no Java side, or a Java null). Move-only.
//
// Lifetime: the JVM lives for the whole process, so a JavaObject may outlive the bridge that
// made it.

#include <string>

namespace engine {

class JavaObject {
public:
    JavaObject() = default;
    ~JavaObject();
    JavaObject(JavaObject&& other) noexcept;
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    /// True when this holds an object.
    bool present() const { return reference_ != nullptr; }
    /// Java name of the object's class ("a.b.C"), or empty when absent.
    const std::string& className() const { return className_; }

    /// Takes over a global reference made by the bridge (a jobject).
    static JavaObject adopt(void* globalReference, std::string className);
    /// The global reference, for the bridge's calls.
    void* reference() const { return reference_; }

private:
    void release();

    void* reference_ = nullptr;  ///< the jobject global reference, or null
    std::string className_;      ///< the object's class, for messages
};

}  // namespace engine
