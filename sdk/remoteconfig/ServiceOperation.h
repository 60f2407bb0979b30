#pragma once
// The state of something the remote services do in the background: a routine
// waits until it is done, then reads whether it failed and why. Finished only on
// the main thread.

#include <memory>
#include <optional>
#include <string>

namespace qs {

class ServiceOperation {
public:
    bool done() const { return m_done; }
    bool failed() const { return m_error.has_value(); }
    const std::string& error() const { return *m_error; }

    void Succeed() { m_done = true; }
    void Fail(std::string error) {
        m_error = std::move(error);
        m_done = true;
    }

private:
    bool m_done = false;
    std::optional<std::string> m_error;
};

using ServiceOperationPtr = std::shared_ptr<ServiceOperation>;

} // namespace qs
