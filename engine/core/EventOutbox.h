#pragma once
// Where the outside services' stand-ins leave what they are sent, so that it is told once the
// store has kept the action that sent it, and once only: a line posted inside a store transaction
// is kept in the same transaction and handed on after its commit; one left from a run that was
// killed is handed on at the next start. The null outbox takes nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qs {

class EventOutbox {
public:
    // Hands a line on with its sequence number (rising, never told twice); false when it did not
    // reach where it goes, so it is kept for the next start.
    using Delivery = std::function<bool(std::int64_t sequence, const std::string& line)>;

    virtual ~EventOutbox() = default;
    // False when the line was not taken: the caller then hands it on itself.
    virtual bool Post(std::string line) = 0;

    static std::unique_ptr<EventOutbox> MakeNull();
};

} // namespace qs
