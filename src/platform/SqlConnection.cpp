// SQLite on one worker thread per connection; each result is posted back to the loop under a work ticket.
#include "platform/SqlConnection.h"

#include <sqlite3.h>

#include <condition_variable>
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

    // Called on the loop thread. After close() nothing runs, but the caller still hears of it through the
    // loop.
    void enqueue(const std::shared_ptr<Shared>& self, EventLoop& loop, Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!closed) {
                ++unfinished;
                jobs.push_back(std::move(job));
                loop.beginWork();
                changed.notify_all();
                return;
            }
        }
        std::weak_ptr<Shared> weak = self;
        const SqlResult closedResult = failure("the connection is closed");
        if (job.kind == Job::Kind::Transaction) {
            loop.post([weak, done = std::move(job.batchDone), closedResult, count = job.statements.size()] {
                if (weak.lock() && done) {
                    done(std::vector<SqlResult>(count, closedResult));
                }
            });
            return;
        }
        loop.post([weak, done = std::move(job.done), closedResult] {
            if (weak.lock() && done) {
                done(closedResult);
            }
        });
    }

    // The transactions queued together run as one file transaction with one commit, each under a savepoint
    // of its own: a failed statement leaves nothing of its transaction behind and the others go on; a failed
    // commit, or a failure that ends the file transaction, fails every one of them that had not failed.
    std::vector<std::vector<SqlResult>> transactions(std::span<const Job> group) {
        std::vector<std::vector<SqlResult>> results(group.size());
        const auto failAll = [&](std::size_t from, const std::string& error) {
            for (std::size_t i = from; i < group.size(); ++i) {
                if (results[i].empty() || results[i].front().ok) {
                    results[i].assign(group[i].statements.size(), failure(error));
                }
            }
        };
        SqlResult begun = execute("BEGIN IMMEDIATE", {});
        if (!begun.ok) {
            failAll(0, begun.error);
            return results;
        }
        for (std::size_t j = 0; j < group.size(); ++j) {
            const std::vector<SqlStatement>& statements = group[j].statements;
            SqlResult saved = execute("SAVEPOINT turn", {});
            if (!saved.ok) {
                rollback();
                failAll(0, saved.error);
                return results;
            }
            std::vector<SqlResult>& out = results[j];
            out.reserve(statements.size());
            for (const SqlStatement& statement : statements) {
                out.push_back(execute(statement.sql, statement.params));
                if (!out.back().ok) {
                    break;
                }
            }
            if (!out.empty() && !out.back().ok) {
                const std::string error = out.back().error;
                out.assign(statements.size(), failure(error));
                if (sqlite3_get_autocommit(db) != 0) {
                    // SQLite ended the whole transaction: what the earlier ones wrote is gone too.
                    failAll(0, error);
                    return results;
                }
                execute("ROLLBACK TO turn", {});
            }
            execute("RELEASE turn", {});
        }
        SqlResult committed = execute("COMMIT", {});
        if (!committed.ok) {
            rollback();
            failAll(0, committed.error);
        }
        return results;
    }

    void rollback() {
        if (db != nullptr && sqlite3_get_autocommit(db) == 0) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    void closeDb() {
        for (auto& [sql, stmt] : prepared) {
            sqlite3_finalize(stmt);
        }
        prepared.clear();
        if (db != nullptr) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }

    SqlResult open(const std::filesystem::path& path) {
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
        const int rc = sqlite3_open_v2(path.string().c_str(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
        // A commit returns only once it is on disk, whatever the library's default for WAL files.
        sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        db = handle;
        return {};
    }

    SqlResult execute(const std::string& sql, const std::vector<SqlValue>& params) {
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
    std::weak_ptr<Shared> weak = _shared;
    EventLoop* target = &_loop;
    shared->worker = std::thread([shared, weak, target] {
        // Each result is handed to the loop in request order, then its ticket and its count are released.
        const auto finished = [shared, target] {
            target->endWork();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                --shared->unfinished;
            }
            shared->changed.notify_all();
        };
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
                // A connection destroyed before its results were delivered takes its callbacks' owners with
                // it.
                if (batch[i].kind == Job::Kind::Transaction) {
                    std::size_t end = i;
                    while (end < batch.size() && batch[end].kind == Job::Kind::Transaction) {
                        ++end;
                    }
                    std::vector<std::vector<SqlResult>> results =
                        shared->transactions(std::span<const Job>(batch.data() + i, end - i));
                    for (std::size_t j = i; j < end; ++j) {
                        target->post([weak, done = std::move(batch[j].batchDone),
                                      results = std::move(results[j - i])] {
                            if (weak.lock() && done) {
                                done(results);
                            }
                        });
                        finished();
                    }
                    i = end;
                    continue;
                }
                Job& job = batch[i++];
                SqlResult result = job.kind == Job::Kind::Open ? shared->open(job.path)
                                                               : shared->execute(job.sql, job.params);
                target->post([weak, done = std::move(job.done), result = std::move(result)] {
                    if (weak.lock() && done) {
                        done(result);
                    }
                });
                finished();
            }
        }
        shared->closeDb();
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
    // The worker runs every queued job before it sees the stop.
    if (_shared->worker.joinable()) {
        _shared->worker.join();
    }
}

} // namespace vx
