/*
 * Builds one JSON line per event and passes it to the sinks of the current engine.
 */
#include "engine/core/Trace.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/Time.h"

#include <cmath>
#include <map>

namespace qs {

namespace {
struct TraceState {
    std::map<int, Trace::Sink> sinks;
    int nextSink = 1;
};
// Each engine carries its own sinks: a run's trace ends with its engine.
EngineLocal<TraceState> s_trace;
std::map<int, Trace::Sink>& Sinks() {
    return s_trace->sinks;
}
} // namespace

void Trace::Emit(std::string_view event, nlohmann::json fields) {
    if (Sinks().empty())
        return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = Time::frameCount();
    // Rounds to four decimals: 1.23456 becomes 1.2346.
    line["t"] = std::round(double(Time::time()) * 1e4) / 1e4;
    line["event"] = event;
    // Copied last, so a field named "frame", "t" or "event" overrides the standard one.
    if (fields.is_object())
        for (auto& [k, v] : fields.items())
            line[k] = v;
    // Iterates over a copy so that a sink may add or remove sinks; such changes count from the
    // next Emit.
    auto sinks = Sinks();
    for (auto& [id, sink] : sinks)
        sink(line);
}

int Trace::AddSink(Sink sink) {
    int id = s_trace->nextSink++;
    Sinks()[id] = std::move(sink);
    return id;
}

void Trace::RemoveSink(int id) {
    Sinks().erase(id);
}

bool Trace::enabled() {
    return !Sinks().empty();
}

} // namespace qs
