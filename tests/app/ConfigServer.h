/*
 * Serves one settings URL from a background thread for as long as the object lives. The
 * constructor returns only once the server is running, so Url can be handed to a game process
 * straight away, and the destructor stops the server and joins the thread.
 */
#pragma once
// A remote settings server on 127.0.0.1 for runs of the game: GET /config answers as the test says.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace qs::test {

class ConfigServer {
public:
    explicit ConfigServer(std::function<void(httplib::Response&)> answer) {
        m_server.Get("/config", [answer = std::move(answer)](const httplib::Request&,
                                                             httplib::Response& res) { answer(res); });
        // Binding before the thread starts means the port the system picked is known here, and
        // m_port is written before another thread exists.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        m_server.stop();
        m_thread.join();
    }
    // The listening thread holds this, so the object must stay where it was built.
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/config"; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace qs::test
