// The browser's HttpClient: each request is one emscripten_fetch. The
// browser follows redirects and checks certificates itself; the server must
// allow the page's origin (CORS).
#include "engine/net/HttpClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/net/detail/HttpRequestState.h"

namespace engine {

namespace {

struct Transfer;

// Transfers whose client cancelled them or is gone. emscripten_fetch_close
// does not stop a request in flight, and the browser's handlers would then
// write into freed memory, so such a transfer lives here until it ends.
std::unordered_set<Transfer*>& Orphans() {
    static auto* orphans = new std::unordered_set<Transfer*>();
    return *orphans;
}

struct Transfer {
    std::uint64_t id = 0;
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<detail::HttpRequestState> state;
    HttpClient::Callback callback;
    std::size_t maxBody = 0;
    // Set by the browser's handlers, read by Poll.
    bool finished = false;
    HttpResponse response;
    // Where a finished transfer is reported; null once orphaned.
    std::vector<std::uint64_t>* finishedIds = nullptr;

    ~Transfer() {
        if (fetch != nullptr)
            emscripten_fetch_close(fetch);
    }
};

std::string TooLargeText(std::size_t maxBody) {
    return "response body larger than the limit of " + std::to_string(maxBody) + " bytes";
}

void Finish(emscripten_fetch_t* fetch, bool success) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (Orphans().erase(transfer) > 0) {
        delete transfer;
        return;
    }
    HttpResponse& r = transfer->response;
    r.status = fetch->status;
    if (fetch->numBytes > transfer->maxBody) {
        r.error = TooLargeText(transfer->maxBody);
    } else if (success || fetch->status != 0) {
        // Any status that arrived completes the request, as natively.
        r.completed = true;
        r.body.assign(fetch->data, size_t(fetch->numBytes));
    } else {
        r.error = fetch->statusText[0] != '\0'
                      ? std::string("request failed: ") + fetch->statusText
                      : std::string("request failed: no answer (network, CORS or time-out)");
    }
    transfer->finished = true;
    if (transfer->finishedIds != nullptr)
        transfer->finishedIds->push_back(transfer->id);
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Finish(fetch, true);
}
void OnError(emscripten_fetch_t* fetch) {
    Finish(fetch, false);
}

bool IsHttpUrl(const std::string& url) {
    auto starts = [&](const char* p) {
        const size_t n = std::strlen(p);
        if (url.size() < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (char(url[i] | 0x20) != p[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

struct HttpClient::Impl {
    std::string userAgent;
    HttpClientOptions options;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active;
    std::vector<std::uint64_t> finishedIds;
    // Requests that failed before starting, delivered by the next Poll.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> failed;

    ~Impl() {
        for (auto& [id, transfer] : active)
            Orphan(std::move(transfer));
    }

    static void Orphan(std::unique_ptr<Transfer> transfer) {
        if (transfer->finished)
            return;  // the browser is done with it: freed here
        transfer->finishedIds = nullptr;
        Orphans().insert(transfer.release());
    }

    void Remove(std::uint64_t id) {
        auto it = active.find(id);
        if (it == active.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        active.erase(it);
        Orphan(std::move(transfer));
    }

    HttpRequestHandle Start(const std::string& url, const std::string* postBody,
                            const std::string& contentType, Callback callback,
                            const HttpRequestOptions& request, const std::weak_ptr<Impl>& self) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = nextId++;
        transfer->state = std::make_shared<detail::HttpRequestState>();
        transfer->callback = std::move(callback);
        transfer->maxBody = options.maxBodyBytes;
        transfer->finishedIds = &finishedIds;
        HttpRequestHandle handle(transfer->state);
        if (!IsHttpUrl(url)) {
            HttpResponse response;
            response.error = "only http and https URLs are fetched: " + url.substr(0, 80);
            failed.emplace_back(std::move(transfer), std::move(response));
            return handle;
        }

        // The attributes' strings are read when the request starts, inside
        // emscripten_fetch; the body is copied then too.
        std::vector<std::string> strings;
        for (const auto& [name, value] : request.headers) {
            strings.push_back(name);
            strings.push_back(value);
        }
        if (postBody != nullptr) {
            strings.push_back("Content-Type");
            strings.push_back(contentType);
        }
        std::vector<const char*> headers;
        for (const std::string& s : strings)
            headers.push_back(s.c_str());
        headers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, postBody != nullptr ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
        attr.onsuccess = &OnSuccess;
        attr.onerror = &OnError;
        attr.userData = transfer.get();
        attr.requestHeaders = headers.data();
        attr.timeoutMSecs = unsigned(std::max(1.0, request.totalTimeoutSeconds * 1000.0));
        if (postBody != nullptr) {
            attr.requestData = postBody->data();
            attr.requestDataSize = postBody->size();
        }
        transfer->fetch = emscripten_fetch(&attr, url.c_str());
        if (transfer->fetch == nullptr) {
            HttpResponse response;
            response.error = "HTTP request could not be started";
            failed.emplace_back(std::move(transfer), std::move(response));
            return handle;
        }
        const std::uint64_t id = transfer->id;
        transfer->state->cancel = [self, id] {
            if (auto impl = self.lock())
                impl->Remove(id);
        };
        active.emplace(id, std::move(transfer));
        return handle;
    }
};

HttpClient::HttpClient(std::string userAgent, HttpClientOptions options)
    : impl_(std::make_shared<Impl>()) {
    // The browser sends its own User-Agent and may not be told another.
    impl_->userAgent = std::move(userAgent);
    impl_->options = std::move(options);
}

HttpClient::~HttpClient() = default;

HttpRequestHandle HttpClient::Get(const std::string& url, Callback callback,
                                  const HttpRequestOptions& options) {
    return impl_->Start(url, nullptr, {}, std::move(callback), options, impl_);
}

HttpRequestHandle HttpClient::Post(const std::string& url, std::string body,
                                   const std::string& contentType, Callback callback,
                                   const HttpRequestOptions& options) {
    return impl_->Start(url, &body, contentType, std::move(callback), options, impl_);
}

void HttpClient::Poll() {
    // Keeps the client alive while callbacks run.
    const std::shared_ptr<Impl> impl = impl_;
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> done = std::move(impl->failed);
    impl->failed.clear();
    for (std::uint64_t id : std::exchange(impl->finishedIds, {})) {
        auto it = impl->active.find(id);
        if (it == impl->active.end())
            continue;
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        impl->active.erase(it);
        HttpResponse response = std::move(transfer->response);
        done.emplace_back(std::move(transfer), std::move(response));
    }
    for (auto& [transfer, response] : done) {
        // A callback earlier in this batch may have cancelled this one.
        if (!transfer->state->pending)
            continue;
        transfer->state->pending = false;
        transfer->state->cancel = nullptr;
        if (transfer->callback)
            transfer->callback(response);
    }
}

std::size_t HttpClient::Pending() const {
    std::size_t count = impl_->active.size();
    for (const auto& entry : impl_->failed)
        if (entry.first->state->pending)
            ++count;
    return count;
}

bool HttpClient::WaitAll(double timeoutSeconds) {
    // The browser's handlers run only between this page's turns, so waiting
    // here would wait forever: what finished so far is delivered, and the
    // caller is told whether anything is left.
    (void)timeoutSeconds;
    Poll();
    return Pending() == 0;
}

}  // namespace engine
