// The key-value store on a real SQLite file in the test's storage directory: opening, reads and writes with
// their own payloads, awkward texts, delivery rules, queued requests, failures and the flush at exit.
#include "properties/PropertiesHolder.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Sends reads and writes to the PropertiesHolder singleton, turns the test loop, and compares the
// delivered events, flattened to text lines, with the expected list. A request is queued by
// getValue or setValue and answered later through the listeners, when runPending, advance or flush
// carries it out. The first request also opens the database, which announces itself before any
// answer. The file is then inspected through a separate SQLite connection, so that a result held
// in memory alone cannot pass for a stored one. Resetting the singleton plays the part of a
// program restart.
const char* kindName(PropertiesEvent::Kind kind) {
    switch (kind) {
    case PropertiesEvent::READ_RESULT:
        return "READ_RESULT";
    case PropertiesEvent::WRITE_RESULT:
        return "WRITE_RESULT";
    case PropertiesEvent::INIT_SUCCESS:
        return "INIT_SUCCESS";
    case PropertiesEvent::ERROR:
        return "ERROR";
    }
    return "?";
}

// One line per event: its kind, its key and its value ("-" for none); an error names the failed request.
std::string describe(const PropertiesEvent& e) {
    // This event belongs to the opening and not to a request, so its line has no key or value.
    if (e.kind == PropertiesEvent::INIT_SUCCESS) {
        return "INIT_SUCCESS";
    }
    // A failed write of 1001 becomes "ERROR notifications_data 1001 of WRITE_RESULT", and a read
    // that finds nothing ends in "-". An empty stored value leaves a trailing space instead, so
    // the two stay apart.
    std::string line = std::string(kindName(e.kind)) + " " + e.data.name + " " + e.data.value.value_or("-");
    if (e.kind == PropertiesEvent::ERROR) {
        line += std::string(" of ") + kindName(e.data.request);
    }
    return line;
}

// A plain connection of the test's own, to look at the file behind the store's back.
class Direct {
public:
    // sqlite3_open creates the file when there is none, which lets a test lay down a table of its
    // own before the store first opens the file.
    explicit Direct(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK);
        // With no busy timeout a lock still held by the store fails the statement at once instead
        // of stalling the test.
        sqlite3_busy_timeout(_db, 0);
    }
    ~Direct() { sqlite3_close(_db); }

    // Returns the SQLite result code unchecked, so a caller can assert on it or ignore it. One
    // call may hold several statements separated by semicolons.
    int exec(const std::string& sql) { return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of every row.
    std::vector<std::optional<std::string>> column(const std::string& sql) {
        std::vector<std::optional<std::string>> values;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(_db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(_db);
        // After a failed prepare the statement is still null, so the loop is skipped and the
        // finalize below does nothing.
        while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            // The text is copied at once because SQLite's pointer is good only until the next step
            // or finalize. SQL NULL becomes an empty optional, distinct from an empty string.
            values.push_back(text ? std::optional<std::string>(reinterpret_cast<const char*>(text))
                                  : std::nullopt);
        }
        // Must come before the connection closes: sqlite3_close refuses while a statement is still
        // open.
        sqlite3_finalize(stmt);
        return values;
    }

private:
    sqlite3* _db = nullptr;
};

// Gives each test a store with no history. The singleton outlives a test, so it is reset on both
// sides: the constructor body runs once rt exists, and the destructor body runs while rt is still
// alive, so the store never outlasts the runtime it works with.
class KeyValueStore : public ::testing::Test {
protected:
    KeyValueStore() { PropertiesHolder::resetInstance(); }
    ~KeyValueStore() override { PropertiesHolder::resetInstance(); }

    // Fetches the instance anew on each call, since a reference kept across resetInstance would
    // point to the old store.
    PropertiesHolder& store() { return PropertiesHolder::instance(); }
    std::filesystem::path file() const { return rt.storageDir / "properties.db"; }

    // Records every event of every kind, in delivery order.
    void listenToAll() {
        // Listeners go with the instance, so a test that resets the store must call this again.
        for (auto kind : {PropertiesEvent::READ_RESULT, PropertiesEvent::WRITE_RESULT,
                          PropertiesEvent::INIT_SUCCESS, PropertiesEvent::ERROR}) {
            store().addEventListener(kind,
                                     [this](const PropertiesEvent& e) { events.push_back(describe(e)); });
        }
    }

    vx::test::TestRuntime rt;
    Texts events;
};

TEST_F(KeyValueStore, ReadingAKeyNeverWrittenGivesThatKeyAndNoValue) {
    listenToAll();
    store().getValue("notifications_data");
    // Even a read of an absent key is answered from the loop, so a caller can finish its own
    // set-up after asking.
    EXPECT_TRUE(events.empty()) << "answered inside the call";
    rt.loop.runPending();
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "READ_RESULT notifications_data -"}));
}

TEST_F(KeyValueStore, FirstUseCreatesTheFileAndTableAndWritesTheTwoDebugLinesOncePerRun) {
    ASSERT_FALSE(std::filesystem::exists(file()));
    listenToAll();
    store().getValue("terminal_data");
    store().setValue("terminal_data", "x");
    rt.loop.runPending();
    // A second turn in the same run: the store is already open, so this adds no further debug
    // lines.
    store().getValue("terminal_data");
    rt.loop.runPending();

    EXPECT_TRUE(std::filesystem::is_regular_file(file()));
    EXPECT_EQ(rt.debug.lines, (Texts{file().string(), "Database is opened"}));
    Direct direct(file());
    // The pk number is the column's place in the primary key, counted from 1, and 0 for a column
    // outside it; so name alone is the key.
    EXPECT_EQ(direct.column("SELECT name || ' ' || type || ' ' || pk FROM pragma_table_info('properties')"),
              (std::vector<std::optional<std::string>>{"name TEXT 1", "value TEXT 0"}));

    // The next run finds the file and the row, and writes its own two lines.
    PropertiesHolder::resetInstance();
    rt.debug.lines.clear();
    events.clear();
    listenToAll();
    store().getValue("terminal_data");
    rt.loop.runPending();
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "READ_RESULT terminal_data x"}));
    EXPECT_EQ(rt.debug.lines, (Texts{file().string(), "Database is opened"}));
}

TEST_F(KeyValueStore, RequestsMadeWhileOpeningRunInOrderEachWithItsOwnKeyAndValue) {
    listenToAll();
    store().getValue("a");
    store().setValue("a", "1");
    store().setValue("b", "2");
    store().getValue("a");
    store().getValue("b");
    store().setValue("a", "3");
    rt.loop.runPending();
    // A read sees the writes queued before it and none queued after: the first read of a finds
    // nothing, and the second gives 1 although the write of 3 is already waiting.
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "READ_RESULT a -", "WRITE_RESULT a 1", "WRITE_RESULT b 2",
                             "READ_RESULT a 1", "READ_RESULT b 2", "WRITE_RESULT a 3"}));
}

TEST_F(KeyValueStore, TwoWritesThenAReadGiveTheSecondValueAndOneRow) {
    listenToAll();
    store().setValue("terminal_data", "first");
    rt.loop.runPending();
    store().setValue("terminal_data", "second");
    store().getValue("terminal_data");
    rt.loop.runPending();
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "WRITE_RESULT terminal_data first",
                             "WRITE_RESULT terminal_data second", "READ_RESULT terminal_data second"}));

    Direct direct(file());
    EXPECT_EQ(direct.column("SELECT value FROM properties WHERE name = 'terminal_data'"),
              (std::vector<std::optional<std::string>>{"second"}));
    // Writing a key again replaces its row; a second row would leave a later read with two
    // candidates.
    EXPECT_EQ(direct.column("SELECT COUNT(*) FROM properties"),
              (std::vector<std::optional<std::string>>{"1"}));
}

TEST_F(KeyValueStore, AwkwardTextsAreStoredAndReadBackUnchanged) {
    // Quotes, line breaks and SQL inside a key or value must travel as data. Pasted into a
    // statement, the apostrophe in "it's" would end the literal early, and the "statement" row
    // would drop the table.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"apostrophe", "it's"},
        {"quotes", "say \"1001\""},
        {"record", "1000#50000#0#0#0#250000#88#0#ab'c#\"d\"#1"},
        {"cyrillic", "Неверный пароль"},
        {"empty", ""},
        {"statement", "x'); DROP TABLE properties; --"},
        {"lines", "one\ntwo\tthree"},
        {"key's \"own\" #name", "v"},
    };
    for (const auto& [key, value] : rows) {
        // Starts empty in each round, so an answer that never comes fails the comparison, even for
        // the row whose value is an empty string.
        std::optional<std::string> read;
        auto token = store().addEventListener(PropertiesEvent::READ_RESULT, [&](const PropertiesEvent& e) {
            read = e.data.value;
            EXPECT_EQ(e.data.name, key);
        });
        store().setValue(key, value);
        store().getValue(key);
        rt.loop.runPending();
        // The handler refers to this round's read and key, so it has to go before they leave
        // scope.
        store().removeEventListener(PropertiesEvent::READ_RESULT, token);
        EXPECT_EQ(read, value) << "key " << key;
    }
    Direct direct(file());
    EXPECT_EQ(direct.column("SELECT value FROM properties WHERE name = 'cyrillic'"),
              (std::vector<std::optional<std::string>>{"Неверный пароль"}));
    EXPECT_EQ(direct.column("SELECT COUNT(*) FROM properties"),
              (std::vector<std::optional<std::string>>{std::to_string(rows.size())}));
}

TEST_F(KeyValueStore, AListenerAddedInsideAResultHandlerWaitsForTheNextResult) {
    // Start-up's pattern: the marker's handler stops listening, listens anew and asks for the record.
    Texts first;
    Texts second;
    // Declared ahead of the listener because the handler needs its own token, which is known only
    // once addEventListener has returned.
    vx::ListenerToken firstToken = 0;
    firstToken = store().addEventListener(PropertiesEvent::READ_RESULT, [&](const PropertiesEvent& e) {
        first.push_back(describe(e));
        store().removeEventListener(PropertiesEvent::READ_RESULT, firstToken);
        store().addEventListener(PropertiesEvent::READ_RESULT,
                                 [&](const PropertiesEvent& e2) { second.push_back(describe(e2)); });
        // Asked from inside a handler, this read is queued and answered within the same runPending
        // call.
        store().getValue("terminal_data");
    });
    Texts writes;
    store().addEventListener(PropertiesEvent::WRITE_RESULT,
                             [&](const PropertiesEvent& e) { writes.push_back(describe(e)); });
    store().setValue("terminal_data", "stored");
    store().getValue("notifications_data");
    rt.loop.runPending();
    // The first listener removed itself and so misses the second result, while the new one does
    // not hear the result during which it was added. Either slip would put an extra line in one of
    // these lists.
    EXPECT_EQ(first, (Texts{"READ_RESULT notifications_data -"}));
    EXPECT_EQ(second, (Texts{"READ_RESULT terminal_data stored"}));
    EXPECT_EQ(writes, (Texts{"WRITE_RESULT terminal_data stored"}));
}

TEST_F(KeyValueStore, AListenerAddedTwiceUnderOneIdentityHearsEachResultOnce) {
    int calls = 0;
    const int identity = 0;
    // Two lambdas cannot be compared, so the address of identity marks both as the same listener.
    // The second call returns the first token, and the write is counted once, not twice.
    auto a = store().addEventListener(
        PropertiesEvent::WRITE_RESULT, [&](const PropertiesEvent&) { ++calls; }, &identity);
    auto b = store().addEventListener(
        PropertiesEvent::WRITE_RESULT, [&](const PropertiesEvent&) { ++calls; }, &identity);
    EXPECT_EQ(a, b);
    store().setValue("k", "v");
    rt.loop.runPending();
    EXPECT_EQ(calls, 1);
}

TEST_F(KeyValueStore, ADatabaseThatCannotBeOpenedAnswersEveryRequestWithAnError) {
    struct Row {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(const std::filesystem::path& file);
    };
    const Row rows[] = {
        {"not a database",
         [](const std::filesystem::path& f) { std::ofstream(f) << std::string(4096, '#'); }},
        {"a directory", [](const std::filesystem::path& f) { std::filesystem::create_directories(f); }},
    };
    for (const Row& row : rows) {
        // The old store is dropped before its file is deleted, and remove_all copes with whatever
        // the last row left there, file or directory.
        PropertiesHolder::resetInstance();
        std::filesystem::remove_all(file());
        row.spoil(file());
        events.clear();
        rt.debug.lines.clear();
        listenToAll();
        store().getValue("terminal_data");
        store().setValue("notifications_data", "1001");
        rt.loop.runPending();
        // Each queued request gets its own error, and a failed write hands its value back to the
        // listener. No INIT_SUCCESS appears, since the opening never succeeded.
        EXPECT_EQ(events, (Texts{"ERROR terminal_data - of READ_RESULT",
                                 "ERROR notifications_data 1001 of WRITE_RESULT"}))
            << row.what;
        EXPECT_FALSE(store().isOpen()) << row.what;
        // The path comes first and the last line is about the last request, so there is at least
        // one more in between for the rest of the failure.
        ASSERT_GE(rt.debug.lines.size(), 3u) << row.what;
        EXPECT_EQ(rt.debug.lines[0], file().string()) << row.what;
        EXPECT_NE(rt.debug.lines.back().find("notifications_data"), std::string::npos) << row.what;
        EXPECT_EQ(rt.debug.lines.back().find("1001"), std::string::npos)
            << "the value stays out of the trace";
    }

    // Once the file is usable again, the next request opens it.
    std::filesystem::remove_all(file());
    events.clear();
    // There is no reset before this request: the same instance, with the listeners of the last
    // round, tries the opening again.
    store().getValue("terminal_data");
    rt.loop.runPending();
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "READ_RESULT terminal_data -"}));
}

// A locked file fails the same way, but only after the connection's busy timeout of real time, so it is not
// among these tests; a table taken away behind the store's back fails its statements at once.
TEST_F(KeyValueStore, AFailedStatementAnswersWithAnErrorAndTheStoreGoesOn) {
    listenToAll();
    store().setValue("terminal_data", "before");
    rt.loop.runPending();
    rt.debug.lines.clear();

    Direct other(file());
    // With the table renamed, both statements fail for want of a table while the connection stays
    // open. Renaming it back later brings the old row along.
    ASSERT_EQ(other.exec("ALTER TABLE properties RENAME TO hidden"), SQLITE_OK);
    store().setValue("terminal_data", "during");
    store().getValue("terminal_data");
    rt.loop.runPending();
    ASSERT_EQ(other.exec("ALTER TABLE hidden RENAME TO properties"), SQLITE_OK);
    store().getValue("terminal_data");
    rt.loop.runPending();

    // The last read gives "before", so the failed write of "during" changed nothing and was not
    // kept for a later try.
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "WRITE_RESULT terminal_data before",
                             "ERROR terminal_data during of WRITE_RESULT",
                             "ERROR terminal_data - of READ_RESULT", "READ_RESULT terminal_data before"}));
    // One line per failure and no new "Database is opened", so the store carried on with the
    // connection it had.
    ASSERT_EQ(rt.debug.lines.size(), 2u);
    EXPECT_EQ(rt.debug.lines[0].rfind("Database write of terminal_data failed: ", 0), 0u)
        << rt.debug.lines[0];
    EXPECT_EQ(rt.debug.lines[0].find("during"), std::string::npos) << "the value stays out of the trace";
}

TEST_F(KeyValueStore, TheRequestsOfOneTurnReachTheFileTogetherOrNotAtAll) {
    listenToAll();
    store().setValue("credits", "100");
    rt.loop.runPending();
    // A trigger stands in for a write that fails halfway through a turn (a full disk, a broken file).
    Direct other(file());
    // RAISE(ABORT) undoes just the refused statement and leaves the transaction open, so undoing
    // the earlier write of credits is left to the store.
    ASSERT_EQ(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON properties WHEN NEW.value = 'bad' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    events.clear();
    store().setValue("credits", "10");
    store().setValue("budget", "bad");
    store().getValue("credits");
    rt.loop.runPending();
    // One failure spoils the whole turn: the write of credits before it and the read after it are
    // answered with errors too. A success reported for credits 10 would be untrue, as the file
    // still holds 100.
    EXPECT_EQ(events, (Texts{"ERROR credits 10 of WRITE_RESULT", "ERROR budget bad of WRITE_RESULT",
                             "ERROR credits - of READ_RESULT"}));
    EXPECT_EQ(other.column("SELECT name || '=' || value FROM properties ORDER BY name"),
              (std::vector<std::optional<std::string>>{"credits=100"}));

    // The next turn is a transaction of its own.
    events.clear();
    store().setValue("credits", "10");
    store().setValue("budget", "90");
    rt.loop.runPending();
    EXPECT_EQ(events, (Texts{"WRITE_RESULT credits 10", "WRITE_RESULT budget 90"}));
    EXPECT_EQ(other.column("SELECT name || '=' || value FROM properties ORDER BY name"),
              (std::vector<std::optional<std::string>>{"budget=90", "credits=10"}));
}

// On the virtual clock the loop never waits for the disk while something else is due: a write's answer
// comes once nothing is due within the advance, a read's or a failure's before the next timer, and both
// at points that never depend on the disk's speed.
TEST_F(KeyValueStore, OnTheVirtualClockAWriteIsAnsweredOnceTheLoopIsIdleAndAReadOrAFailureAtOnce) {
    listenToAll();
    store().setValue("credits", "100");
    rt.loop.runPending();
    Direct other(file());
    ASSERT_EQ(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON properties WHEN NEW.value = 'bad' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    events.clear();
    // Logs the timer before running its action, so the event list shows on which side of each
    // timer an answer arrived.
    const auto at = [this](std::int64_t ms, std::function<void()> fn) {
        rt.loop.setTimeout(ms, [this, fn = std::move(fn)] {
            events.push_back("timer@" + std::to_string(rt.loop.now()));
            fn();
        });
    };
    at(1, [this] { store().setValue("credits", "90"); });
    at(2, [this] { store().getValue("credits"); });
    at(3, [this] { store().setValue("credits", "80"); });
    at(4, [this] { store().setValue("credits", "bad"); });
    at(5, [] {});
    at(6, [this] { store().setValue("credits", "70"); });
    at(7, [] {});
    rt.loop.advance(10);
    // The write at 1 is still open when timer 2 fires; the read made there must be answered before
    // timer 3, and the earlier write goes first to keep the order. The refused write at 4 likewise
    // brings out the answer for 80 before timer 5. The write at 6 has no read or failure behind
    // it, so it waits until timer 7 is past and nothing else is due.
    EXPECT_EQ(events,
              (Texts{"timer@1", "timer@2", "WRITE_RESULT credits 90", "READ_RESULT credits 90", "timer@3",
                     "timer@4", "WRITE_RESULT credits 80", "ERROR credits bad of WRITE_RESULT", "timer@5",
                     "timer@6", "timer@7", "WRITE_RESULT credits 70"}));
    EXPECT_EQ(other.column("SELECT value FROM properties"), (std::vector<std::optional<std::string>>{"70"}));
}

TEST_F(KeyValueStore, AStoreWhoseTableHasAnotherShapeIsNotOpened) {
    // Each shape would break the store's use of it: without a key on name a write could not
    // replace its row, and a required owner column refuses an insert of name and value alone. The
    // view has the right columns but no key.
    const std::pair<const char*, const char*> rows[] = {
        {"no primary key", "CREATE TABLE properties (name TEXT, value TEXT)"},
        {"a further required column",
         "CREATE TABLE properties (name TEXT PRIMARY KEY, value TEXT, owner TEXT NOT NULL)"},
        {"a view", "CREATE TABLE hidden (name TEXT PRIMARY KEY, value TEXT); "
                   "CREATE VIEW properties AS SELECT name, value FROM hidden"},
        {"the key on the value", "CREATE TABLE properties (name TEXT, value TEXT PRIMARY KEY)"},
    };
    for (const auto& [what, sql] : rows) {
        PropertiesHolder::resetInstance();
        std::filesystem::remove_all(file());
        {
            Direct direct(file());
            ASSERT_EQ(direct.exec(sql), SQLITE_OK) << what;
            // The result is ignored on purpose: the view and the three-column table refuse this
            // insert, and the refusal to open does not depend on a row being there.
            direct.exec("INSERT INTO properties VALUES ('terminal_data', 'stored')");
        }
        events.clear();
        listenToAll();
        store().getValue("terminal_data");
        rt.loop.runPending();
        EXPECT_EQ(events, (Texts{"ERROR terminal_data - of READ_RESULT"})) << what;
        EXPECT_FALSE(store().isOpen()) << what;
    }
    // The shape the store makes itself, also written in lower case by hand, opens.
    PropertiesHolder::resetInstance();
    std::filesystem::remove_all(file());
    // The temporary connection closes at the end of this statement. The extra NOT NULL on the key
    // is accepted, since it does not hinder a write that names its key.
    Direct(file()).exec("CREATE TABLE properties (name text not null primary key, value text)");
    events.clear();
    listenToAll();
    store().getValue("terminal_data");
    rt.loop.runPending();
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "READ_RESULT terminal_data -"}));
}

TEST_F(KeyValueStore, FlushCarriesOutEveryQueuedRequestBeforeItReturns) {
    listenToAll();
    store().setValue("notifications_data", "1001");
    store().setValue("terminal_data", "last record");
    // No runPending here: the opening, both writes and their events all happen inside this call,
    // as needed at exit when the loop will not turn again.
    store().flush();
    EXPECT_EQ(events, (Texts{"INIT_SUCCESS", "WRITE_RESULT notifications_data 1001",
                             "WRITE_RESULT terminal_data last record"}));
    Direct direct(file());
    EXPECT_EQ(direct.column("SELECT value FROM properties WHERE name = 'terminal_data'"),
              (std::vector<std::optional<std::string>>{"last record"}));
    // With an empty queue a flush does nothing, and the event count stays at three.
    store().flush();
    EXPECT_EQ(events.size(), 3u);
}

} // namespace
