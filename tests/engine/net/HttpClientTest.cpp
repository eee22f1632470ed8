/*
 * Drives the HTTP client against servers and sockets on the loopback address. Get and Post hand
 * back control before any callback has run; callbacks come from Poll or WaitAll, so tests either
 * wait through Fetch or poll by hand. A transfer that fails arrives as a response with completed
 * false and an error text, while a 404 or 500 still counts as completed. Listeners that never
 * answer provoke the timeouts, a throwaway certificate the TLS checks, and a forked child with its
 * own name server the hanging lookup.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/net/LocalServers.h"

using engine::HttpClient;
using engine::HttpClientOptions;
using engine::HttpRequestHandle;
using engine::HttpRequestOptions;
using engine::HttpResponse;

namespace {

constexpr const char* kAgent = "coinpusher/0.1.0";

// Folds case on both sides, so a test can look for a key word in an error text whatever its
// capitals. The parameters are copies because both are changed in place.
bool Contains(std::string text, std::string part) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    };
    lower(text);
    lower(part);
    return text.find(part) != std::string::npos;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All routes are in place before Start, because from then on the server thread reads them.
        httplib::Server& s = web_.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        s.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server error", "text/plain");
        });
        s.Get("/moved",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Redirects to itself for ever, so only the client's own limit on redirects can end the
        // request.
        s.Get("/loop",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // The whole body is known here, so the reply states its length up front. The chunked route
        // below states none, and a client can notice an oversized body there only while it
        // arrives.
        s.Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 'z'), "text/plain");
        });
        s.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.get_param_value("n"));
            res.set_chunked_content_provider(
                "text/plain",
                [total, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                    // Sends pieces of 1000 bytes and a rest: 2048 goes out as 1000, 1000 and 48.
                    // The count lives in the lambda, which is made anew for each request and
                    // therefore starts at 0.
                    const std::string chunk(std::min<std::size_t>(1000, total - sent), 'c');
                    sent += chunk.size();
                    sink.write(chunk.data(), chunk.size());
                    if (sent >= total) {
                        // Ends the chunked body. Without it the server would go on asking for more
                        // data.
                        sink.done();
                    }
                    return true;
                });
        });
        ASSERT_TRUE(web_.Start());
    }

    // The port is picked when the server starts, so this is valid only after SetUp.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(web_.port()) + path;
    }

    // Runs one request to its end and returns what its callback got.
    std::optional<HttpResponse> Fetch(HttpClient& client, const std::string& url,
                                      HttpRequestOptions options = {}) {
        // Stays empty if no callback ran, which lets a test tell that apart from a failed
        // response.
        std::optional<HttpResponse> got;
        client.Get(
            url, [&](const HttpResponse& r) { got = r; }, options);
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(client.WaitAll(10.0));
        return got;
    }

    testsupport::LocalServer<httplib::Server> web_;
};

}  // namespace

TEST_F(HttpClientTest, GetDeliversStatusAndBody) {
    HttpClient client(kAgent);
    auto r = Fetch(client, Url("/hello"));
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->completed);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "hello world");
    EXPECT_EQ(r->error, "");
}

TEST_F(HttpClientTest, SendsTheGameUserAgentAndFollowsRedirects) {
    HttpClient client(kAgent);
    EXPECT_EQ(Fetch(client, Url("/agent"))->body, kAgent);

    auto moved = Fetch(client, Url("/moved"));
    EXPECT_TRUE(moved->completed);
    EXPECT_EQ(moved->status, 200);
    EXPECT_EQ(moved->body, "hello world");

    auto loop = Fetch(client, Url("/loop"));
    EXPECT_FALSE(loop->completed);
    EXPECT_TRUE(Contains(loop->error, "redirect")) << loop->error;
}

TEST_F(HttpClientTest, PostSendsBodyWithItsContentType) {
    HttpClient client(kAgent);
    std::optional<HttpResponse> got;
    // More than 3000 bytes, so a body cut short on the way would show in the comparison.
    const std::string body = "{\"player\":\"p1\",\"coins\":" + std::string(3000, '7') + "}";
    client.Post(Url("/echo"), body, "text/plain", [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(client.WaitAll(10.0));
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->completed);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "text/plain|" + body);
}

TEST_F(HttpClientTest, ErrorStatusesAreCompletedTransfersWithTheirBody) {
    // No route matches /nowhere, so the server makes up the 404 itself. Its empty expected body
    // means that the body is not checked, not that it must be empty.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"/missing", 404, "no such file"},
        {"/broken", 500, "server error"},
        {"/nowhere", 404, ""},
    };
    HttpClient client(kAgent);
    for (const auto& [path, status, body] : cases) {
        SCOPED_TRACE(path);
        auto r = Fetch(client, Url(path));
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->completed);
        EXPECT_EQ(r->status, status);
        if (*body != '\0') {
            EXPECT_EQ(r->body, body);
        }
    }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
    testsupport::SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    HttpClient client(kAgent);
    HttpRequestOptions options;
    // The kernel completes the connection for the silent listener, so connecting succeeds and only
    // the total time can end the request.
    options.totalTimeoutSeconds = 0.3;
    auto r = Fetch(client, "http://127.0.0.1:" + std::to_string(silent.port()) + "/x", options);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->completed);
    // No status line ever arrived, so the status keeps 0.
    EXPECT_EQ(r->status, 0);
    EXPECT_TRUE(Contains(r->error, "timed out")) << r->error;
}

TEST_F(HttpClientTest, RefusedConnectionIsReported) {
    HttpClient client(kAgent);
    auto r = Fetch(client, "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/");
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->completed);
    EXPECT_EQ(r->status, 0);
    EXPECT_TRUE(Contains(r->error, "connect")) << r->error;
}

TEST_F(HttpClientTest, BodiesOverTheCapFailAndTheCapItselfPasses) {
    HttpClientOptions options;
    options.maxBodyBytes = 2048;
    HttpClient client(kAgent, options);
    // The limit is inclusive, 2048 passes and 2049 fails. The chunked body of 5000 crosses it in
    // the third piece, at 3000 bytes.
    const std::tuple<std::string, bool> cases[] = {
        {"/sized?n=2048", true},
        {"/sized?n=2049", false},
        {"/chunked?n=2048", true},
        {"/chunked?n=5000", false},
    };
    for (const auto& [path, ok] : cases) {
        SCOPED_TRACE(path);
        auto r = Fetch(client, Url(path));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->completed, ok);
        if (ok) {
            EXPECT_EQ(r->body.size(), 2048u);
        } else {
            // What had arrived before the limit was hit is not handed on, so a cut-off body cannot
            // pass for a whole one.
            EXPECT_TRUE(r->body.empty());
            EXPECT_TRUE(Contains(r->error, "larger than the limit of 2048")) << r->error;
        }
    }
}

TEST_F(HttpClientTest, CallbacksRunOnlyInsidePollOnTheCallingThread) {
    HttpClient client(kAgent);
    // True only around the Poll call below, so each callback can note whether it ran from inside
    // it.
    bool insidePoll = false;
    std::vector<bool> seenInsidePoll;
    std::vector<std::thread::id> threads;
    auto record = [&](const HttpResponse&) {
        seenInsidePoll.push_back(insidePoll);
        threads.push_back(std::this_thread::get_id());
    };
    client.Get(Url("/hello"), record);
    client.Get("ftp://127.0.0.1/file", record);  // fails at once, still delivered by Poll
    client.Get("file:///etc/hostname", record);
    EXPECT_TRUE(threads.empty());
    // The two refused requests count as pending as well until their callbacks have been delivered.
    EXPECT_EQ(client.Pending(), 3u);

    // The bound turns a request that never ends into a failed count below instead of a hang. With
    // 1 ms per round it allows at least two seconds.
    for (int i = 0; i < 2000 && client.Pending() > 0; ++i) {
        insidePoll = true;
        client.Poll();
        insidePoll = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(threads.size(), 3u);
    for (std::size_t i = 0; i < threads.size(); ++i) {
        EXPECT_TRUE(seenInsidePoll[i]);
        EXPECT_EQ(threads[i], std::this_thread::get_id());
    }
}

TEST_F(HttpClientTest, OtherSchemesAreRefused) {
    HttpClient client(kAgent);
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        auto r = Fetch(client, url);
        ASSERT_TRUE(r.has_value());
        // A refusal takes the same path as a network failure: one callback with an error text. The
        // empty body shows that the local file was not read out.
        EXPECT_FALSE(r->completed);
        EXPECT_FALSE(r->error.empty());
        EXPECT_TRUE(r->body.empty());
    }
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    testsupport::SilentListener silent;
    HttpClient client(kAgent);
    int calls = 0;
    // Three stages are covered: this request stays unanswered, quick has not been polled yet, and
    // early has already failed but its callback is still owed.
    HttpRequestHandle waiting =
        client.Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/",
                   [&](const HttpResponse&) { ++calls; });
    HttpRequestHandle quick = client.Get(Url("/hello"), [&](const HttpResponse&) { ++calls; });
    HttpRequestHandle early =
        client.Get("file:///etc/hostname", [&](const HttpResponse&) { ++calls; });
    // Before any Poll, then once the slow one is under way.
    EXPECT_TRUE(quick.Cancel());
    EXPECT_TRUE(early.Cancel());
    client.Poll();
    // The poll must leave the third request alone: cancelling two takes the count from 3 to 1.
    EXPECT_TRUE(waiting.Pending());
    EXPECT_EQ(client.Pending(), 1u);
    EXPECT_TRUE(waiting.Cancel());
    // Cancel reports whether there was something to cancel, so the second call returns false.
    EXPECT_FALSE(waiting.Cancel());
    EXPECT_FALSE(waiting.Pending());
    EXPECT_EQ(client.Pending(), 0u);
    // With nothing pending this succeeds at once, cancelled requests are not waited for.
    EXPECT_TRUE(client.WaitAll(1.0));
    // About 100 ms of further polling gives a late completion the chance to show itself.
    for (int i = 0; i < 50; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ACallbackCanCancelAnotherAndStartANewRequest) {
    HttpClient client(kAgent);
    HttpRequestHandle first;
    HttpRequestHandle second;
    int cancelsCalls = 0;
    std::optional<HttpResponse> chained;
    // Takes the handle by reference because second is still unassigned when the callback for first
    // is built. The callback looks at it only when it runs.
    auto cancelOther = [&](HttpRequestHandle& other) {
        return [&](const HttpResponse&) {
            ++cancelsCalls;
            other.Cancel();
            client.Get(Url("/agent"), [&](const HttpResponse& r) { chained = r; });
        };
    };
    first = client.Get(Url("/hello"), cancelOther(second));
    second = client.Get(Url("/hello"), cancelOther(first));
    // WaitAll also covers requests started from within callbacks, otherwise chained could still be
    // empty here.
    ASSERT_TRUE(client.WaitAll(10.0));
    // Whichever request finishes first cancels the other, so the count is 1 in either order, even
    // if both replies are ready in the same poll.
    EXPECT_EQ(cancelsCalls, 1);
    ASSERT_TRUE(chained.has_value());
    EXPECT_EQ(chained->body, kAgent);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingRequestsQuietly) {
    testsupport::SilentListener silent;
    int calls = 0;
    HttpRequestHandle handle;
    {
        HttpClient client(kAgent);
        handle = client.Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/",
                            [&](const HttpResponse&) { ++calls; });
        client.Get(Url("/hello"), [&](const HttpResponse&) { ++calls; });
        // One poll gets the requests going, so the client is destroyed with transfers under way
        // and not merely queued.
        client.Poll();
    }
    EXPECT_EQ(calls, 0);
    // The handle outlives its client and must still answer, reporting that nothing is pending or
    // left to cancel.
    EXPECT_FALSE(handle.Pending());
    EXPECT_FALSE(handle.Cancel());
}

namespace {

// A self-signed certificate for 127.0.0.1 made with the openssl tool.
class TlsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir_ =
            std::filesystem::temp_directory_path() / ("coin-net-tls-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        cert_ = (dir_ / "cert.pem").string();
        key_ = (dir_ / "key.pem").string();
        // The address is given as a subjectAltName because that is where an IP address is matched.
        // With -nodes the key has no passphrase, so the server can load it unattended.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key_ + "' -out '" + cert_ + "' >/dev/null 2>&1";
        // Skipping in SetUp also skips the test body, so server_ is not used while empty. TearDown
        // still runs and copes with that.
        if (std::system(command.c_str()) != 0) {
            GTEST_SKIP() << "openssl tool not available";
        }
        // The server reads both files when constructed, so it can be built only now. That is why
        // the member is an optional.
        server_.emplace(cert_.c_str(), key_.c_str());
        server_->server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure hello", "text/plain");
        });
        ASSERT_TRUE(server_->Start());
    }
    void TearDown() override {
        // Stops the server and joins its thread before its certificate files are removed.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::optional<HttpResponse> Fetch(const HttpClientOptions& options, const std::string& host) {
        // A new client each time, since the options are fixed when it is constructed.
        HttpClient client(kAgent, options);
        std::optional<HttpResponse> got;
        client.Get("https://" + host + ":" + std::to_string(server_->port()) + "/hello",
                   [&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(client.WaitAll(10.0));
        return got;
    }

    std::filesystem::path dir_;
    std::string cert_;
    std::string key_;
    std::optional<testsupport::LocalServer<httplib::SSLServer>> server_;
};

}  // namespace

TEST_F(TlsFixture, CertificatesAndHostNamesAreVerified) {
    // With default options nothing vouches for the self-signed certificate, so the transfer must
    // fail before any body arrives.
    auto untrusted = Fetch({}, "127.0.0.1");
    ASSERT_TRUE(untrusted.has_value());
    EXPECT_FALSE(untrusted->completed);
    EXPECT_TRUE(Contains(untrusted->error, "certificate")) << untrusted->error;

    HttpClientOptions trusting;
    // A self-signed certificate is its own issuer, so naming it as the CA bundle is enough to
    // trust it.
    trusting.caBundlePath = cert_;
    auto trusted = Fetch(trusting, "127.0.0.1");
    ASSERT_TRUE(trusted.has_value());
    EXPECT_TRUE(trusted->completed) << trusted->error;
    EXPECT_EQ(trusted->body, "secure hello");

    // Same certificate, but "localhost" is not a name it carries.
    auto wrongName = Fetch(trusting, "localhost");
    ASSERT_TRUE(wrongName.has_value());
    EXPECT_FALSE(wrongName->completed);
    // The message must blame the name, which shows that this is not the trust check failing again.
    EXPECT_TRUE(Contains(wrongName->error, "subject name")) << wrongName->error;
}

TEST_F(HttpClientTest, ConnectTimeOutIsSeparateFromTheTotal) {
    // A listener whose accept queue is full drops new connection attempts,
    // unless the kernel is set to refuse them instead.
    std::ifstream abortOnOverflow("/proc/sys/net/ipv4/tcp_abort_on_overflow");
    int refuses = 0;
    // If the setting cannot be read, the test goes ahead as if the kernel dropped connections.
    if (abortOnOverflow >> refuses && refuses != 0) {
        GTEST_SKIP() << "kernel refuses connections beyond the backlog";
    }
    // Even with a backlog of 0 Linux queues one finished connection, so the four attempts below
    // are more than enough to fill it. They are closed only after the fetch.
    testsupport::SilentListener full(0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because the attempts that find the queue full would otherwise hang in
        // connect.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(full.port()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    // Lets the kernel finish the handshake that fills the queue before the client tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HttpClient client(kAgent);
    HttpRequestOptions options;
    // Far below the total of 20 s, and Fetch itself waits only 10 s. If the connect limit were
    // ignored, the wait would fail first.
    options.connectTimeoutSeconds = 0.3;
    options.totalTimeoutSeconds = 20.0;
    auto r = Fetch(client, "http://127.0.0.1:" + std::to_string(full.port()) + "/", options);
    for (int fd : fillers) {
        ::close(fd);
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->completed);
    // Both words are needed: the error has to concern connecting, and running out of time rather
    // than a refusal.
    EXPECT_TRUE(Contains(r->error, "connect")) << r->error;
    EXPECT_TRUE(Contains(r->error, "time")) << r->error;
}

namespace {

// Exit codes of the child below.
constexpr int kChildQuick = 0;
constexpr int kChildStuck = 1;
// Differs from both results, so the parent can turn a missing privilege into a skip instead of a
// failure.
constexpr int kChildCannotSetUp = 77;

// In a mount namespace of its own, points the resolver at a local name server that reads
// every query and answers none, starts a request to a name, cancels it once its lookup is
// under way, then destroys the client. Returns how that went as an exit code.
int CancelWhileTheLookupHangs(bool destroyInsteadOfCancel) {
    // A new namespace may still share mount events with its parent. Making every mount private
    // keeps the bind mount below from replacing resolv.conf for the whole machine.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return kChildCannotSetUp;
    }
    // Nothing takes queries off this socket; being bound is enough. With no socket there the
    // kernel would report the port as unreachable and the lookup could fail quickly instead of
    // hanging.
    const int dns = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    // A nameserver line gives only an address, so the resolver expects the standard DNS port.
    // Binding it usually needs privileges, hence the exit code below.
    at.sin_port = htons(53);
    ::inet_pton(AF_INET, "127.0.0.77", &at.sin_addr);
    if (dns < 0 || ::bind(dns, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        return kChildCannotSetUp;
    }
    const std::string conf = "/tmp/cp-resolv-" + std::to_string(::getpid());
    std::ofstream(conf) << "nameserver 127.0.0.77\noptions timeout:5 attempts:2\n";
    if (::mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
        std::filesystem::remove(conf);
        return kChildCannotSetUp;
    }
    // The bind mount keeps the file's contents alive, so the name in /tmp can go straight away.
    std::filesystem::remove(conf);
    // Taken after the setup, so that only the client's work is timed.
    const auto start = std::chrono::steady_clock::now();
    {
        HttpClient client(kAgent);
        HttpRequestHandle handle =
            client.Get("http://lookup-never-answers.coinpusher.test/", [](const HttpResponse&) {});
        // Polls for about 100 ms, so the lookup has begun before the request is dropped.
        for (int i = 0; i < 20; ++i) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // When skipped, the end of the scope destroys the client with its request still pending.
        // The destructor is timed in both cases.
        if (!destroyInsteadOfCancel) {
            handle.Cancel();
        }
    }
    // The resolver gives up after 10 s or more; a client that waited for it took that long.
    const auto took = std::chrono::steady_clock::now() - start;
    // Three seconds lie well above the 100 ms of polling and below even the first 5 s resolver
    // timeout, so a slow machine is not mistaken for a client that waited.
    return took < std::chrono::seconds(3) ? kChildQuick : kChildStuck;
}

TEST(HttpClientLookup, ALookupThatNeverAnswersHoldsUpNeitherACancelNorTheClientsEnd) {
    for (bool destroy : {false, true}) {
        // Each case gets its own process, because the changed mounts must not reach the test
        // process or the other case.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so it neither goes on with the remaining tests nor runs
        // exit handlers and flushes output copied from the parent.
        if (child == 0) {
            ::_exit(CancelWhileTheLookupHangs(destroy));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit code, so a crash fails here and is not read as a
        // result.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kChildCannotSetUp) {
            GTEST_SKIP() << "no mount namespace here to give the resolver a silent name server";
        }
        EXPECT_EQ(WEXITSTATUS(status), kChildQuick)
            << (destroy ? "destroying the client" : "cancelling the request")
            << " waited for the lookup";
    }
}

}  // namespace
