// A list of listeners for one kind of event, with the delivery rules every event source of the runtime
// follows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vx {

using ListenerToken = std::uint64_t;

// Delivery rules:
// - a listener added while an event is being delivered does not receive that event;
// - a listener removed during delivery is not called afterwards, even by that same delivery;
// - connecting with an identity that is already connected has no effect and returns the existing token
//   (std::function has no equality, so the caller names the listener when it needs that rule);
// - tokens are never reused.
template <class... Args> class Signal {
public:
    using Listener = std::function<void(Args...)>;

    ListenerToken connect(Listener fn, const void* identity = nullptr) {
        if (identity != nullptr && _entries) {
            for (const auto& e : *_entries) {
                if (e->alive && e->identity == identity) {
                    return e->token;
                }
            }
        }
        auto e = std::make_shared<Entry>();
        e->token = ++_nextToken;
        e->identity = identity;
        e->fn = std::move(fn);
        copyOnWrite();
        _entries->push_back(std::move(e));
        return _entries->back()->token;
    }

    // Removes the listener with this token; an unknown token is harmless.
    void disconnect(ListenerToken token) {
        if (!_entries) {
            return;
        }
        for (std::size_t i = 0; i < _entries->size(); ++i) {
            if ((*_entries)[i]->token == token) {
                (*_entries)[i]->alive = false;
                if (_entries->size() == 1) {
                    // The last one: back to no list at all, as a signal starts.
                    _entries.reset();
                    return;
                }
                copyOnWrite();
                _entries->erase(_entries->begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    // Removes the listener connected under this identity, if any.
    void disconnectIdentity(const void* identity) {
        if (!_entries) {
            return;
        }
        for (const auto& e : *_entries) {
            if (e->alive && e->identity == identity) {
                disconnect(e->token);
                return;
            }
        }
    }

    bool isConnected(ListenerToken token) const {
        if (!_entries) {
            return false;
        }
        for (const auto& e : *_entries) {
            if (e->token == token) {
                return true;
            }
        }
        return false;
    }

    void disconnectAll() {
        if (!_entries) {
            return;
        }
        for (const auto& e : *_entries) {
            e->alive = false;
        }
        _entries.reset();
    }

    std::size_t size() const { return _entries ? _entries->size() : 0; }
    bool empty() const { return !_entries; }

    void emit(Args... args) {
        if (!_entries) {
            return;
        }
        // The snapshot keeps listeners added during delivery out of this delivery.
        auto snapshot = _entries;
        for (const auto& e : *snapshot) {
            if (e->alive) {
                e->fn(args...);
            }
        }
    }

private:
    struct Entry {
        ListenerToken token = 0;
        const void* identity = nullptr;
        Listener fn;
        bool alive = true;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    // Makes the list this signal's own before it changes: a delivery may still be walking the old one.
    void copyOnWrite() {
        if (!_entries) {
            _entries = std::make_shared<Entries>();
        } else if (_entries.use_count() > 1) {
            _entries = std::make_shared<Entries>(*_entries);
        }
    }

    // None while nobody listens, so that the many objects with signals nobody uses cost no allocation.
    std::shared_ptr<Entries> _entries;
    ListenerToken _nextToken = 0;
};

} // namespace vx
