// The event raised by the key-value store: what kind of answer it is and the request it answers.
#pragma once

#include <optional>
#include <string>
#include <utility>

class PropertiesEvent {
public:
    enum Kind {
        READ_RESULT,  // a read has completed
        WRITE_RESULT, // a write has completed
        INIT_SUCCESS, // the database has been opened; no payload
        ERROR,        // the database could not be opened or a statement failed
    };
    static constexpr int KIND_COUNT = 4;

    struct Data {
        std::string name;
        // A read: the stored value, none when the key has no row. A write: the value written. An error of a
        // write: the value that was not written; of a read: none.
        std::optional<std::string> value;
        // ERROR only: the answer that the failed request would have had, and what went wrong.
        Kind request = READ_RESULT;
        std::string error;
    };

    explicit PropertiesEvent(Kind what) : kind(what) {}
    PropertiesEvent(Kind what, Data with) : kind(what), data(std::move(with)) {}

    Kind kind;
    Data data;
};
