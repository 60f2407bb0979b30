#pragma once
// The trace: one JSON line per notable event, for scenario tests, the bot and the
// level validator. The engine only carries the lines; what is notable is the
// game's to say. The schema is documented in docs/trace.md.

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

namespace qs {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::json& line)>;

    // Adds "frame", "t" (game time) and "event" to the fields and hands the line to every sink.
    static void Emit(std::string_view event, nlohmann::json fields = nlohmann::json::object());
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static bool enabled();
};

} // namespace qs
