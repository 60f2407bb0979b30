/*
 * Models Java objects as numbered handles, with a map from each number to its kind. Each call is
 * counted, then checks the handle's kind and the requested name before it answers. The memory path
 * runs from the player class to the activity, then to the activity manager, which fills a
 * separately constructed MemoryInfo object whose fields can then be read.
 */
#include "sdk/bridge/DeviceJavaBridge.h"

namespace qs {

namespace {
constexpr std::string_view kBuildVersion = "android.os.Build$VERSION";
constexpr std::string_view kRuntime = "java.lang.Runtime";
constexpr std::string_view kMemoryInfo = "android.app.ActivityManager$MemoryInfo";
} // namespace

JavaHandle DeviceJavaBridge::Make(Kind kind) {
    // Ids start at 1, which leaves 0 for the empty handle. Looking up the same class twice gives
    // two different ids of one kind.
    JavaHandle handle{m_nextId++};
    m_objects[handle.id] = kind;
    return handle;
}

// An empty or unknown handle gives nullptr, which Is turns into false.
const DeviceJavaBridge::Kind* DeviceJavaBridge::KindOf(JavaHandle handle) const {
    auto it = m_objects.find(handle.id);
    return it == m_objects.end() ? nullptr : &it->second;
}

bool DeviceJavaBridge::Is(JavaHandle handle, Kind kind) const {
    const Kind* k = KindOf(handle);
    return k && *k == kind;
}

JavaHandle DeviceJavaBridge::FindClass(std::string_view className) {
    ++m_calls;
    // Asked before the names are compared, so even a modelled class can be made to fail.
    if (Fails(className))
        return {};
    if (className == kBuildVersion)
        return Make(Kind::BuildVersionClass);
    if (className == kRuntime)
        return Make(Kind::RuntimeClass);
    if (className == kPlayerClass)
        return Make(Kind::PlayerClass);
    if (className == kMemoryInfo)
        return Make(Kind::MemoryInfoClass);
    return {};
}

std::optional<int32_t> DeviceJavaBridge::GetStaticIntField(JavaHandle cls, std::string_view field) {
    ++m_calls;
    if (Fails(field) || !Is(cls, Kind::BuildVersionClass) || field != "SDK_INT")
        return std::nullopt;
    return SdkInt();
}

JavaHandle DeviceJavaBridge::GetStaticObjectField(JavaHandle cls, std::string_view field) {
    ++m_calls;
    if (Fails(field) || !Is(cls, Kind::PlayerClass) || field != kCurrentActivityField)
        return {};
    return Make(Kind::Activity);
}

JavaHandle DeviceJavaBridge::CallStaticObjectMethod(JavaHandle cls, std::string_view method) {
    ++m_calls;
    if (Fails(method) || !Is(cls, Kind::RuntimeClass) || method != "getRuntime")
        return {};
    return Make(Kind::Runtime);
}

JavaHandle DeviceJavaBridge::CallObjectMethod(JavaHandle object, std::string_view method,
                                              std::string_view argument) {
    ++m_calls;
    // Only the method name is passed to Fails; a different service name fails by the comparison.
    if (Fails(method) || !Is(object, Kind::Activity) || method != "getSystemService" ||
        argument != "activity")
        return {};
    return Make(Kind::ActivityManager);
}

JavaHandle DeviceJavaBridge::NewObject(std::string_view className) {
    ++m_calls;
    if (Fails(className) || className != kMemoryInfo)
        return {};
    JavaHandle handle = Make(Kind::MemoryInfo);
    // Starts at zero, so both fields read 0 until getMemoryInfo fills this object.
    m_memoryInfo[handle.id] = {};
    return handle;
}

bool DeviceJavaBridge::CallVoidMethod(JavaHandle object, std::string_view method, JavaHandle argument) {
    ++m_calls;
    // The argument must come from NewObject; a handle to the MemoryInfo class itself has another
    // kind and is refused.
    if (Fails(method) || !Is(object, Kind::ActivityManager) || method != "getMemoryInfo" ||
        !Is(argument, Kind::MemoryInfo))
        return false;
    // One reading goes to both places: this object keeps its own figures, while m_lastRefill is
    // replaced by a refill of any object.
    m_memoryInfo[argument.id] = ReadMemory();
    m_lastRefill = m_memoryInfo[argument.id];
    return true;
}

std::optional<int64_t> DeviceJavaBridge::CallLongMethod(JavaHandle object, std::string_view method) {
    ++m_calls;
    // The heap methods need the object from getRuntime, not the Runtime class handle.
    if (Fails(method) || !Is(object, Kind::Runtime))
        return std::nullopt;
    // The heap figures of the moment the memory information was last refilled: a reading taken
    // afresh for each call would mix moments, and a machine whose free memory grew between two
    // calls would look as if the heap could outgrow it.
    const DeviceMemoryFacts facts = m_lastRefill ? *m_lastRefill : ReadMemory();
    if (method == "maxMemory")
        return facts.maxMemory;
    if (method == "totalMemory")
        return facts.totalMemory;
    if (method == "freeMemory")
        return facts.freeMemory;
    return std::nullopt;
}

std::optional<int64_t> DeviceJavaBridge::GetLongField(JavaHandle object, std::string_view field) {
    ++m_calls;
    if (Fails(field) || !Is(object, Kind::MemoryInfo))
        return std::nullopt;
    // NewObject made the entry along with the handle, so this lookup finds it and inserts nothing.
    const DeviceMemoryFacts& facts = m_memoryInfo[object.id];
    if (field == "totalMem")
        return facts.totalMem;
    if (field == "availMem")
        return facts.availMem;
    return std::nullopt;
}

} // namespace qs
