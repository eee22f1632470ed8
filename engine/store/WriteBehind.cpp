#include "engine/store/detail/WriteBehind.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/detail/StoreFiles.h"

namespace engine::store_detail {
namespace {

// The writer thread checkpoints once the log holds this many frames; the main
// connection's own automatic checkpoint is raised to the second figure, so
// that it only steps in when the writer cannot keep up.
constexpr int kWriterCheckpointFrames = 1000;
// An inline writer's folder is copied whole to the page's lasting storage
// after commits, so its log is kept short.
constexpr int kInlineCheckpointFrames = 64;
// After a failed deferred commit the writer waits this long before retrying.
constexpr auto kRetryDelay = std::chrono::seconds(1);

}  // namespace

WriteBehind::WriteBehind(DbPtr db, StmtPtr upsert, bool inlineCommits)
    : db_(std::move(db)), upsert_(std::move(upsert)), inline_(inlineCommits) {
    sqlite3_wal_hook(db_.get(), &WriteBehind::OnCommit, this);
    sqlite3_commit_hook(db_.get(), &OnTransactionCommit, nullptr);
    if (!inline_)
        thread_ = std::thread([this] { Run(); });
    Register(this, true);
}

WriteBehind::~WriteBehind() {
    Register(this, false);
    if (inline_) {
        if (!pending_.empty())
            CommitPending();
    } else {
        {
            std::lock_guard<std::mutex> lock(mu_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    if (unreported_) {
        Log::Warning("key-value store: deferred values were not written before closing: " +
                     unreported_->message);
    }
}

std::unique_ptr<WriteBehind> WriteBehind::Start(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK)
        return nullptr;
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 2000);
    StmtPtr upsert;
    if (Exec(db.get(), "PRAGMA synchronous=NORMAL") != SQLITE_OK ||
        Prepare(db.get(), kUpsertSql, &upsert) != SQLITE_OK) {
        return nullptr;
    }
    return std::make_unique<WriteBehind>(std::move(db), std::move(upsert), CommitsInline());
}

Status WriteBehind::Put(std::span<const KeyValueStore::KeyText> values) {
    std::unique_lock<std::mutex> lock(mu_);
    for (const auto& [key, value] : values) {
        auto it = pending_.find(key);
        if (it == pending_.end())
            it = pending_.emplace(std::string(key), Pending{}).first;
        it->second.value.assign(value.data(), value.size());
        it->second.version = ++nextVersion_;
    }
    std::optional<Error> failure = std::exchange(unreported_, std::nullopt);
    if (inline_) {
        lock.unlock();
        if (std::chrono::steady_clock::now() >= nextCommit_)
            CommitInline();
        return failure ? Status(std::move(*failure)) : Status::Ok();
    }
    const bool idle = idle_;
    lock.unlock();
    if (idle)
        wake_.notify_one();
    return failure ? Status(std::move(*failure)) : Status::Ok();
}

Status WriteBehind::Flush() {
    if (inline_) {
        if (!pending_.empty())
            CommitInline();
        std::optional<Error> failure = std::exchange(unreported_, std::nullopt);
        return failure ? Status(std::move(*failure)) : Status::Ok();
    }
    std::unique_lock<std::mutex> lock(mu_);
    const uint64_t since = attemptsStarted_;
    ++flushWaiters_;
    wake_.notify_one();
    settled_.wait(lock, [&] { return pending_.empty() || lastFailedAttempt_ > since; });
    --flushWaiters_;
    std::optional<Error> failure = std::exchange(unreported_, std::nullopt);
    return failure ? Status(std::move(*failure)) : Status::Ok();
}

std::string WriteBehind::FailurePhrase() const {
    std::lock_guard<std::mutex> lock(mu_);
    return failurePhrase_;
}

bool WriteBehind::Lookup(std::string_view key, std::string* out) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = pending_.find(key);
    if (it == pending_.end())
        return false;
    if (out != nullptr)
        *out = it->second.value;
    return true;
}

std::vector<std::string> WriteBehind::PendingKeysWithPrefix(std::string_view prefix) const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> keys;
    for (auto it = pending_.lower_bound(prefix);
         it != pending_.end() && std::string_view(it->first).substr(0, prefix.size()) == prefix;
         ++it) {
        keys.push_back(it->first);
    }
    return keys;
}

void WriteBehind::Forget(std::string_view key) {
    std::lock_guard<std::mutex> lock(mu_);
    if (auto it = pending_.find(key); it != pending_.end())
        pending_.erase(it);
    settled_.notify_all();
}

void WriteBehind::ForgetAll() {
    std::lock_guard<std::mutex> lock(mu_);
    pending_.clear();
    settled_.notify_all();
}

void WriteBehind::FlushAll() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (WriteBehind* w : Registry()) {
        if (Status s = w->Flush(); !s) {
            Log::Warning("key-value store: deferred values were not written at exit: " +
                         s.error().message);
        }
    }
}

std::mutex& WriteBehind::RegistryMutex() {
    static auto* m = new std::mutex();
    return *m;
}

std::vector<WriteBehind*>& WriteBehind::Registry() {
    static auto* r = new std::vector<WriteBehind*>();
    return *r;
}

void WriteBehind::Register(WriteBehind* w, bool add) {
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(&WriteBehind::FlushAll); });
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& r = Registry();
    if (add)
        r.push_back(w);
    else
        r.erase(std::remove(r.begin(), r.end(), w), r.end());
}

int WriteBehind::OnCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<WriteBehind*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

void WriteBehind::CommitInline() {
    const bool ok = CommitPending();
    if (ok && walFrames_ >= kInlineCheckpointFrames) {
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        walFrames_ = 0;
    }
    nextCommit_ = ok ? std::chrono::steady_clock::time_point{}
                     : std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::milliseconds>(kRetryDelay);
}

void WriteBehind::Run() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        idle_ = true;
        wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
        idle_ = false;
        if (pending_.empty() && stop_)
            break;
        // Coalesce: one commit per interval carries the newest values.
        wake_.wait_until(lock, nextCommit_, [&] { return stop_ || flushWaiters_ > 0; });
        lock.unlock();
        const bool ok = CommitPending();
        if (ok && walFrames_ >= kWriterCheckpointFrames) {
            // Passive: never blocks the main connection; frames still
            // in use are copied by a later checkpoint.
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
            walFrames_ = 0;
        }
        lock.lock();
        nextCommit_ = std::chrono::steady_clock::now() +
                      (ok ? std::chrono::milliseconds(KeyValueStore::kWriteBehindMs)
                          : std::chrono::duration_cast<std::chrono::milliseconds>(kRetryDelay));
        settled_.notify_all();
        if (!ok && stop_)
            break;  // the destructor reports what could not be written
    }
}

bool WriteBehind::CommitPending() {
    std::lock_guard<std::mutex> commits(commitMu_);
    size_t n = 0;
    uint64_t attempt;
    {
        std::lock_guard<std::mutex> lock(mu_);
        attempt = ++attemptsStarted_;
        for (const auto& [key, p] : pending_) {
            if (n == batch_.size())
                batch_.emplace_back();
            Entry& e = batch_[n++];
            e.key.assign(key);
            e.value.assign(p.value);
            e.version = p.version;
        }
    }
    if (n == 0)
        return true;
    std::string failure;
    int rc = Exec(db_.get(), "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        failure = "cannot store key \"" + batch_[0].key.substr(0, 80) + "\": " + Why(rc);
    for (size_t i = 0; i < n && failure.empty(); ++i) {
        sqlite3_stmt* s = upsert_.get();
        Connection::Use use{s};
        BindText(s, 1, batch_[i].key);
        sqlite3_bind_int(s, 2, kText);
        BindText(s, 3, batch_[i].value);
        if ((rc = sqlite3_step(s)) != SQLITE_DONE) {
            failure = "cannot store key \"" + batch_[i].key.substr(0, 80) + "\": " + Why(rc);
        }
    }
    if (failure.empty() && (rc = Exec(db_.get(), "COMMIT")) != SQLITE_OK)
        failure = "cannot store key \"" + batch_[0].key.substr(0, 80) + "\": " + Why(rc);
    const int failedErrno = failure.empty() ? 0 : sqlite3_system_errno(db_.get());
    if (!failure.empty() && !sqlite3_get_autocommit(db_.get()))
        Exec(db_.get(), "ROLLBACK");

    std::lock_guard<std::mutex> lock(mu_);
    if (!failure.empty()) {
        unreported_ = Error{std::move(failure)};
        failurePhrase_ = RefusalPhrase(rc, failedErrno);
        lastFailedAttempt_ = attempt;
        return false;
    }
    failurePhrase_.clear();
    for (size_t i = 0; i < n; ++i) {
        auto it = pending_.find(batch_[i].key);
        if (it != pending_.end() && it->second.version == batch_[i].version)
            pending_.erase(it);
    }
    return true;
}

}  // namespace engine::store_detail
