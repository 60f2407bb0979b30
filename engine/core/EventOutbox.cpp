/*
 * Supplies a stateless outbox that refuses every line, leaving delivery to the caller.
 */
#include "engine/core/EventOutbox.h"

namespace qs {

namespace {

class NullEventOutbox final : public EventOutbox {
public:
    // Taken by value: a line moved in is gone despite the false.
    bool Post(std::string) override { return false; }
};

} // namespace

std::unique_ptr<EventOutbox> EventOutbox::MakeNull() {
    return std::make_unique<NullEventOutbox>();
}

} // namespace qs
