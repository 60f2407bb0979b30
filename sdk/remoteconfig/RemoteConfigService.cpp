/*
 * Gets the remote settings from an http URL, a named file or the bundled default and hands the
 * outcome to the subscribers. StartFetch copies the settings, runs Fetch on the calling thread or
 * on m_worker, and posts Complete to the dispatcher; Complete stores the document before it calls
 * the handlers. No member is locked: Fetch works on its copy alone, and its result reaches the
 * members only through the posted Complete. At most one worker exists, because it is joined before
 * the next fetch, on Reset and on destruction.
 */
#include "sdk/remoteconfig/RemoteConfigService.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Services.h"
#include "sdk/remoteconfig/RemoteConfigPayload.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <sstream>

namespace qs {

namespace {

struct HttpUrl {
    std::string schemeHostPort;
    std::string path;
};

std::optional<HttpUrl> SplitHttpUrl(const std::string& url) {
    static const std::regex pattern(
        R"(^(http://[A-Za-z0-9.\-]+|http://\[[0-9A-Fa-f:]+\])(:[0-9]{1,5})?(/[^\s]*)?$)");
    std::smatch m;
    if (!std::regex_match(url, m, pattern))
        return std::nullopt;
    return HttpUrl{m[1].str() + m[2].str(), m[3].matched ? m[3].str() : "/"};
}

double Seconds(std::chrono::milliseconds ms) {
    return static_cast<double>(ms.count()) / 1000.0;
}

} // namespace

RemoteConfigService& RemoteConfigService::Instance() {
    return Services::Current().Get<RemoteConfigService>();
}

// Destroying a std::thread that is still joinable ends the process, and the worker's lambda holds
// `this`.
RemoteConfigService::~RemoteConfigService() {
    WaitForFetch();
}

void RemoteConfigService::WaitForFetch() {
    if (m_worker.joinable())
        m_worker.join();
}

void RemoteConfigService::Reset() {
    WaitForFetch();
    m_settings = {};
    m_reachable = nullptr;
    m_subscribers.clear();
    m_appConfig = {};
}

void RemoteConfigService::SubscribeFetchCompleted(const Object* owner, FetchHandler handler) {
    Subscriber s;
    // An empty weak pointer would look the same for no owner and for a dead one; this flag tells
    // them apart, so a handler without an owner is called every time.
    s.owned = owner != nullptr;
    if (owner)
        s.life = owner->lifeBlock();
    s.handler = std::move(handler);
    m_subscribers.push_back(std::move(s));
}

bool RemoteConfigService::StartFetch(std::string* error) {
    // An injected failure returns before anything is posted, so Complete does not run and the
    // handlers hear nothing.
    if (m_settings.requestFailure) {
        if (error)
            *error = *m_settings.requestFailure;
        return false;
    }
    // Blocks until an earlier worker has ended: assigning to m_worker while it is joinable would
    // end the process.
    WaitForFetch();
    RemoteConfigSettings settings = m_settings;
    std::string where = settings.url.empty() ? settings.assets.Describe(settings.bundledDefault) : settings.url;
    // Fetch runs here, while the capture is built and before Post is called; only Complete is left
    // to the dispatcher.
    if (settings.synchronous || settings.url.rfind("http", 0) != 0) {
        // A file answers at once, so a run that reads one replays frame for frame.
        MainThreadDispatcher::Post(
            [this, result = Fetch(settings), where]() mutable { Complete(std::move(result), where); });
        return true;
    }
    // The worker holds the engine's queue itself; the service joins it before it goes away.
    std::shared_ptr<DispatchQueue> queue = Services::Current().sharedDispatcher();
    m_worker = std::thread([this, queue, settings, where] {
        FetchResult result = Fetch(settings);
        queue->Post(
            [this, result = std::move(result), where]() mutable { Complete(std::move(result), where); });
    });
    return true;
}

// Static, so it cannot touch the service's members from the worker. Each failure returns early
// with `error` set and no document, which is how Complete recognises it; the origin is set first
// so that a failure reports it too.
RemoteConfigService::FetchResult RemoteConfigService::Fetch(const RemoteConfigSettings& settings) {
    FetchResult result;
    std::string body;
    if (settings.url.empty() || settings.url.rfind("http", 0) != 0) {
        const bool bundled = settings.url.empty();
        const std::filesystem::path path(settings.url);
        result.origin = bundled ? ConfigOrigin::Default : ConfigOrigin::Remote;
        // The player names a file, so a link is followed; a FIFO or a directory is refused at once. The
        // bundled settings are packaged data, read as the phone reads them.
        FileResult file = bundled ? settings.assets.Read(settings.bundledDefault, kMaxRemoteConfigPayloadBytes)
                                  : DataFile::Read(path, kMaxRemoteConfigPayloadBytes, FileScope::CommandLine);
        // The exact size is given only for a named file whose size can be read; otherwise the
        // message gives just the limit.
        if (file.status == FileStatus::TooLarge) {
            std::error_code ec;
            auto size = bundled ? 0 : std::filesystem::file_size(path, ec);
            result.error = bundled || ec
                               ? fmt::format("the answer is more than the {} bytes allowed", kMaxRemoteConfigPayloadBytes)
                               : fmt::format("the answer is {} bytes, more than the {} allowed", size,
                                             kMaxRemoteConfigPayloadBytes);
            return result;
        }
        if (!file.ok()) {
            result.error = "cannot read the file: " + file.reason;
            return result;
        }
        body = std::move(file.bytes);
    } else {
        result.origin = ConfigOrigin::Remote;
        auto url = SplitHttpUrl(settings.url);
        if (!url) {
            result.error = "not an http://host[:port]/path URL (https is not supported)";
            return result;
        }
        httplib::Client client(url->schemeHostPort);
        auto connect = settings.connectTimeout.count();
        auto read = settings.readTimeout.count();
        // The client takes whole seconds plus microseconds: 2500 ms becomes 2 and 500000.
        client.set_connection_timeout(connect / 1000, (connect % 1000) * 1000);
        client.set_read_timeout(read / 1000, (read % 1000) * 1000);
        client.set_write_timeout(read / 1000, (read % 1000) * 1000);
        client.set_keep_alive(false);
        auto start = std::chrono::steady_clock::now();
        bool tooLarge = false, tooSlow = false;
        auto response = client.Get(url->path, [&](const char* data, size_t length) {
            // Tested before the append, so the body never grows past the limit: with 65000 bytes
            // held, a chunk of 1000 would make 66000, over 65536, and stops the transfer.
            if (body.size() + length > kMaxRemoteConfigPayloadBytes) {
                tooLarge = true;
                return false;
            }
            // Looked at only when a chunk arrives; a server that sends nothing is left to the read
            // time-out. The clock started before Get, so connecting counts as well.
            if (std::chrono::steady_clock::now() - start > settings.totalTimeout) {
                tooSlow = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        // Both flags come before the response check, because a receiver that returns false makes
        // Get itself fail and the real reason would be lost behind a general request error.
        if (tooLarge) {
            result.error =
                fmt::format("the answer is more than the {} bytes allowed", kMaxRemoteConfigPayloadBytes);
            return result;
        }
        if (tooSlow) {
            result.error = fmt::format("the answer took longer than {} s", Seconds(settings.totalTimeout));
            return result;
        }
        if (!response) {
            auto err = response.error();
            if (err == httplib::Error::Read)
                result.error =
                    fmt::format("no complete answer within {} s (the connection stalled or closed)",
                                Seconds(settings.readTimeout));
            else if (err == httplib::Error::Write)
                result.error = "the connection closed before the request was sent";
            else if (err == httplib::Error::Connection)
                result.error = "cannot connect";
            else
                result.error = "the request failed: " + httplib::to_string(err);
            return result;
        }
        if (response->status != 200) {
            result.error = fmt::format("HTTP status {}", response->status);
            return result;
        }
    }
    std::string parseError;
    result.document = ParseRemoteConfigPayload(body, parseError, &result.outOfRange);
    if (!result.document)
        result.error = parseError;
    return result;
}

void RemoteConfigService::Complete(FetchResult result, const std::string& where) {
    ConfigResponse response;
    response.requestOrigin = result.origin;
    if (result.document) {
        response.requestStatus = ConfigRequestStatus::Success;
        // Stored before the handlers run, so a handler that reads appConfig() sees the new values.
        m_appConfig.Set(std::move(*result.document), where, std::move(result.outOfRange));
    } else {
        response.requestStatus = ConfigRequestStatus::Failed;
        response.error = result.error;
        // A failed fetch also clears the values of an earlier successful one, so the getters fall
        // back to their callers' defaults.
        m_appConfig.Set(nlohmann::json::object(), where);
        Log::Error("remoteconfig: {}: {}; the remote settings keep their defaults", where, result.error);
    }
    // Handlers run over a copy, so one that subscribes does not invalidate the loop; the new
    // subscriber is first called at the next completion.
    auto subscribers = m_subscribers;
    for (auto& s : subscribers) {
        if (s.owned) {
            auto block = s.life.lock();
            if (!block || !block->alive)
                continue;
        }
        s.handler(response);
    }
}

} // namespace qs
