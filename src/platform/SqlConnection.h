// An asynchronous SQLite connection: statements run one after another on a worker thread and their results
// come back as events on the loop, in the order they were requested. A result of a statement that changed
// the file comes only once the change is on disk; the loop waits for neither.
#pragma once

#include "platform/EventLoop.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vx {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct SqlResult {
    bool ok = true;
    std::string error; // SQLite's message when ok is false
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows; // NULL is nullopt; other values as text
};

struct SqlStatement {
    std::string sql;
    std::vector<SqlValue> params;
};

class SqlConnection {
public:
    using Callback = std::function<void(const SqlResult&)>;
    using BatchCallback = std::function<void(const std::vector<SqlResult>&)>;

    explicit SqlConnection(EventLoop& loop);
    // Finishes queued work and closes; close() must come first when the loop may be gone by then.
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens (and creates, with its directory) the database file, in WAL journal mode.
    void open(const std::filesystem::path& path, Callback done);
    // Runs one statement with its parameters bound in order (?1, ?2 ...). Results arrive through the loop,
    // never inside this call; every failure arrives as a result with ok false.
    void execute(std::string sql, std::vector<SqlValue> params, Callback done);
    void execute(std::string sql, Callback done) { execute(std::move(sql), {}, std::move(done)); }
    // Runs the statements as one transaction: every change reaches the file, or none does. The results come
    // back together, one per statement in order; when one statement or the commit fails, every result is
    // that failure.
    void transaction(std::vector<SqlStatement> statements, BatchCallback done);

    // Blocks until every queued statement has run and its result has been handed to the loop.
    void flush();
    // Flushes, closes the database and ends the worker; later requests get an error result.
    void close();

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    EventLoop& _loop;
};

} // namespace vx
