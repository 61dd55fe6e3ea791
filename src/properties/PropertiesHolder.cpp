// The key-value store on an asynchronous SQLite connection: opening on first use, requests queued in order
// until the table is ready, and one answer per request.
#include "properties/PropertiesHolder.h"

#include "platform/DebugSink.h"
#include "platform/Runtime.h"

#include <system_error>
#include <utility>

namespace {

const char* const FILE_NAME = "properties.db";
const char* const CREATE_TABLE = "CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value TEXT)";
const char* const SELECT_VALUE = "SELECT name, value FROM properties WHERE name = ?1 LIMIT 1";
const char* const REPLACE_VALUE = "REPLACE INTO properties (name, value) VALUES (?1, ?2)";
// What kind of object "properties" is, then each of its columns as "name type notnull pk".
const char* const TABLE_SHAPE =
    "SELECT type, (SELECT group_concat(lower(name) || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || pk, "
    "',') FROM pragma_table_info('properties')) FROM sqlite_master WHERE name = 'properties'";

// Only the table the store creates keeps one row per key that takes every write: a view, a table without
// its key or one with a further required column would lose writes or keep stale rows.
bool isStoreTable(const vx::SqlResult& shape) {
    if (shape.rows.size() != 1 || shape.rows[0].size() != 2 || shape.rows[0][0] != "table") {
        return false;
    }
    const std::optional<std::string>& columns = shape.rows[0][1];
    return columns == "name TEXT 0 1,value TEXT 0 0" || columns == "name TEXT 1 1,value TEXT 0 0";
}

// Never destroyed: the app ends without closing the store, after the runtime's loop is gone.
std::unique_ptr<PropertiesHolder>& instanceSlot() {
    static auto* slot = new std::unique_ptr<PropertiesHolder>();
    return *slot;
}

} // namespace

PropertiesHolder& PropertiesHolder::instance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new PropertiesHolder());
    }
    return *slot;
}

void PropertiesHolder::resetInstance() {
    instanceSlot().reset();
}

PropertiesHolder::PropertiesHolder() : _loop(*vx::Runtime::current().loop) {}

PropertiesHolder::~PropertiesHolder() {
    _alive.reset();
    // Closing waits for the worker, so no statement outlives the store.
    if (_connection) {
        _connection->close();
    }
    if (_failedConnection) {
        _failedConnection->close();
    }
}

void PropertiesHolder::getValue(const std::string& name) {
    request({PropertiesEvent::READ_RESULT, name, {}});
}

void PropertiesHolder::setValue(const std::string& name, const std::string& value) {
    request({PropertiesEvent::WRITE_RESULT, name, value});
}

vx::ListenerToken PropertiesHolder::addEventListener(PropertiesEvent::Kind kind, Listener listener,
                                                     const void* identity) {
    return _listeners.at(kind).connect(std::move(listener), identity);
}

void PropertiesHolder::removeEventListener(PropertiesEvent::Kind kind, vx::ListenerToken token) {
    _listeners.at(kind).disconnect(token);
}

void PropertiesHolder::flush() {
    commitTurn();
    while (_state == State::Opening || _running > 0) {
        commitTurn();
        _connection->flush();
        _loop.drainWork();
    }
}

void PropertiesHolder::request(Request request) {
    if (_state == State::Open) {
        run(std::move(request));
        return;
    }
    _waiting.push_back(std::move(request));
    if (_state == State::Closed) {
        startOpening();
    }
}

void PropertiesHolder::startOpening() {
    _state = State::Opening;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(vx::Runtime::current().storageDir / FILE_NAME, ec);
    if (ec) {
        path = vx::Runtime::current().storageDir / FILE_NAME;
    }
    if (!_pathWritten) {
        _pathWritten = true;
        debug(path.string());
    }
    _connection = std::make_unique<vx::SqlConnection>(_loop);
    _connection->open(path,
                      guarded([](PropertiesHolder& self, const vx::SqlResult& r) { self.onConnected(r); }));
}

void PropertiesHolder::onConnected(const vx::SqlResult& result) {
    if (!result.ok) {
        failOpening(result.error);
        return;
    }
    if (!_openedWritten) {
        _openedWritten = true;
        debug("Database is opened");
    }
    _connection->execute(
        CREATE_TABLE, guarded([](PropertiesHolder& self, const vx::SqlResult& r) { self.onTableReady(r); }));
}

void PropertiesHolder::onTableReady(const vx::SqlResult& result) {
    if (!result.ok) {
        failOpening(result.error);
        return;
    }
    _connection->execute(
        TABLE_SHAPE, guarded([](PropertiesHolder& self, const vx::SqlResult& r) { self.onShapeChecked(r); }));
}

void PropertiesHolder::onShapeChecked(const vx::SqlResult& result) {
    if (!result.ok) {
        failOpening(result.error);
        return;
    }
    if (!isStoreTable(result)) {
        failOpening("the table properties is not the store's table (name TEXT PRIMARY KEY, value TEXT)");
        return;
    }
    _state = State::Open;
    // The waiting requests go to the connection before INIT_SUCCESS, so that requests made by its listeners
    // run after them.
    std::deque<Request> waiting = std::exchange(_waiting, {});
    for (auto& request : waiting) {
        run(std::move(request));
    }
    commitTurn();
    raise(PropertiesEvent(PropertiesEvent::INIT_SUCCESS));
}

void PropertiesHolder::failOpening(const std::string& error) {
    debug("Database is not opened: " + error);
    // This runs inside a result handler of the connection, so it is kept rather than destroyed here; the
    // next request opens a new one.
    _failedConnection = std::move(_connection);
    _state = State::Closed;
    std::deque<Request> waiting = std::exchange(_waiting, {});
    for (const auto& request : waiting) {
        fail(request, error);
    }
}

void PropertiesHolder::run(Request request) {
    ++_running;
    _turn.push_back(std::move(request));
    if (!_turnPosted) {
        _turnPosted = true;
        // Posted work runs as soon as the current turn of the loop is over, before any later timer.
        _loop.post([this, alive = std::weak_ptr<int>(_alive)] {
            if (!alive.expired()) {
                commitTurn();
            }
        });
    }
}

void PropertiesHolder::commitTurn() {
    _turnPosted = false;
    if (_turn.empty() || !_connection) {
        return;
    }
    std::vector<Request> requests = std::exchange(_turn, {});
    std::vector<vx::SqlStatement> statements;
    statements.reserve(requests.size());
    for (const Request& request : requests) {
        if (request.kind == PropertiesEvent::READ_RESULT) {
            statements.push_back({SELECT_VALUE, {request.name}});
        } else {
            statements.push_back({REPLACE_VALUE, {request.name, *request.value}});
        }
    }
    _connection->transaction(std::move(statements),
                             [this, alive = std::weak_ptr<int>(_alive),
                              requests = std::move(requests)](const std::vector<vx::SqlResult>& results) {
                                 if (!alive.expired()) {
                                     onTurnDone(requests, results);
                                 }
                             });
}

void PropertiesHolder::onTurnDone(const std::vector<Request>& requests,
                                  const std::vector<vx::SqlResult>& results) {
    for (std::size_t i = 0; i < requests.size(); ++i) {
        onDone(requests[i], i < results.size() ? results[i] : vx::SqlResult{false, "no result", {}, {}});
    }
}

void PropertiesHolder::onDone(const Request& request, const vx::SqlResult& result) {
    --_running;
    if (!result.ok) {
        fail(request, result.error);
        return;
    }
    PropertiesEvent event(request.kind);
    event.data.name = request.name;
    event.data.value = request.value;
    if (request.kind == PropertiesEvent::READ_RESULT && !result.rows.empty() && result.rows[0].size() > 1) {
        event.data.value = result.rows[0][1];
    }
    raise(event);
}

void PropertiesHolder::fail(const Request& request, const std::string& error) {
    const bool write = request.kind == PropertiesEvent::WRITE_RESULT;
    // The value stays out of the trace: the terminal record holds the passwords.
    debug(std::string(write ? "Database write of " : "Database read of ") + request.name +
          " failed: " + error);
    raise(PropertiesEvent(
        PropertiesEvent::ERROR,
        {.name = request.name, .value = request.value, .request = request.kind, .error = error}));
}

void PropertiesHolder::raise(const PropertiesEvent& event) {
    _listeners.at(event.kind).emit(event);
}

void PropertiesHolder::debug(const std::string& line) const {
    if (vx::DebugSink* sink = vx::Runtime::current().debug) {
        sink->write(line);
    }
}

vx::SqlConnection::Callback
PropertiesHolder::guarded(std::function<void(PropertiesHolder&, const vx::SqlResult&)> fn) {
    return [this, alive = std::weak_ptr<int>(_alive), fn = std::move(fn)](const vx::SqlResult& result) {
        if (!alive.expired()) {
            fn(*this, result);
        }
    };
}
