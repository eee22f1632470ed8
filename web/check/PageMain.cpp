// The browser build's own checks, run on a page in Chromium by
// tests/web/web-checks.mjs: the probe's texts for comparison with the native
// build, the store's inline writer over the IndexedDB-mirrored save folder,
// and the HTTP client over the browser's fetch against the test's server.
//
// The page passes the phase ("write": first visit, "reload": after a reload)
// and the server's address. Each check writes "PASS name" or "FAIL name:
// why"; "DONE" ends the run.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/store/KeyValueStore.h"
#include "web/check/Probe.h"

// clang-format off
// Makes every write into the save folder fail as a full disk would, or stops
// doing so.
EM_JS(void, webcheck_fail_save_writes, (int on), {
    var FS = Module["FS"];
    if (!Module["coinRealWrite"]) Module["coinRealWrite"] = FS.write;
    FS.write = on ? function (stream) {
        if (stream.path && stream.path.indexOf("/save/") === 0) throw new FS.ErrnoError(28);
        return Module["coinRealWrite"].apply(FS, arguments);
    } : Module["coinRealWrite"];
});
// How often the store told the page that the folder changed.
EM_JS(int, webcheck_folder_changes, (), { return Module["coinFolderChanges"] | 0; });
EM_JS(void, webcheck_finished, (), { Module["coinChecksDone"](); });
// clang-format on

namespace {

constexpr const char* kStore = "/save/prefs.sqlite";
std::string g_phase;
std::string g_origin;
int g_failures = 0;

void Check(const std::string& name, bool ok, const std::string& why = {}) {
    if (ok) {
        std::printf("PASS %s\n", name.c_str());
    } else {
        ++g_failures;
        std::printf("FAIL %s: %s\n", name.c_str(), why.c_str());
    }
    std::fflush(stdout);
}

bool WriteFile(const char* path, const std::string& text) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

const std::string kNulText = std::string("before\0after", 12);

std::unique_ptr<engine::KeyValueStore> OpenStore(const std::string& name) {
    auto r = engine::KeyValueStore::Open(kStore);
    if (!r.ok()) {
        Check(name, false, "the store did not open: " + r.error().message);
        return nullptr;
    }
    return std::move(r).value();
}

// First visit: every kind of write commits before the call returns and tells
// the page; a failed commit is reported by the next call, kept and retried.
void StoreWrite() {
    auto store = OpenStore("store.opens");
    if (!store)
        return;
    Check("store.opens clean", store->RecoveryNote().empty(), store->RecoveryNote());
    const bool wrote = store->SetString("text", kNulText).ok() && store->SetInt("int", -42).ok() &&
                       store->SetFloat("float", 2.5f).ok();
    Check("store.set", wrote, "a Set failed: " + store->SavingProblem());

    const int changes = webcheck_folder_changes();
    const long long logBefore = FileSize(std::string(kStore) + "-wal");
    const std::string info(5000, 'i');
    const bool deferred = store->SetStringDeferred("Game_Key_Info", info).ok();
    const long long logAfter = FileSize(std::string(kStore) + "-wal");
    Check("store.deferred write commits inline",
          deferred && webcheck_folder_changes() > changes && logAfter > logBefore,
          "ok " + std::to_string(deferred) + ", folder changes " + std::to_string(changes) +
              " -> " + std::to_string(webcheck_folder_changes()) + ", log " +
              std::to_string(logBefore) + " -> " + std::to_string(logAfter));

    // The disk fills: the write still reads back, and its failure is the
    // next call's answer, never silent.
    webcheck_fail_save_writes(1);
    const engine::Status first = store->SetStringDeferred("Game_Key_Info", "while full");
    const engine::Status flushed = store->Flush();
    Check("store.failed commit reported by the next call",
          first.ok() && !flushed.ok() &&
              flushed.error().message.find("Game_Key_Info") != std::string::npos &&
              !store->SavingProblem().empty(),
          "first " + std::string(first.ok() ? "ok" : first.error().message) + ", flush " +
              (flushed.ok() ? std::string("ok") : flushed.error().message));
    Check("store.value readable while unsaved", store->GetString("Game_Key_Info") == "while full");
    const engine::Status again = store->Flush();
    Check("store.still failing is reported again", !again.ok());
    webcheck_fail_save_writes(0);
    const engine::Status retried = store->Flush();
    Check("store.retried once the disk has room", retried.ok() && store->SavingProblem().empty(),
          retried.ok() ? store->SavingProblem() : retried.error().message);
    // Pending at close: the destructor commits it.
    webcheck_fail_save_writes(1);
    (void)store->SetStringDeferred("closing", "at close");
    webcheck_fail_save_writes(0);
    store.reset();
}

// After the reload: the folder came back from IndexedDB whole.
void StoreReload() {
    auto store = OpenStore("reload.opens");
    if (!store)
        return;
    Check("reload.opens clean", store->RecoveryNote().empty(), store->RecoveryNote());
    Check("reload.text", store->GetString("text") == kNulText, store->GetString("text"));
    Check("reload.int", store->GetInt("int") == -42, std::to_string(store->GetInt("int")));
    Check("reload.float", store->GetFloat("float") == 2.5f,
          std::to_string(store->GetFloat("float")));
    Check("reload.retried value", store->GetString("Game_Key_Info") == "while full",
          store->GetString("Game_Key_Info").substr(0, 40));
    Check("reload.committed at close", store->GetString("closing") == "at close",
          store->GetString("closing"));
}

// The fetch checks run one after another, each polled once a frame.
struct NetCheck {
    std::string name;
    std::function<void(engine::HttpClient&, NetCheck&)> start;
    double seconds = 10;  // a check not done by then fails
    bool done = false;
    double started = 0;
    engine::HttpRequestHandle handle;
    int calls = 0;
};

// Blocks of every small size written with one byte after a cancel: a
// transfer freed too early would have its memory handed out here, and the
// browser's late answer would then write into them.
struct Canary {
    std::vector<std::string> blocks;
    void Lay() {
        for (int round = 0; round < 40; ++round)
            for (size_t size = 24; size <= 400; size += 8)
                blocks.emplace_back(size, 'Z');
    }
    bool Intact() const {
        for (const std::string& b : blocks)
            if (b.find_first_not_of('Z') != std::string::npos)
                return false;
        return true;
    }
};
Canary g_canary;

std::string Bytes() {
    std::string s;
    for (int i = 0; i < 4096; ++i)
        s.push_back(static_cast<char>((i * 7 + i / 256) & 0xff));
    return s;
}

std::string Describe(const engine::HttpResponse& r) {
    return "completed " + std::to_string(r.completed) + " status " + std::to_string(r.status) +
           " body " + std::to_string(r.body.size()) + " bytes, error \"" + r.error + "\"";
}

std::unique_ptr<engine::HttpClient> g_client;
std::unique_ptr<engine::HttpClient> g_small;  // a client with a small body limit
std::vector<NetCheck> g_net;
size_t g_next = 0;

void AddNetChecks() {
    const std::string o = g_origin;
    auto expect = [](NetCheck& c, bool ok, const engine::HttpResponse& r) {
        c.done = true;
        Check(c.name, ok, Describe(r));
    };
    g_net.push_back({"net.get 200 with the body's bytes intact", [o, expect](auto& http, auto& c) {
                         c.handle = http.Get(o + "/bytes", [&c, expect](const auto& r) {
                             expect(c, r.completed && r.status == 200 && r.body == Bytes(), r);
                         });
                     }});
    g_net.push_back(
        {"net.get 404 completes with its status and body", [o, expect](auto& http, auto& c) {
             c.handle = http.Get(o + "/missing", [&c, expect](const auto& r) {
                 expect(c, r.completed && r.status == 404 && r.body == "not here", r);
             });
         }});
    g_net.push_back({"net.post sends its body, type and headers", [o, expect](auto& http, auto& c) {
                         engine::HttpRequestOptions options;
                         options.headers = {{"X-Coin-Check", "yes"}};
                         c.handle = http.Post(
                             o + "/echo", Bytes(), "application/octet-stream",
                             [&c, expect](const auto& r) {
                                 expect(c,
                                        r.completed && r.status == 200 &&
                                            r.body == "application/octet-stream yes\n" + Bytes(),
                                        r);
                             },
                             options);
                     }});
    g_net.push_back({"net.time-out fails the request", [o, expect](auto& http, auto& c) {
                         engine::HttpRequestOptions options;
                         options.totalTimeoutSeconds = 0.5;
                         c.handle = http.Get(
                             o + "/hang?ms=4000",
                             [&c, expect](const auto& r) {
                                 expect(c, !r.completed && !r.error.empty() && r.body.empty(), r);
                             },
                             options);
                     }});
    g_net.push_back({"net.refused connection fails the request", [expect](auto& http, auto& c) {
                         c.handle = http.Get("http://127.0.0.1:9/", [&c, expect](const auto& r) {
                             expect(c, !r.completed && !r.error.empty(), r);
                         });
                     }});
    g_net.push_back({"net.only http and https", [expect](auto& http, auto& c) {
                         c.handle = http.Get("file:///etc/passwd", [&c, expect](const auto& r) {
                             expect(c, !r.completed && r.error.find("only http") == 0, r);
                         });
                     }});
    g_net.push_back({"net.body over the limit fails", [o, expect](auto&, auto& c) {
                         c.handle = g_small->Get(o + "/bytes", [&c, expect](const auto& r) {
                             expect(c,
                                    !r.completed &&
                                        r.error.find("larger than the limit") != std::string::npos,
                                    r);
                         });
                     }});
    // Cancelled in flight: the callback never runs, not even once the server
    // answers a second later; the transfer is kept until then.
    g_net.push_back({"net.cancel in flight",
                     [o](auto& http, auto& c) {
                         c.handle = http.Get(o + "/hang?ms=800", [&c](const auto&) { ++c.calls; });
                         const bool cancelled = c.handle.Cancel();
                         g_canary.Lay();
                         if (!cancelled || c.handle.Pending() || http.Pending() != 0) {
                             c.done = true;
                             Check(c.name, false, "not cancelled");
                         }
                     },
                     3});
    // A client destroyed with a request in flight: the page goes on.
    g_net.push_back({"net.client destroyed in flight",
                     [o](auto&, auto& c) {
                         auto doomed = std::make_unique<engine::HttpClient>("coinpusher/check");
                         doomed->Get(o + "/hang?ms=300", [&c](const auto&) { ++c.calls; });
                         doomed.reset();
                         g_canary.Lay();
                     },
                     2});
}

void Finish() {
    g_client.reset();
    g_small.reset();
    std::printf("DONE %d\n", g_failures);
    std::fflush(stdout);
    emscripten_cancel_main_loop();
    webcheck_finished();
}

void Frame() {
    g_client->Poll();
    g_small->Poll();
    if (g_next >= g_net.size()) {
        Finish();
        return;
    }
    NetCheck& c = g_net[g_next];
    const double now = emscripten_get_now() / 1000.0;
    if (c.started == 0) {
        c.started = now;
        c.start(*g_client, c);
        return;
    }
    if (c.done) {
        ++g_next;
        return;
    }
    if (now - c.started > c.seconds) {
        c.done = true;
        // The cancel checks pass by running out their time without a call.
        const bool quietEnd =
            c.name == "net.cancel in flight" || c.name == "net.client destroyed in flight";
        Check(c.name, quietEnd && c.calls == 0 && g_canary.Intact(),
              quietEnd ? "the callback ran " + std::to_string(c.calls) + " time(s), memory " +
                             (g_canary.Intact() ? "intact" : "overwritten after the cancel")
                       : "no answer in " + std::to_string(int(c.seconds)) + " s");
    }
}

}  // namespace

int main(int argc, char** argv) {
    g_phase = argc > 1 ? argv[1] : "";
    g_origin = argc > 2 ? argv[2] : "";
    engine::Log::SetEnabled(false);
    if (g_phase == "write") {
        Check("probe.written", WriteFile("/compat.txt", webcheck::CompatProbe()) &&
                                   WriteFile("/breaks.txt", webcheck::LineBreaks()));
        StoreWrite();
        g_client = std::make_unique<engine::HttpClient>("coinpusher/check");
        engine::HttpClientOptions small;
        small.maxBodyBytes = 1000;
        g_small = std::make_unique<engine::HttpClient>("coinpusher/check", small);
        AddNetChecks();
        emscripten_set_main_loop(Frame, 0, 0);
        return 0;
    }
    if (g_phase == "reload")
        StoreReload();
    else
        Check("phase", false, "unknown phase \"" + g_phase + "\"");
    std::printf("DONE %d\n", g_failures);
    std::fflush(stdout);
    webcheck_finished();
    return 0;
}
