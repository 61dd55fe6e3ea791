// SQLite on one worker thread per connection and a flusher thread that makes its commits durable; each result
// is posted back to the loop under a work ticket, deferred while it waits for the disk.
#include "platform/SqlConnection.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <utility>

namespace vx {

namespace {

struct Job {
    enum class Kind { Open, Statement, Transaction };
    Kind kind = Kind::Statement;
    std::filesystem::path path;
    std::string sql;
    std::vector<SqlValue> params;
    SqlConnection::Callback done;
    std::vector<SqlStatement> statements;
    SqlConnection::BatchCallback batchDone;
};

SqlResult failure(std::string message) {
    SqlResult r;
    r.ok = false;
    r.error = std::move(message);
    return r;
}

bool onlySpaceOrSemicolons(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) {
        if (*text != ';' && *text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') {
            return false;
        }
    }
    return true;
}

// The files of every connection go through this layer, which passes everything on to the system's own,
// except that a write-ahead log is not synced on the thread that runs the statements while that thread has
// deferral on: the commit returns once written, and the connection's flusher syncs the log before the
// commit's result is handed over. Every other sync (the database file, checkpoints, closing) is done at once.
thread_local bool deferLogSyncs = false;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool log;
};

sqlite3_vfs* rootVfs() {
    static sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
    return root;
}

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}

int shimClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    const int rc = r->pMethods != nullptr ? r->pMethods->xClose(r) : SQLITE_OK;
    return rc;
}
int shimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), buf, n, at);
}
int shimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    if (reinterpret_cast<ShimFile*>(f)->log && deferLogSyncs) {
        return SQLITE_OK;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), at, p);
}

const sqlite3_io_methods SHIM_METHODS = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->base.pMethods = nullptr;
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->log = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = rootVfs()->xOpen(rootVfs(), name, shim->real, flags, outFlags);
    if (shim->real->pMethods != nullptr) {
        // Set even when the open failed, so that SQLite's close reaches the real file.
        shim->base.pMethods = &SHIM_METHODS;
    }
    return rc;
}

const char* const SHIM_VFS = "vx-flusher";

void registerShim() {
    static const bool registered = [] {
        static sqlite3_vfs shim = *rootVfs();
        shim.zName = SHIM_VFS;
        shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + rootVfs()->szOsFile;
        shim.pNext = nullptr;
        shim.xOpen = shimOpen;
        sqlite3_vfs_register(&shim, 0);
        return true;
    }();
    (void)registered;
}

// One job handed to the worker, from its request until its result is handed to the loop.
struct Pending {
    std::uint64_t seq = 0;
    SqlConnection::Callback done;
    SqlConnection::BatchCallback batchDone;
    std::vector<SqlResult> results; // one for a statement, one per statement of a transaction
    bool ready = false;             // its result may be handed over
    // Its changes are committed but wait for the flush of commit `generation` before they count as done.
    bool deferred = false;
    std::uint64_t generation = 0;
};

// What a job did, as the worker saw it.
struct Outcome {
    std::vector<SqlResult> results;
    bool wrote = false; // it changed the file, so its result waits for the flush
};

} // namespace

struct SqlConnection::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    int unfinished = 0; // queued or running
    bool stopping = false;
    bool closed = false;
    sqlite3* db = nullptr;
    std::thread worker;
    EventLoop* loop = nullptr;
    std::weak_ptr<Shared> self;

    // Results in request order, waiting for the flush or for an earlier result, then handed over in order.
    std::uint64_t nextSeq = 0;
    std::deque<Pending> pending;
    // Handed to the loop, not yet delivered: every posted delivery takes those up to its own number.
    std::deque<std::pair<std::uint64_t, std::function<void()>>> outbox;

    // The flusher: commits are written without waiting for the disk, and this thread makes them durable
    // (fdatasync of the write-ahead log) while the worker goes on with the next ones.
    std::thread flusher;
    std::condition_variable flushChanged;
    std::uint64_t committed = 0; // generations of commits that changed the file
    std::uint64_t flushed = 0;
    bool flusherStopping = false;
    std::filesystem::path dbPath; // of the open file; the log is beside it
    bool dbPathChanged = false;

    // Called on the loop thread. After close() nothing runs, but the caller still hears of it through the
    // loop.
    void enqueue(const std::shared_ptr<Shared>& me, EventLoop& target, Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!closed) {
                ++unfinished;
                jobs.push_back(std::move(job));
                target.beginWork();
                changed.notify_all();
                return;
            }
        }
        // Behind every result still to be delivered, like any other.
        const SqlResult closedResult = failure("the connection is closed");
        std::function<void()> deliver;
        if (job.kind == Job::Kind::Transaction) {
            deliver = [done = std::move(job.batchDone), closedResult, count = job.statements.size()] {
                if (done) {
                    done(std::vector<SqlResult>(count, closedResult));
                }
            };
        } else {
            deliver = [done = std::move(job.done), closedResult] {
                if (done) {
                    done(closedResult);
                }
            };
        }
        std::lock_guard<std::mutex> lock(mutex);
        const std::uint64_t seq = ++nextSeq;
        outbox.emplace_back(seq, std::move(deliver));
        target.post([weak = std::weak_ptr<Shared>(me), seq] { deliverUpTo(weak, seq); });
    }

    // Worker thread: files the outcome of a job run. A job that changed the file waits for its flush; the
    // loop need not wait for it meanwhile, so its ticket is deferred.
    void finish(Job& job, Outcome outcome) {
        std::vector<Handed> handed;
        {
            std::lock_guard<std::mutex> lock(mutex);
            Pending p;
            p.seq = ++nextSeq;
            p.done = std::move(job.done);
            p.batchDone = std::move(job.batchDone);
            p.results = std::move(outcome.results);
            if (outcome.wrote) {
                p.deferred = true;
                p.generation = committed;
                // The flusher may have flushed this commit already, between the commit and now.
                p.ready = p.generation <= flushed;
                loop->deferWork();
                flushChanged.notify_all();
            } else {
                p.ready = true;
            }
            pending.push_back(std::move(p));
            handed = publish();
        }
        handOver(handed);
    }

    struct Handed {
        std::uint64_t seq;
        bool deferred;
    };

    // Under the mutex: moves every result whose turn has come to the outbox, in request order.
    std::vector<Handed> publish() {
        std::vector<Handed> handed;
        while (!pending.empty() && pending.front().ready) {
            Pending p = std::move(pending.front());
            pending.pop_front();
            std::function<void()> deliver;
            if (p.batchDone) {
                deliver = [done = std::move(p.batchDone), results = std::move(p.results)] { done(results); };
            } else if (p.done) {
                deliver = [done = std::move(p.done), result = std::move(p.results.front())] { done(result); };
            }
            outbox.emplace_back(p.seq, std::move(deliver));
            handed.push_back({p.seq, p.deferred});
            --unfinished;
        }
        if (!handed.empty()) {
            changed.notify_all();
        }
        return handed;
    }

    // Outside the mutex, so that the loop thread's requests never wait behind it: posts the deliveries,
    // then releases their tickets. A result that nothing waits for is posted deferred, so that the virtual
    // loop delivers it at a point that does not depend on the disk's speed. Each delivery takes every
    // result up to its own, so the order holds whichever thread posts first.
    void handOver(const std::vector<Handed>& handed) {
        for (const Handed& h : handed) {
            auto deliver = [weak = self, upTo = h.seq] { deliverUpTo(weak, upTo); };
            if (h.deferred) {
                loop->postDeferred(std::move(deliver));
                loop->endDeferredWork();
            } else {
                loop->post(std::move(deliver));
                loop->endWork();
            }
        }
    }

    // Loop thread: delivers the results handed over up to `upTo`, in order. A connection destroyed before
    // its results were delivered takes its callbacks' owners with it.
    static void deliverUpTo(const std::weak_ptr<Shared>& weak, std::uint64_t upTo) {
        for (;;) {
            std::function<void()> deliver;
            {
                std::shared_ptr<Shared> shared = weak.lock();
                if (!shared) {
                    return;
                }
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (shared->outbox.empty() || shared->outbox.front().first > upTo) {
                    return;
                }
                deliver = std::move(shared->outbox.front().second);
                shared->outbox.pop_front();
            }
            if (deliver) {
                deliver();
            }
        }
    }

    // Flusher thread.
    void runFlusher() {
        int log = -1;
        std::filesystem::path logPath;
        sqlite3* checkpointer = nullptr;
        std::uint64_t sinceCheckpoint = 0;
        const auto closeLog = [&] {
            if (log >= 0) {
                ::close(log);
                log = -1;
            }
            if (checkpointer != nullptr) {
                sqlite3_close_v2(checkpointer);
                checkpointer = nullptr;
            }
        };
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            flushChanged.wait(lock, [this] { return flushed < committed || flusherStopping; });
            if (flushed >= committed) {
                break;
            }
            const std::uint64_t generation = committed;
            if (dbPathChanged) {
                dbPathChanged = false;
                closeLog();
                logPath = dbPath;
                logPath += "-wal";
            }
            const std::filesystem::path file = dbPath;
            lock.unlock();
            std::string error;
            if (log < 0) {
                log = ::open(logPath.c_str(), O_RDONLY | O_CLOEXEC);
                if (log < 0 && errno == ENOENT) {
                    // No log yet: the statement wrote nothing to it (a pragma, a table that exists).
                } else if (log < 0) {
                    error = std::string("cannot open the log to flush it: ") + std::strerror(errno);
                } else {
                    // The log's name in its directory must last as well as its contents.
                    syncDirectory(logPath.parent_path());
                }
            }
            if (log >= 0 && ::fdatasync(log) != 0) {
                error = std::string("cannot flush the log to disk: ") + std::strerror(errno);
                closeLog();
            }
            lock.lock();
            for (Pending& p : pending) {
                if (p.deferred && p.generation > generation) {
                    break; // later commits, in order
                }
                if (p.deferred && !p.ready) {
                    p.ready = true;
                    if (!error.empty()) {
                        // Committed, but whether it reached the disk is unknown: reported as not done.
                        p.results.assign(p.results.size(), failure(error));
                    }
                }
            }
            sinceCheckpoint += generation - std::exchange(flushed, generation);
            const std::vector<Handed> handed = publish();
            changed.notify_all();
            lock.unlock();
            handOver(handed);
            lock.lock();
            // The log is copied into the file now and then, after the results are handed over and here
            // rather than in a commit of the worker, which would then wait for the disk.
            if (error.empty() && sinceCheckpoint >= CHECKPOINT_COMMITS) {
                sinceCheckpoint = 0;
                lock.unlock();
                if (checkpointer == nullptr && sqlite3_open_v2(file.c_str(), &checkpointer,
                                                               SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                    sqlite3_close_v2(checkpointer);
                    checkpointer = nullptr;
                }
                if (checkpointer != nullptr) {
                    sqlite3_wal_checkpoint_v2(checkpointer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                              nullptr);
                }
                lock.lock();
            }
        }
        lock.unlock();
        closeLog();
    }

    static void syncDirectory(const std::filesystem::path& dir) {
        const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    // Worker thread: waits until every commit so far is flushed (before the file changes under the
    // flusher).
    void waitForFlusher() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return flushed >= committed; });
    }

    // Worker thread: counts a commit that changed the file and wakes the flusher.
    void committedChange() {
        std::lock_guard<std::mutex> lock(mutex);
        ++committed;
    }

    static constexpr std::uint64_t CHECKPOINT_COMMITS = 500;

    // The transactions queued together run as one file transaction with one commit, each under a savepoint
    // of its own: a failed statement leaves nothing of its transaction behind and the others go on; a failed
    // commit, or a failure that ends the file transaction, fails every one of them that had not failed.
    std::vector<Outcome> transactions(std::span<const Job> group) {
        std::vector<Outcome> outcomes(group.size());
        const auto failAll = [&](const std::string& error) {
            for (std::size_t i = 0; i < group.size(); ++i) {
                std::vector<SqlResult>& results = outcomes[i].results;
                if (results.empty() || results.front().ok) {
                    results.assign(group[i].statements.size(), failure(error));
                }
                outcomes[i].wrote = false;
            }
        };
        SqlResult begun = execute("BEGIN IMMEDIATE", {});
        if (!begun.ok) {
            failAll(begun.error);
            return outcomes;
        }
        bool anyWrote = false;
        for (std::size_t j = 0; j < group.size(); ++j) {
            const std::vector<SqlStatement>& statements = group[j].statements;
            SqlResult saved = execute("SAVEPOINT turn", {});
            if (!saved.ok) {
                rollback();
                failAll(saved.error);
                return outcomes;
            }
            std::vector<SqlResult>& out = outcomes[j].results;
            out.reserve(statements.size());
            bool wrote = false;
            for (const SqlStatement& statement : statements) {
                out.push_back(execute(statement.sql, statement.params, &wrote));
                if (!out.back().ok) {
                    break;
                }
            }
            if (!out.empty() && !out.back().ok) {
                const std::string error = out.back().error;
                out.assign(statements.size(), failure(error));
                if (sqlite3_get_autocommit(db) != 0) {
                    // SQLite ended the whole transaction: what the earlier ones wrote is gone too.
                    failAll(error);
                    return outcomes;
                }
                execute("ROLLBACK TO turn", {});
                wrote = false;
            }
            execute("RELEASE turn", {});
            outcomes[j].wrote = wrote;
            anyWrote = anyWrote || wrote;
        }
        SqlResult commit = execute("COMMIT", {});
        if (!commit.ok) {
            rollback();
            failAll(commit.error);
        } else if (anyWrote) {
            committedChange();
        }
        return outcomes;
    }

    void rollback() {
        if (db != nullptr && sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    void closeDb() {
        // Closing the last connection copies the log into the file, which must sync the log first.
        const bool deferring = std::exchange(deferLogSyncs, false);
        for (auto& [sql, stmt] : prepared) {
            sqlite3_finalize(stmt);
        }
        prepared.clear();
        if (db != nullptr) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        deferLogSyncs = deferring;
    }

    SqlResult open(const std::filesystem::path& path) {
        waitForFlusher();
        closeDb();
        std::error_code ec;
        if (path.has_parent_path()) {
            std::filesystem::create_directories(path.parent_path(), ec);
            if (ec) {
                return failure("cannot create the directory " + path.parent_path().string() + ": " +
                               ec.message());
            }
        }
        sqlite3* handle = nullptr;
        registerShim();
        const int rc = sqlite3_open_v2(path.string().c_str(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, SHIM_VFS);
        if (rc != SQLITE_OK) {
            SqlResult r = failure("cannot open " + path.string() + ": " +
                                  (handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)));
            sqlite3_close_v2(handle);
            return r;
        }
        sqlite3_busy_timeout(handle, 2000);
        // The journal mode reads the file, so a directory or a file that is no database fails here, at open.
        char* message = nullptr;
        if (sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, &message) != SQLITE_OK) {
            SqlResult r = failure("cannot open " + path.string() + ": " +
                                  (message != nullptr ? message : sqlite3_errmsg(handle)));
            sqlite3_free(message);
            sqlite3_close_v2(handle);
            return r;
        }
        // A commit is on disk before its result is handed over, whatever the library's default for WAL
        // files; the worker's commits leave that sync to the flusher. The log is copied into the file by the
        // flusher as well, so that no commit of the worker waits for the disk.
        sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        db = handle;
        std::lock_guard<std::mutex> lock(mutex);
        dbPath = path;
        dbPathChanged = true;
        return {};
    }

    // `wrote` is set when the statement may have changed the file.
    SqlResult execute(const std::string& sql, const std::vector<SqlValue>& params, bool* wrote = nullptr) {
        if (db == nullptr) {
            return failure("the database is not open");
        }
        std::string problem;
        sqlite3_stmt* stmt = statementFor(sql, problem);
        if (stmt == nullptr) {
            return failure(problem);
        }
        const int expected = sqlite3_bind_parameter_count(stmt);
        if (expected != static_cast<int>(params.size())) {
            return failure("the statement takes " + std::to_string(expected) + " parameters, " +
                           std::to_string(params.size()) + " given");
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            const SqlValue& v = params[i];
            if (const auto* n = std::get_if<std::int64_t>(&v)) {
                sqlite3_bind_int64(stmt, index, *n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                sqlite3_bind_double(stmt, index, *d);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(stmt, index);
            }
        }
        if (wrote != nullptr && sqlite3_stmt_readonly(stmt) == 0) {
            *wrote = true;
        }
        SqlResult result;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(stmt, c);
            result.columns.emplace_back(name != nullptr ? name : "");
        }
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                std::vector<std::optional<std::string>> row;
                for (int c = 0; c < columns; ++c) {
                    if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                        row.emplace_back(std::nullopt);
                    } else {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                        row.emplace_back(
                            std::string(text != nullptr ? text : "", sqlite3_column_bytes(stmt, c)));
                    }
                }
                result.rows.push_back(std::move(row));
            } else if (rc == SQLITE_DONE) {
                break;
            } else {
                result = failure(sqlite3_errmsg(db));
                break;
            }
        }
        // Kept for the next request of the same text, with nothing bound.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return result;
    }

    // The prepared statement of this text, prepared once and kept; null with the problem when it cannot run.
    sqlite3_stmt* statementFor(const std::string& sql, std::string& problem) {
        for (auto it = prepared.begin(); it != prepared.end(); ++it) {
            if (it->first == sql) {
                return it->second;
            }
        }
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
            problem = sqlite3_errmsg(db);
            return nullptr;
        }
        if (stmt == nullptr) {
            problem = "no statement to run";
            return nullptr;
        }
        // One statement per request keeps every value a bound parameter, never part of the text.
        if (!onlySpaceOrSemicolons(tail)) {
            sqlite3_finalize(stmt);
            problem = "only one statement can run per request";
            return nullptr;
        }
        if (prepared.size() >= MAX_PREPARED) {
            sqlite3_finalize(prepared.front().second);
            prepared.erase(prepared.begin());
        }
        prepared.emplace_back(sql, stmt);
        return stmt;
    }

    // The store runs a handful of texts over and over; a few more than that are kept, the oldest dropped.
    static constexpr std::size_t MAX_PREPARED = 16;
    std::vector<std::pair<std::string, sqlite3_stmt*>> prepared;
};

SqlConnection::SqlConnection(EventLoop& loop) : _shared(std::make_shared<Shared>()), _loop(loop) {
    Shared* shared = _shared.get();
    shared->loop = &_loop;
    shared->self = _shared;
    shared->flusher = std::thread([shared] { shared->runFlusher(); });
    shared->worker = std::thread([shared] {
        deferLogSyncs = true;
        for (;;) {
            std::vector<Job> batch;
            {
                std::unique_lock<std::mutex> lock(shared->mutex);
                shared->changed.wait(lock, [shared] { return shared->stopping || !shared->jobs.empty(); });
                if (shared->jobs.empty()) {
                    break;
                }
                // Everything queued so far: its transactions side by side go to the file with one commit.
                batch.assign(std::make_move_iterator(shared->jobs.begin()),
                             std::make_move_iterator(shared->jobs.end()));
                shared->jobs.clear();
            }
            for (std::size_t i = 0; i < batch.size();) {
                if (batch[i].kind == Job::Kind::Transaction) {
                    std::size_t end = i;
                    while (end < batch.size() && batch[end].kind == Job::Kind::Transaction) {
                        ++end;
                    }
                    std::vector<Outcome> outcomes =
                        shared->transactions(std::span<const Job>(batch.data() + i, end - i));
                    for (std::size_t j = i; j < end; ++j) {
                        shared->finish(batch[j], std::move(outcomes[j - i]));
                    }
                    i = end;
                    continue;
                }
                Job& job = batch[i++];
                Outcome outcome;
                if (job.kind == Job::Kind::Open) {
                    outcome.results.push_back(shared->open(job.path));
                } else {
                    outcome.results.push_back(shared->execute(job.sql, job.params, &outcome.wrote));
                    outcome.wrote = outcome.wrote && outcome.results.back().ok;
                    if (outcome.wrote) {
                        shared->committedChange();
                    }
                }
                shared->finish(job, std::move(outcome));
            }
        }
    });
}

SqlConnection::~SqlConnection() {
    close();
}

void SqlConnection::open(const std::filesystem::path& path, Callback done) {
    Job job;
    job.kind = Job::Kind::Open;
    job.path = path;
    job.done = std::move(done);
    _shared->enqueue(_shared, _loop, std::move(job));
}

void SqlConnection::execute(std::string sql, std::vector<SqlValue> params, Callback done) {
    Job job;
    job.sql = std::move(sql);
    job.params = std::move(params);
    job.done = std::move(done);
    _shared->enqueue(_shared, _loop, std::move(job));
}

void SqlConnection::transaction(std::vector<SqlStatement> statements, BatchCallback done) {
    Job job;
    job.kind = Job::Kind::Transaction;
    job.statements = std::move(statements);
    job.batchDone = std::move(done);
    _shared->enqueue(_shared, _loop, std::move(job));
}

void SqlConnection::flush() {
    std::unique_lock<std::mutex> lock(_shared->mutex);
    _shared->changed.wait(lock, [this] { return _shared->unfinished == 0; });
}

void SqlConnection::close() {
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        if (_shared->closed) {
            return;
        }
        _shared->closed = true;
        _shared->stopping = true;
    }
    _shared->changed.notify_all();
    // The worker runs every queued job before it sees the stop, and the flusher flushes every commit.
    if (_shared->worker.joinable()) {
        _shared->worker.join();
    }
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->flusherStopping = true;
    }
    _shared->flushChanged.notify_all();
    if (_shared->flusher.joinable()) {
        _shared->flusher.join();
    }
    _shared->closeDb();
}

} // namespace vx
