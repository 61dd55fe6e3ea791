// SQLite on one worker thread per connection and a flusher thread that makes its commits durable; each result
// is posted back to the loop under a work ticket, deferred while it waits for the disk.
#include "platform/SqlConnection.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vx {

namespace {

// One request, from the call until its callback has run. The loop thread makes it, keeps it in its queue of
// results and delivers it; the worker reads it and fills in `results`, then the worker or the flusher sets
// `ready`. What it holds is allocated and freed on the loop thread, so that the other threads never hand
// the loop's allocator a pile of memory to sort out in one of its calls.
struct Job {
    enum class Kind { Open, Statement, Transaction };
    Kind kind = Kind::Statement;
    std::filesystem::path path;
    std::string sql;
    std::vector<SqlValue> params;
    SqlConnection::Callback done;
    std::vector<SqlStatement> statements;
    SqlConnection::BatchCallback batchDone;
    std::uint64_t seq = 0;
    std::vector<SqlResult> results; // sized on the loop thread: one, or one per statement of a transaction
    std::atomic<bool> ready{false};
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

// One job on the worker's side, from its run until its result is handed to the loop.
struct Pending {
    Job* job = nullptr;
    std::vector<SqlResult> results;
    bool ready = false; // its result may be handed over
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
    // The loop's requests to the worker. The loop thread and the worker hold this lock only to add a job
    // or to take the whole queue, never while a statement runs or the disk is waited for.
    std::mutex jobMutex;
    std::condition_variable jobsChanged;
    // A deque, so that a long queue grows a block at a time, never copied while the lock is held.
    std::deque<Job*> jobs;
    bool stopping = false;
    bool closed = false;
    bool idleCheckpoint = false; // the virtual loop waits idle, and a ticket is taken for a checkpoint
    // On the virtual loop the statements run on the loop thread (runQueued), posted once per group of
    // requests; the worker only copies the log into the file while the loop waits idle.
    bool runsOnLoop = false;
    bool runnerPosted = false;

    sqlite3* db = nullptr;
    std::thread worker;
    EventLoop* loop = nullptr;
    std::weak_ptr<Shared> self;
    // The loop's results in request order, each delivered once ready and every earlier one delivered
    // (loop thread only).
    std::uint64_t nextSeq = 0;
    std::deque<std::unique_ptr<Job>> deliveries;
    ListenerToken idleToken = 0;

    // The worker's and the flusher's common state; the loop thread takes this lock only in flush().
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<int> unfinished{0}; // requested, result not yet handed over
    // Results in request order, waiting for the flush or for an earlier result, then handed over in order.
    std::deque<Pending> pending;

    // The flusher: commits are written without waiting for the disk, and this thread makes them durable
    // (fdatasync of the write-ahead log) while the worker goes on with the next ones.
    std::thread flusher;
    std::condition_variable flushChanged;
    std::uint64_t committed = 0; // generations of commits that changed the file
    std::uint64_t flushed = 0;
    bool flusherStopping = false;
    std::filesystem::path dbPath; // of the open file; the log is beside it
    bool dbPathChanged = false;

    // Frames in the write-ahead log after the worker's last commit; over CHECKPOINT_FRAMES the worker
    // copies the log into the file and starts it afresh, so that unbroken writes keep it bounded.
    std::atomic<int> logFrames{0};

    // Called on the loop thread. After close() nothing runs, but the caller still hears of it through the
    // loop.
    void enqueue(const std::shared_ptr<Shared>& me, EventLoop& target, std::unique_ptr<Job> owned) {
        Job* job = owned.get();
        job->seq = ++nextSeq;
        job->results.resize(job->kind == Job::Kind::Transaction ? job->statements.size() : 1);
        deliveries.push_back(std::move(owned));
        if (!closed) {
            unfinished.fetch_add(1);
            if (!runsOnLoop) {
                target.beginWork();
            }
            bool postRunner = false;
            {
                std::lock_guard<std::mutex> lock(jobMutex);
                jobs.push_back(job);
                postRunner = runsOnLoop && !std::exchange(runnerPosted, true);
            }
            if (postRunner) {
                target.post([weak = std::weak_ptr<Shared>(me)] {
                    if (std::shared_ptr<Shared> shared = weak.lock()) {
                        shared->runQueued();
                    }
                });
            } else if (!runsOnLoop) {
                jobsChanged.notify_one();
            }
            return;
        }
        // Behind every result still to be delivered, like any other; after close() every earlier one is
        // ready.
        job->results.assign(job->results.size(), failure("the connection is closed"));
        job->ready.store(true, std::memory_order_release);
        target.post([weak = std::weak_ptr<Shared>(me), seq = job->seq] { deliverUpTo(weak, seq); });
    }

    // Worker thread: files the outcomes of jobs run, in request order. A job that changed the file waits
    // for its flush; the loop need not wait for it meanwhile, so its ticket is deferred (all of them with
    // one call, so that the loop's lock is not taken once a job).
    void finish(const std::deque<Job*>& batch, std::size_t from, std::vector<Outcome>& outcomes) {
        Handed handed;
        {
            std::lock_guard<std::mutex> lock(mutex);
            int deferred = 0;
            for (std::size_t i = 0; i < outcomes.size(); ++i) {
                Pending p;
                p.job = batch[from + i];
                p.results = std::move(outcomes[i].results);
                if (outcomes[i].wrote) {
                    p.deferred = true;
                    p.generation = committed;
                    // The flusher may have flushed this commit already, between the commit and now.
                    p.ready = p.generation <= flushed;
                    ++deferred;
                } else {
                    p.ready = true;
                }
                pending.push_back(std::move(p));
            }
            if (deferred > 0) {
                loop->deferWork(deferred);
                flushChanged.notify_all();
            }
            handed = publish();
        }
        handOver(handed);
    }

    // Results handed over at once, in request order: how many, and the last of each kind.
    struct Handed {
        int now = 0;      // results the loop waits for before its next step
        int deferred = 0; // results that wait for the flush
        std::uint64_t lastNow = 0;
        std::uint64_t last = 0;
    };

    // Under the mutex: marks every result whose turn has come ready for the loop, in request order. The
    // results are moved into the elements the loop made, so that no memory changes threads.
    Handed publish() {
        Handed handed;
        while (!pending.empty() && pending.front().ready) {
            Pending& p = pending.front();
            for (std::size_t i = 0; i < p.job->results.size() && i < p.results.size(); ++i) {
                p.job->results[i] = std::move(p.results[i]);
            }
            handed.last = p.job->seq;
            if (p.deferred) {
                ++handed.deferred;
            } else {
                ++handed.now;
                handed.lastNow = handed.last;
            }
            p.job->ready.store(true, std::memory_order_release);
            pending.pop_front();
            unfinished.fetch_sub(1);
        }
        if (handed.last != 0) {
            changed.notify_all();
        }
        return handed;
    }

    // Outside the mutex: posts the deliveries, then releases their tickets. Results that nothing waits for
    // are posted deferred, so that the virtual loop delivers them at a point that does not depend on the
    // disk's speed. A delivery takes every ready result up to its own, so one for the last result the loop
    // waits for and one for the last of all stand for every result in between, and the order holds
    // whichever thread posts first.
    void handOver(const Handed& handed) {
        if (handed.now > 0) {
            loop->post([weak = self, upTo = handed.lastNow] { deliverUpTo(weak, upTo); });
        }
        if (handed.deferred > 0 && handed.last != handed.lastNow) {
            loop->postDeferred([weak = self, upTo = handed.last] { deliverUpTo(weak, upTo); });
        }
        if (handed.deferred > 0) {
            loop->endDeferredWork(handed.deferred);
        }
        if (handed.now > 0) {
            loop->endWork(handed.now);
        }
    }

    // Results one posted delivery runs on the real loop; the rest is posted again, so that the loop's
    // slices of posted work bound the time a pile of results holds it.
    static constexpr int REAL_DELIVERIES_PER_CALL = 32;

    // Loop thread: delivers the ready results up to `upTo`, in order. A connection destroyed before its
    // results were delivered takes its callbacks' owners with it.
    static void deliverUpTo(const std::weak_ptr<Shared>& weak, std::uint64_t upTo) {
        for (int delivered = 0;; ++delivered) {
            std::unique_ptr<Job> job;
            {
                std::shared_ptr<Shared> shared = weak.lock();
                if (!shared || shared->deliveries.empty()) {
                    return;
                }
                const std::unique_ptr<Job>& front = shared->deliveries.front();
                if (front->seq > upTo || !front->ready.load(std::memory_order_acquire)) {
                    return;
                }
                if (delivered == REAL_DELIVERIES_PER_CALL && shared->loop->mode() == EventLoop::Mode::Real) {
                    shared->loop->post([weak, upTo] { deliverUpTo(weak, upTo); });
                    return;
                }
                job = std::move(shared->deliveries.front());
                shared->deliveries.pop_front();
            }
            if (job->batchDone) {
                job->batchDone(job->results);
            } else if (job->done) {
                job->done(job->results.front());
            }
        }
    }

    // Flusher thread.
    void runFlusher() {
        int log = -1;
        std::filesystem::path logPath;
        const auto closeLog = [&] {
            if (log >= 0) {
                ::close(log);
                log = -1;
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
            flushed = generation;
            const Handed handed = publish();
            changed.notify_all();
            lock.unlock();
            handOver(handed);
            lock.lock();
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

    // Runs the jobs taken from the queue: its transactions side by side go to the file with one commit.
    void runBatch(std::deque<Job*>& batch) {
        for (std::size_t i = 0; i < batch.size();) {
            if (batch[i]->kind == Job::Kind::Transaction) {
                std::size_t end = i;
                while (end < batch.size() && batch[end]->kind == Job::Kind::Transaction) {
                    ++end;
                }
                std::vector<Outcome> outcomes = transactions(batch, i, end);
                finish(batch, i, outcomes);
                i = end;
                continue;
            }
            Job& job = *batch[i];
            std::vector<Outcome> outcomes(1);
            Outcome& outcome = outcomes.front();
            if (job.kind == Job::Kind::Open) {
                outcome.results.push_back(open(job.path));
            } else {
                outcome.results.push_back(execute(job.sql, job.params, &outcome.wrote));
                outcome.wrote = outcome.wrote && outcome.results.back().ok;
                if (outcome.wrote) {
                    committedChange();
                }
            }
            finish(batch, i++, outcomes);
        }
    }

    // Loop thread, on the virtual loop: runs the queued jobs here rather than on the worker, so that the
    // loop never waits for another thread to be scheduled before its next step. Only the log's sync is
    // left to the flusher, as on the worker.
    void runQueued() {
        std::deque<Job*> batch;
        {
            std::lock_guard<std::mutex> lock(jobMutex);
            batch.swap(jobs);
            runnerPosted = false;
        }
        // Its tickets are taken as it runs: the loop does not wait for jobs only it can run.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            loop->beginWork();
        }
        const bool deferring = std::exchange(deferLogSyncs, true);
        runBatch(batch);
        deferLogSyncs = deferring;
    }

    // About 4 MB of log at the default page size.
    static constexpr int CHECKPOINT_FRAMES = 1000;

    bool checkpointDue() const { return logFrames.load(std::memory_order_relaxed) >= CHECKPOINT_FRAMES; }

    // Worker thread: copies the log into the file and has the next commit start it afresh, so that unbroken
    // writes keep it bounded. It waits for the disk, so it runs only where the loop does not wait for it:
    // between batches on the real loop, which never waits for the worker, and on the virtual loop while
    // the loop waits idle for results anyway (it waits for this too, under the ticket taken for it).
    void checkpoint() {
        if (db == nullptr) {
            return;
        }
        const bool deferring = std::exchange(deferLogSyncs, false);
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) ==
            SQLITE_OK) {
            logFrames.store(0, std::memory_order_relaxed);
        }
        deferLogSyncs = deferring;
    }

    static int onLogCommit(void* arg, sqlite3*, const char*, int frames) {
        static_cast<Shared*>(arg)->logFrames.store(frames, std::memory_order_relaxed);
        return SQLITE_OK;
    }

    // The transactions queued together run as one file transaction with one commit, each under a savepoint
    // of its own: a failed statement leaves nothing of its transaction behind and the others go on; a failed
    // commit, or a failure that ends the file transaction, fails every one of them that had not failed.
    std::vector<Outcome> transactions(const std::deque<Job*>& batch, std::size_t from, std::size_t to) {
        const auto group = [&](std::size_t i) -> const Job& { return *batch[from + i]; };
        const std::size_t count = to - from;
        std::vector<Outcome> outcomes(count);
        const auto failAll = [&](const std::string& error) {
            for (std::size_t i = 0; i < count; ++i) {
                std::vector<SqlResult>& results = outcomes[i].results;
                if (results.empty() || results.front().ok) {
                    results.assign(group(i).statements.size(), failure(error));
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
        for (std::size_t j = 0; j < count; ++j) {
            const std::vector<SqlStatement>& statements = group(j).statements;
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
        // files; the worker's commits leave that sync to the flusher. The log is copied into the file only
        // only by checkpoint(), where the loop does not wait for it, so that no commit of the worker waits
        // for the disk.
        sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        sqlite3_wal_hook(handle, onLogCommit, this);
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
    shared->runsOnLoop = _loop.mode() == EventLoop::Mode::Virtual;
    // A checkpoint due on the virtual loop runs on the worker once the loop waits idle.
    shared->idleToken = _loop.onIdleWait().connect([shared] {
        if (!shared->runsOnLoop || !shared->checkpointDue()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(shared->jobMutex);
            if (shared->idleCheckpoint) {
                return;
            }
            shared->idleCheckpoint = true;
        }
        shared->loop->beginWork();
        shared->loop->deferWork();
        shared->jobsChanged.notify_one();
    });
    shared->flusher = std::thread([shared] { shared->runFlusher(); });
    shared->worker = std::thread([shared] {
        deferLogSyncs = true;
        std::deque<Job*> batch;
        for (;;) {
            bool idle = false;
            {
                std::unique_lock<std::mutex> lock(shared->jobMutex);
                shared->jobsChanged.wait(lock, [shared] {
                    return shared->stopping || shared->idleCheckpoint ||
                           (!shared->runsOnLoop && !shared->jobs.empty());
                });
                idle = shared->idleCheckpoint;
                if (!idle && shared->stopping && (shared->runsOnLoop || shared->jobs.empty())) {
                    break;
                }
                if (!shared->runsOnLoop) {
                    // Everything queued so far: its transactions side by side go to the file with one commit.
                    batch.swap(shared->jobs);
                }
            }
            if (idle) {
                shared->checkpoint();
                {
                    std::lock_guard<std::mutex> lock(shared->jobMutex);
                    shared->idleCheckpoint = false;
                }
                shared->loop->endDeferredWork();
                continue;
            }
            shared->runBatch(batch);
            batch.clear();
            if (shared->checkpointDue()) {
                shared->checkpoint();
            }
        }
    });
}

SqlConnection::~SqlConnection() {
    close();
}

void SqlConnection::open(const std::filesystem::path& path, Callback done) {
    auto job = std::make_unique<Job>();
    job->kind = Job::Kind::Open;
    job->path = path;
    job->done = std::move(done);
    _shared->enqueue(_shared, _loop, std::move(job));
}

void SqlConnection::execute(std::string sql, std::vector<SqlValue> params, Callback done) {
    auto job = std::make_unique<Job>();
    job->sql = std::move(sql);
    job->params = std::move(params);
    job->done = std::move(done);
    _shared->enqueue(_shared, _loop, std::move(job));
}

void SqlConnection::transaction(std::vector<SqlStatement> statements, BatchCallback done) {
    auto job = std::make_unique<Job>();
    job->kind = Job::Kind::Transaction;
    job->statements = std::move(statements);
    job->batchDone = std::move(done);
    _shared->enqueue(_shared, _loop, std::move(job));
}

void SqlConnection::flush() {
    if (_shared->runsOnLoop) {
        _shared->runQueued();
    }
    std::unique_lock<std::mutex> lock(_shared->mutex);
    _shared->changed.wait(lock, [this] { return _shared->unfinished.load() == 0; });
}

void SqlConnection::close() {
    if (_shared->closed) {
        return;
    }
    _loop.onIdleWait().disconnect(_shared->idleToken);
    if (_shared->runsOnLoop) {
        _shared->runQueued();
    }
    {
        std::lock_guard<std::mutex> lock(_shared->jobMutex);
        _shared->closed = true;
        _shared->stopping = true;
    }
    _shared->jobsChanged.notify_all();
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
