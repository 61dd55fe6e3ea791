// The asynchronous SQLite connection: results in request order, values stored unchanged, failures as results.
#include "platform/SqlConnection.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace vx {
namespace {

// Drives the connection through an event loop: open, execute and transaction queue requests, and
// their callbacks arrive when the loop is advanced or drained. The fixture's keep appends each
// result to a shared list, so order can be checked by index, while runOne sends one statement,
// runs the loop and returns the answer. Some tests open the same path through a second connection
// to see what reached the disk. Each connection is declared after the loop it refers to and is
// therefore destroyed first.
class SqlConnectionTest : public ::testing::Test {
protected:
    test::TestRuntime rt;
    std::vector<SqlResult> results;

    // The callback captures the fixture and copies the result, since the argument is a reference
    // that need not outlive the call.
    SqlConnection::Callback keep() {
        return [this](const SqlResult& r) { results.push_back(r); };
    }

    // Advancing by 0 delivers everything queued so far, so answers to earlier requests on the same
    // connection also arrive here. The callback writes to a local variable and must have run
    // before the return; if it did not, the expectation fails and an empty result is handed back.
    SqlResult runOne(SqlConnection& db, std::string sql, std::vector<SqlValue> params = {}) {
        std::optional<SqlResult> got;
        db.execute(std::move(sql), std::move(params), [&](const SqlResult& r) { got = r; });
        rt.loop.advance(0);
        EXPECT_TRUE(got.has_value());
        return got.value_or(SqlResult{});
    }
};

TEST_F(SqlConnectionTest, OpenCreatesTheFileAndItsDirectoryInWalMode) {
    const auto path = rt.storageDir / "nested" / "dir" / "properties.db";
    SqlConnection db(rt.loop);
    db.open(path, keep());
    EXPECT_TRUE(results.empty()); // never inside the call
    rt.loop.advance(0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok) << results[0].error;
    EXPECT_TRUE(std::filesystem::exists(path));
    const SqlResult mode = runOne(db, "PRAGMA journal_mode");
    ASSERT_EQ(mode.rows.size(), 1u);
    EXPECT_EQ(mode.rows[0][0], "wal");
}

TEST_F(SqlConnectionTest, ResultsArriveInRequestOrderWithValuesUnchanged) {
    // Quotes, a comment marker and a DROP statement would change the SQL if they were pasted into
    // it. As a bound parameter the text stays data, so the table survives and the same string
    // comes back.
    const std::string tricky = "it's \"quoted\" # 1#2#3 'Ваш баланс' ; DROP TABLE properties; --";
    SqlConnection db(rt.loop);
    db.open(rt.storageDir / "properties.db", keep());
    db.execute("CREATE TABLE IF NOT EXISTS properties (name TEXT PRIMARY KEY, value TEXT)", keep());
    db.execute("REPLACE INTO properties (name, value) VALUES (?, ?)",
               {std::string("k"), std::string("first")}, keep());
    // Same primary key as the request before, so this value replaces "first" and the table ends
    // with two rows, k and none.
    db.execute("REPLACE INTO properties (name, value) VALUES (?, ?)", {std::string("k"), tricky}, keep());
    // A nullptr is stored as SQL NULL and read back as std::nullopt, which keeps it apart from an
    // empty string.
    db.execute("REPLACE INTO properties (name, value) VALUES (?, ?)", {std::string("none"), nullptr}, keep());
    db.execute("SELECT name, value FROM properties ORDER BY name", keep());
    // The numbers are bound as numbers, so SQLite adds them; the sum is then read back as the text
    // 42.5.
    db.execute("SELECT ? + ?, ?", {std::int64_t{40}, 2.5, std::string("x")}, keep());
    rt.loop.advance(0);

    ASSERT_EQ(results.size(), 7u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results[i].ok) << "request " << i << ": " << results[i].error;
    }
    // Index 0 is the open, 1 the table, 2 to 4 the writes, so the two queries are at 5 and 6.
    const SqlResult& rows = results[5];
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"name", "value"}));
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][0], "k");
    EXPECT_EQ(rows.rows[0][1], tricky);
    EXPECT_EQ(rows.rows[1][0], "none");
    EXPECT_EQ(rows.rows[1][1], std::nullopt);
    ASSERT_EQ(results[6].rows.size(), 1u);
    EXPECT_EQ(results[6].rows[0][0], "42.5");
    EXPECT_EQ(results[6].rows[0][1], "x");
}

TEST_F(SqlConnectionTest, FailuresArriveAsErrorResultsAndLaterRequestsStillRun) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // connection opens it. SQLite reads a database lazily, so the open has to touch the content to
    // report this failure itself.
    std::ofstream(rt.storageDir / "garbage.db") << std::string(4096, 'x');
    struct Case {
        const char* what;
        std::function<void(SqlConnection&)> request;
    };
    const Case cases[] = {
        {"a directory as the file", [&](SqlConnection& db) { db.open(rt.storageDir, keep()); }},
        {"a file that is no database",
         [&](SqlConnection& db) { db.open(rt.storageDir / "garbage.db", keep()); }},
        {"a statement before open", [&](SqlConnection& db) { db.execute("SELECT 1", keep()); }},
        {"a directory below a file",
         [&](SqlConnection& db) { db.open(rt.storageDir / "garbage.db" / "x.db", keep()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        SqlConnection db(rt.loop);
        c.request(db);
        rt.loop.advance(0);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].ok);
        EXPECT_FALSE(results[0].error.empty());
    }

    SqlConnection db(rt.loop);
    results.clear();
    db.open(rt.storageDir / "ok.db", keep());
    db.execute("GARBAGE SQL HERE", keep());
    // SQLite would read an unbound parameter as NULL; this connection reports the missing value as
    // an error.
    db.execute("SELECT ?", {}, keep());
    // SQLite's prepare step compiles the first statement and leaves the rest of the text, so the
    // leftover has to be noticed for this to fail.
    db.execute("SELECT 1; SELECT 2", keep());
    db.execute("SELECT * FROM missing_table", keep());
    db.execute("SELECT 'still working'", keep());
    rt.loop.advance(0);
    ASSERT_EQ(results.size(), 6u);
    EXPECT_TRUE(results[0].ok);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(results[i].ok) << "request " << i;
        EXPECT_FALSE(results[i].error.empty()) << "request " << i;
    }
    ASSERT_TRUE(results[5].ok);
    EXPECT_EQ(results[5].rows[0][0], "still working");
}

TEST_F(SqlConnectionTest, CloseFinishesQueuedWorkAndKeepsItOnDisk) {
    const auto path = rt.storageDir / "properties.db";
    {
        SqlConnection db(rt.loop);
        db.open(path, keep());
        db.execute("CREATE TABLE t (v TEXT)", keep());
        for (int i = 0; i < 20; ++i) {
            db.execute("INSERT INTO t VALUES (?)", {std::to_string(i)}, keep());
        }
        // Nothing has been delivered yet at this point. The open, the table and 20 inserts still
        // take indices 0 to 21, and the SELECT after the close gets index 22.
        db.close();
        db.execute("SELECT 1", keep());
        rt.loop.advance(0);
        ASSERT_EQ(results.size(), 23u);
        EXPECT_TRUE(results[21].ok);
        EXPECT_FALSE(results[22].ok); // after close
    }
    SqlConnection again(rt.loop);
    again.open(path, keep());
    EXPECT_EQ(runOne(again, "SELECT count(*) FROM t").rows[0][0], "20");
}

TEST_F(SqlConnectionTest, QueuedTransactionsEachKeepAllOrNothingAndAnswerInOrder) {
    const auto path = rt.storageDir / "properties.db";
    SqlConnection db(rt.loop);
    db.open(path, keep());
    db.execute("CREATE TABLE t (v TEXT)", keep());
    rt.loop.advance(0);
    EXPECT_EQ(runOne(db, "PRAGMA synchronous").rows.at(0).at(0), "2"); // FULL: a commit is on disk

    // Queued in one go, so the worker may take them together; each stands or falls on its own.
    std::vector<std::vector<SqlResult>> batches;
    const auto keepBatch = [&](const std::vector<SqlResult>& r) { batches.push_back(r); };
    const SqlStatement insert{"INSERT INTO t VALUES (?1)", {}};
    // Takes just the SQL text from insert and gives each statement its own value for ?1.
    auto with = [&insert](std::string v) { return SqlStatement{insert.sql, {std::move(v)}}; };
    db.transaction({with("a")}, keepBatch);
    // The insert of b is valid alone, but the second statement fails, so b is rolled back and both
    // results carry the same error.
    db.transaction({with("b"), {"INSERT INTO missing VALUES (1)", {}}}, keepBatch);
    // The query sees the insert made before it in its own transaction, along with the committed a
    // and without b: "a,c".
    db.transaction({with("c"), {"SELECT group_concat(v) FROM t", {}}}, keepBatch);
    db.transaction({{"INSERT INTO t VALUES (?1, ?2)", {std::string("d")}}}, keepBatch);
    rt.loop.advance(0);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_TRUE(batches[0].at(0).ok);
    ASSERT_EQ(batches[1].size(), 2u);
    EXPECT_FALSE(batches[1][0].ok); // the whole transaction failed
    EXPECT_EQ(batches[1][0].error, batches[1][1].error);
    EXPECT_NE(batches[1][1].error.find("missing"), std::string::npos) << batches[1][1].error;
    ASSERT_TRUE(batches[2].at(1).ok) << batches[2][1].error;
    EXPECT_EQ(batches[2][1].rows.at(0).at(0), "a,c");
    EXPECT_FALSE(batches[3].at(0).ok);

    db.close();
    SqlConnection again(rt.loop);
    again.open(path, keep());
    EXPECT_EQ(runOne(again, "SELECT group_concat(v) FROM t").rows.at(0).at(0), "a,c");
}

// Writes one after another with no pause never let the log grow without bound: it is copied into the file
// and started afresh now and then, on the virtual loop while it is idle and on the real loop between the
// worker's batches. Every value written is kept.
TEST_F(SqlConnectionTest, UnbrokenWritesKeepTheLogBoundedAndLoseNothing) {
    const std::string big(64 * 1024, 'v'); // about 17 pages of log a commit
    constexpr int WRITES = 300;            // about 20 MB of log without checkpoints
    constexpr std::uintmax_t BOUND = 6u << 20;
    for (const EventLoop::Mode mode : {EventLoop::Mode::Virtual, EventLoop::Mode::Real}) {
        const bool virtualLoop = mode == EventLoop::Mode::Virtual;
        SCOPED_TRACE(virtualLoop ? "virtual loop" : "real loop");
        EventLoop loop(mode);
        const auto path = rt.storageDir / (virtualLoop ? "virtual.db" : "real.db");
        auto log = path;
        // SQLite names the write-ahead log after the database file plus this suffix; += appends it
        // without a path separator.
        log += "-wal";
        SqlConnection db(loop);
        int failed = 0;
        const auto count = [&](const SqlResult& r) { failed += r.ok ? 0 : 1; };
        db.open(path, count);
        db.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)", count);
        std::uintmax_t largest = 0;
        for (int i = 0; i < WRITES; ++i) {
            db.transaction(
                {{"REPLACE INTO t VALUES (?1, ?2)", {std::int64_t{i % 4}, big + std::to_string(i)}}},
                [&](const std::vector<SqlResult>& r) { count(r.at(0)); });
            db.flush();
            loop.drainWork();
            std::error_code ec;
            // On an error this overload does not throw but returns the largest uintmax_t, so a log
            // that cannot be measured breaks the upper bound below.
            largest = std::max(largest, std::filesystem::file_size(log, ec));
        }
        EXPECT_EQ(failed, 0);
        // Without this check, a log that stayed empty would pass the upper bound too.
        EXPECT_GT(largest, 0u);
        EXPECT_LT(largest, BOUND);
        std::optional<SqlResult> last;
        // substr counts from 1, so 65537 skips the 65536 filler characters and leaves the number
        // written last: for key 0 that is 296, for key 3 it is 299.
        db.execute("SELECT group_concat(substr(v, 65537), ',') FROM t ORDER BY k", {},
                   [&](const SqlResult& r) { last = r; });
        db.flush();
        loop.drainWork();
        ASSERT_TRUE(last.has_value() && last->ok);
        EXPECT_EQ(last->rows.at(0).at(0), "296,297,298,299");
        db.close();
    }
}

TEST_F(SqlConnectionTest, ResultsOfADestroyedConnectionAreDropped) {
    {
        SqlConnection db(rt.loop);
        db.open(rt.storageDir / "p.db", keep());
        db.execute("SELECT 1", keep());
    }
    // The callbacks' target is still alive here, so an empty list shows that the results were
    // discarded and did not merely lose their receiver.
    rt.loop.advance(0);
    EXPECT_TRUE(results.empty());
}

} // namespace
} // namespace vx
