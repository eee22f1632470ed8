/*
 * Runs HTTP requests on curl's multi interface; callbacks fire only from Poll, which WaitAll calls
 * in a loop. Start configures a Transfer and puts it in the active map, or in the failed list when
 * setup breaks. Poll drives curl, takes finished transfers out of the map, builds their responses
 * and then runs the callbacks. A state object shared with the caller's handle carries the pending
 * flag and the cancel function, which finds its transfer by id.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/net/detail/HttpRequestState.h"

namespace engine {

namespace {

// Everything one request owns. curl keeps raw pointers to this object, its error buffer and its
// header list, so it must stay at one heap address while the easy handle exists.
struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<detail::HttpRequestState> state;
    HttpClient::Callback callback;
    std::string body;
    std::size_t maxBody = 0;
    bool bodyTooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The stored body never exceeds the limit, so this subtraction cannot wrap, while adding n to
    // the size could. With a limit of 100 and 90 bytes stored, 10 more fit and 11 end the
    // transfer.
    if (n > transfer->maxBody - transfer->body.size()) {
        transfer->bodyTooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer->body.append(data, n);
    return n;
}

// Fractions are cut off: 2.5 seconds give 2500, while 0.0005 gives 0 and is raised to 1.
long Milliseconds(double seconds) {
    // Zero would mean "no limit" to curl.
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

void EnsureCurlGlobal() {
    static std::once_flag once;
    // Process-wide setup that must precede other curl calls; call_once lets several clients be
    // constructed without repeating it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string TooLargeText(std::size_t maxBody) {
    return "response body larger than the limit of " + std::to_string(maxBody) + " bytes";
}

}  // namespace

// Shared ownership lets Poll hold the state during callbacks, while cancel functions only watch it
// through weak pointers.
struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::string userAgent;
    HttpClientOptions options;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active;
    // Requests that failed before starting, delivered by the next Poll.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> failed;

    ~Impl() {
        // curl wants easy handles detached before they are cleaned up, and the multi handle
        // released last.
        for (auto& [id, transfer] : active) {
            curl_multi_remove_handle(multi, transfer->easy);
        }
        active.clear();
        failed.clear();
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
    }

    // Destroys the transfer together with its callback, which then never runs. An id that has
    // already finished is not in the map, so a late cancel has no effect.
    void Remove(std::uint64_t id) {
        auto it = active.find(id);
        if (it == active.end()) {
            return;
        }
        curl_multi_remove_handle(multi, it->second->easy);
        active.erase(it);
    }

    HttpRequestHandle Start(const std::string& url, const std::string* postBody,
                            const std::string& contentType, Callback callback,
                            const HttpRequestOptions& request, const std::weak_ptr<Impl>& self);
};

// Returns a handle in every case; setup errors reach the caller through the callback at the next
// Poll. A null postBody means GET.
HttpRequestHandle HttpClient::Impl::Start(const std::string& url, const std::string* postBody,
                                          const std::string& contentType, Callback callback,
                                          const HttpRequestOptions& request,
                                          const std::weak_ptr<Impl>& self) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = nextId++;
    transfer->state = std::make_shared<detail::HttpRequestState>();
    transfer->callback = std::move(callback);
    transfer->maxBody = options.maxBodyBytes;
    HttpRequestHandle handle(transfer->state);

    // Moves the transfer away, so each use must return straight after it. Queuing the error also
    // keeps callbacks from running inside Get or Post.
    auto fail = [&](const std::string& why) {
        HttpResponse response;
        response.error = why;
        failed.emplace_back(std::move(transfer), std::move(response));
        return handle;
    };

    if (multi == nullptr) {
        return fail("HTTP client could not be initialised");
    }
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        return fail("HTTP request could not be created");
    }
    CURL* easy = transfer->easy;
    for (const auto& [name, value] : request.headers) {
        // curl copies the text, so the temporary string may die here.
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    }
    if (postBody != nullptr) {
        transfer->headers =
            curl_slist_append(transfer->headers, ("Content-Type: " + contentType).c_str());
        // No "100 continue" round trip before the body.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    }

    CURLcode rc = CURLE_OK;
    // After the first error later options are skipped and rc keeps that error, so one check at the
    // end covers them all.
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) {
            rc = curl_easy_setopt(easy, option, value);
        }
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(transfer.get()));
    set(CURLOPT_ERRORBUFFER, transfer->errorText);
    set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A lookup the resolver never answers would otherwise hold up every cancel and the exit
    // until it times out: its thread is left to finish on its own.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caBundlePath.empty()) {
        set(CURLOPT_CAINFO, options.caBundlePath.c_str());
    }
    set(CURLOPT_USERAGENT, userAgent.c_str());
    set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeoutSeconds));
    set(CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeoutSeconds));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
    if (transfer->headers != nullptr) {
        set(CURLOPT_HTTPHEADER, transfer->headers);
    }
    // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once. Bodies
    // with zero bytes thus stay whole, and the caller's string need not outlive this call.
    if (postBody != nullptr) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
        set(CURLOPT_COPYPOSTFIELDS, postBody->data());
    }
    if (rc != CURLE_OK) {
        return fail(std::string("HTTP request could not be set up: ") + curl_easy_strerror(rc));
    }
    if (CURLMcode mc = curl_multi_add_handle(multi, easy); mc != CURLM_OK) {
        return fail(std::string("HTTP request could not be started: ") + curl_multi_strerror(mc));
    }

    const std::uint64_t id = transfer->id;
    // A strong pointer would close a cycle from Impl through the transfer and its state back to
    // Impl. The weak one also lets a handle outlive the client.
    transfer->state->cancel = [self, id] {
        if (auto impl = self.lock()) {
            impl->Remove(id);
        }
    };
    // Only the owning pointer moves; the address curl was given stays the same.
    active.emplace(id, std::move(transfer));
    return handle;
}

HttpClient::HttpClient(std::string userAgent, HttpClientOptions options)
    : impl_(std::make_shared<Impl>()) {
    EnsureCurlGlobal();
    impl_->multi = curl_multi_init();
    impl_->userAgent = std::move(userAgent);
    impl_->options = std::move(options);
    if (impl_->multi == nullptr) {
        Log::Error("HTTP client: curl_multi_init failed; every request will fail");
    }
}

// Active requests end without a callback. When a callback destroys the client, the rest of that
// Poll's batch is still delivered.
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
    // Taken over before any callback runs, so a request that a callback starts and that fails at
    // once waits for the next Poll.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse>> done = std::move(impl->failed);
    impl->failed.clear();

    if (impl->multi != nullptr && !impl->active.empty()) {
        int running = 0;
        // Advances every transfer as far as it can go without waiting, calling WriteBody for data
        // that has arrived.
        curl_multi_perform(impl->multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl->multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied now, because removing the easy handle below invalidates the message.
            const CURLcode result = msg->data.result;
            auto it = impl->active.find(raw->id);
            if (it == impl->active.end()) {
                continue;
            }
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            impl->active.erase(it);
            curl_multi_remove_handle(impl->multi, transfer->easy);

            HttpResponse response;
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            if (result == CURLE_OK) {
                // Completed means the exchange worked, whatever the server said: a 404 arrives
                // here with its status and body.
                response.completed = true;
                response.body = std::move(transfer->body);
            } else if (transfer->bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                // Two checks lead here: curl refusing an announced length, and WriteBody counting
                // bytes when none was announced.
                response.error = TooLargeText(transfer->maxBody);
            } else if (transfer->errorText[0] != '\0') {
                response.error = transfer->errorText;
            } else {
                response.error = curl_easy_strerror(result);
            }
            done.emplace_back(std::move(transfer), std::move(response));
        }
    }

    // Callbacks wait until curl's queue is drained, since they may start or cancel requests and so
    // change the map and the multi handle.
    for (auto& [transfer, response] : done) {
        // A callback earlier in this batch may have cancelled this one.
        if (!transfer->state->pending) {
            continue;
        }
        // Cleared before the call, so the callback already sees its own request as finished.
        transfer->state->pending = false;
        transfer->state->cancel = nullptr;
        if (transfer->callback) {
            transfer->callback(response);
        }
    }
}

// Failed requests count until delivered unless cancelled. Inside a callback, finished requests
// still waiting in the same batch are not counted.
std::size_t HttpClient::Pending() const {
    std::size_t count = impl_->active.size();
    for (const auto& entry : impl_->failed) {
        if (entry.first->state->pending) {
            ++count;
        }
    }
    return count;
}

bool HttpClient::WaitAll(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000.0));
    // Polls once before looking at the clock, so even a timeout of zero delivers what is ready.
    Poll();
    while (Pending() > 0 && Clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Waits at most 50 ms per round, or less when curl sees activity: with 30 ms left it waits
        // up to 30. The lower bound covers a deadline that passes after the loop test.
        const int waitMs = static_cast<int>(std::clamp<long>(left.count(), 0L, 50L));
        if (impl_->multi != nullptr) {
            curl_multi_poll(impl_->multi, nullptr, 0, waitMs, nullptr);
        }
        Poll();
    }
    // On a timeout the remaining requests are not cancelled; later Polls carry them on.
    return Pending() == 0;
}

}  // namespace engine
