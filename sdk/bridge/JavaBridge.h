#pragma once
// The game's way into Android's Java classes: open a class by name, read static
// and instance fields, call static and instance methods, construct objects.
// Handles are opaque; an empty handle or an empty optional means the lookup or
// the call failed (missing class, method or field, or a Java exception).
// Desktop builds answer with a bridge that models the few Android classes the
// game reads; tests put in a fake.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace qs {

struct JavaHandle {
    int64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const JavaHandle&) const = default;
};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    virtual JavaHandle FindClass(std::string_view className) = 0;
    virtual std::optional<int32_t> GetStaticIntField(JavaHandle cls, std::string_view field) = 0;
    virtual JavaHandle GetStaticObjectField(JavaHandle cls, std::string_view field) = 0;
    // A static method without arguments that returns an object.
    virtual JavaHandle CallStaticObjectMethod(JavaHandle cls, std::string_view method) = 0;
    // An instance method with one string argument that returns an object.
    virtual JavaHandle CallObjectMethod(JavaHandle object, std::string_view method,
                                        std::string_view argument) = 0;
    // Constructs an object of the class with no arguments.
    virtual JavaHandle NewObject(std::string_view className) = 0;
    // A void instance method with one object argument. False when the call failed.
    virtual bool CallVoidMethod(JavaHandle object, std::string_view method, JavaHandle argument) = 0;
    // An instance method without arguments that returns a 64-bit int.
    virtual std::optional<int64_t> CallLongMethod(JavaHandle object, std::string_view method) = 0;
    virtual std::optional<int64_t> GetLongField(JavaHandle object, std::string_view field) = 0;

    // The bridge the game uses: the current engine's JavaBridge service, which is the desktop
    // bridge unless something else was provided.
    static JavaBridge& Current();
    // What the engine's services make when nothing was provided: the desktop bridge.
    static std::unique_ptr<JavaBridge> MakeNull();
};

} // namespace qs
