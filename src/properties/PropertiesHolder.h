// The key-value store: named texts kept across runs in the SQLite file "properties.db", every request
// answered later by a PropertiesEvent raised on the store.
#pragma once

#include "platform/EventLoop.h"
#include "platform/Signal.h"
#include "platform/SqlConnection.h"
#include "properties/PropertiesEvent.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class PropertiesHolder {
public:
    using Listener = std::function<void(const PropertiesEvent&)>;

    // The one store of the run, made by the first call on the installed runtime; it is never closed, and it
    // outlives the runtime's objects at exit without touching them.
    static PropertiesHolder& instance();
    // Closes and drops the store, so that the next instance() is a fresh one on the runtime then installed.
    // Results still on their way are dropped; queued requests that were not yet handed to the database are
    // lost. For tests.
    static void resetInstance();

    // Both answer later with one event carrying this request's key and value: READ_RESULT or WRITE_RESULT,
    // or ERROR when the database cannot be opened or the statement fails. Requests run in the order made;
    // those made in one turn of the event loop run as one transaction, so that the writes of one money move
    // reach the file together or not at all (and when one fails, every request of that turn fails).
    void getValue(const std::string& name);
    void setValue(const std::string& name, const std::string& value);

    // A listener added while an event is being delivered does not receive that event; one added again under
    // the identity it was added with stays a single listener (the existing token is returned).
    vx::ListenerToken addEventListener(PropertiesEvent::Kind kind, Listener listener,
                                       const void* identity = nullptr);
    void removeEventListener(PropertiesEvent::Kind kind, vx::ListenerToken token);

    bool isOpen() const { return _state == State::Open; }

    // Blocks until every request made so far has been carried out and its event delivered; the app calls it
    // at exit so that the last record is not lost.
    void flush();

    ~PropertiesHolder();
    PropertiesHolder(const PropertiesHolder&) = delete;
    PropertiesHolder& operator=(const PropertiesHolder&) = delete;

private:
    enum class State { Closed, Opening, Open };

    struct Request {
        PropertiesEvent::Kind kind; // READ_RESULT or WRITE_RESULT
        std::string name;
        std::optional<std::string> value;
    };

    PropertiesHolder();

    void request(Request request);
    void startOpening();
    void onConnected(const vx::SqlResult& result);
    void onTableReady(const vx::SqlResult& result);
    void onShapeChecked(const vx::SqlResult& result);
    void failOpening(const std::string& error);
    void run(Request request);
    // Hands the requests of the current turn to the connection as one transaction.
    void commitTurn();
    void onTurnDone(const std::vector<Request>& requests, const std::vector<vx::SqlResult>& results);
    void onDone(const Request& request, const vx::SqlResult& result);
    void fail(const Request& request, const std::string& error);
    void raise(const PropertiesEvent& event);
    void debug(const std::string& line) const;
    // Wraps a result handler so that it does nothing once this store is gone.
    vx::SqlConnection::Callback guarded(std::function<void(PropertiesHolder&, const vx::SqlResult&)> fn);

    vx::EventLoop& _loop;
    State _state = State::Closed;
    std::unique_ptr<vx::SqlConnection> _connection;
    // A connection that failed to open, kept until no result handler of it can be running.
    std::unique_ptr<vx::SqlConnection> _failedConnection;
    // Requests made before the database was open, in the order made.
    std::deque<Request> _waiting;
    // Requests of the current turn, not yet handed to the connection; the commit is posted to the loop with
    // the first of them.
    std::vector<Request> _turn;
    bool _turnPosted = false;
    // Requests handed to the connection (or waiting in _turn) whose events have not been raised yet.
    int _running = 0;
    bool _pathWritten = false;
    bool _openedWritten = false;
    std::array<vx::Signal<const PropertiesEvent&>, PropertiesEvent::KIND_COUNT> _listeners;
    // Expires with the store; result handlers hold a weak reference to it.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
