/*
 * Reduces the world to one hash and one count at the end of a frame, so two runs can be compared
 * by their trace lines. EndFrame emits both; Checksum and PlayObjects walk the engine's object
 * list afresh on each call and keep nothing between frames.
 */
#include "app/FrameStateTrace.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

#include <cstring>

namespace qs {

namespace {

struct Fnv {
    uint64_t hash = 14695981039346656037ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    }
    // The hash takes raw bytes, and the two zeros compare equal but differ in their sign bit.
    void Add(float value) {
        // +0 and -0 are the same place.
        if (value == 0.f)
            value = 0.f;
        Add(&value, sizeof value);
    }
};

} // namespace

uint64_t FrameStateTrace::Checksum(const Engine& engine) {
    Fnv fnv;
    // The hash depends on order: the same objects listed in another order generally give another
    // value.
    for (const auto& object : engine.objects()) {
        if (!object || object->cosmeticInHierarchy())
            continue;
        fnv.Add(object->name().data(), object->name().size());
        const unsigned char active = object->activeInHierarchy() ? 1 : 0;
        fnv.Add(&active, 1);
        const Vector3 p = object->transform().position();
        const Quaternion q = object->transform().rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            fnv.Add(v);
    }
    return fnv.hash;
}

size_t FrameStateTrace::PlayObjects(const Engine& engine) {
    // Counted as the engine's own list is, empty slots included, less the cosmetic objects.
    size_t count = engine.objects().size();
    // Ten slots, one of them empty and two holding cosmetic objects, give 8.
    for (const auto& object : engine.objects())
        if (object && object->cosmeticInHierarchy())
            --count;
    return count;
}

void FrameStateTrace::EndFrame() {
    // Leaving here spares both walks over the objects when tracing is off.
    if (!Trace::enabled())
        return;
    Trace::Emit("frame_state", {{"dt", Time::deviceDeltaTime()},
                                {"objects", PlayObjects(m_engine)},
                                {"state", fmt::format("{:016x}", Checksum(m_engine))}});
}

} // namespace qs
