// Reading and writing the terminal record, the saves and guide calls of the setters, and the passwords.
#include "terminal/Terminal.h"

#include "games/GameCatalog.h"
#include "games/template/GameProperties.h"
#include "support/TestRuntime.h"
#include "terminal/PasswordHash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// Builds terminals from stored texts, changes them through setters and plain fields, and checks
// the text they hand over to be saved. A record is eleven fields joined by "#": credits, budget,
// balance, total in, total out, win limit, percentage, update id, manager password, admin password
// and guide state. The fixture logs both callbacks of a terminal in one list, so a test sees the
// order of guide calls and saves as well as their content. Building a terminal can itself add
// entries, so tests that look at later changes clear the list first.
const std::string DEFAULT_RECORD = "0#50000#0#0#0#250000#88#0###1";

// Keeps empty fields and whatever follows the last separator: the default record gives eleven
// fields with 8 and 9 empty, and an empty text gives one empty field.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('#', start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    fields.push_back(text.substr(start));
    return fields;
}

// Hashing runs at 1000 iterations during a test. The count is static to PasswordHash, so TearDown
// puts back the one SetUp found; otherwise later tests in the program would inherit it.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        _iterations = PasswordHash::iterations();
        PasswordHash::setIterations(1000);
    }
    void TearDown() override { PasswordHash::setIterations(_iterations); }

    // Every guide call and save, in order: "guide" or "save:" and the record text.
    std::unique_ptr<Terminal> build(const std::optional<std::string>& record) {
        // Both callbacks capture the fixture, so a terminal must not be used after it, and all
        // terminals of one test write to the same log.
        return std::make_unique<Terminal>(
            record, [this](const std::string& text) { calls.push_back("save:" + text); },
            [this] { calls.push_back("guide"); }, GameCatalog::records());
    }

    // Searches back from the newest entry and passes over guide calls. The result comes without
    // its "save:" prefix and is empty when nothing was saved.
    std::string lastSave() const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->rfind("save:", 0) == 0)
                return it->substr(5);
        }
        return {};
    }

    std::vector<std::string> calls;

private:
    // The game records draw their starting fields and cards from the runtime's random source.
    vx::test::TestRuntime _runtime;
    int _iterations = 0;
};

TEST_F(TerminalTest, NoStoredRecordGivesEveryDefaultAndWritesNothing) {
    auto terminal = build(std::nullopt);
    EXPECT_EQ(terminal->credits(), 0);
    EXPECT_EQ(terminal->maxWin(), 50000);
    EXPECT_EQ(terminal->balance, 0);
    EXPECT_EQ(terminal->totalIn, 0);
    EXPECT_EQ(terminal->totalOut, 0);
    EXPECT_EQ(terminal->winLimit, 250000);
    EXPECT_EQ(terminal->percentage, 88);
    EXPECT_EQ(terminal->updateId, 0);
    EXPECT_FALSE(terminal->hasManagerPassword());
    EXPECT_FALSE(terminal->hasAdminPassword());
    EXPECT_EQ(terminal->helpStatus(), Terminal::HS_REFILL_BALANCE);
    EXPECT_EQ(terminal->denomination, 10);
    EXPECT_EQ(terminal->currencyId, 0);
    EXPECT_TRUE(calls.empty());

    terminal->onSave();
    EXPECT_THAT(calls, ElementsAre("save:" + DEFAULT_RECORD));
}

TEST_F(TerminalTest, WorkedExampleReadsAndWritesBackUnchanged) {
    auto terminal = build("3000#50000#0#0#0#250000#88#0###1");
    EXPECT_EQ(terminal->credits(), 3000);
    EXPECT_TRUE(calls.empty());
    terminal->onSave();
    EXPECT_THAT(calls, ElementsAre("save:3000#50000#0#0#0#250000#88#0###1"));
}

struct RecordCase {
    const char* what;
    const char* stored;
    // Many rows point into the buffer of DEFAULT_RECORD, so that string has to be defined above
    // the table, to be initialised first, and must not change.
    const char* written;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure names the row instead
// of dumping the bytes of the struct.
void PrintTo(const RecordCase& row, std::ostream* os) {
    *os << row.what << ": \"" << row.stored << "\"";
}

// Each row: a stored record, and the record that onSave writes right after reading it.
const RecordCase RECORD_CASES[] = {
    {"empty text", "", DEFAULT_RECORD.c_str()},
    {"one field", "5000", "5000#50000#0#0#0#250000#88#0###1"},
    {"fields after the eleventh", "1#2#3#4#5#300000#90#6###1#extra", "1#2#3#4#5#300000#90#6###1"},
    {"win limit at the minimum", "0#50000#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"win limit below the minimum", "0#50000#0#0#0#100#88#0###1", DEFAULT_RECORD.c_str()},
    {"win limit above the minimum", "0#50000#0#0#0#300000#88#0###1", "0#50000#0#0#0#300000#88#0###1"},
    {"percentage not offered", "0#50000#0#0#0#250000#91#0###1", DEFAULT_RECORD.c_str()},
    {"percentage offered", "0#50000#0#0#0#250000#96#0###1", "0#50000#0#0#0#250000#96#0###1"},
    {"percentage with a fraction", "0#50000#0#0#0#250000#92.7#0###1", "0#50000#0#0#0#250000#92#0###1"},
    {"budget with a fraction", "0#50079.2#0#0#0#250000#88#0###1", "0#50079.2#0#0#0#250000#88#0###1"},
    {"budget with an exponent", "0#1.5E3#0#0#0#250000#88#0###1", "0#1500#0#0#0#250000#88#0###1"},
    {"budget with a sign", "0#+7.25#0#0#0#250000#88#0###1", "0#7.25#0#0#0#250000#88#0###1"},
    {"budget of a bare fraction", "0#.5#0#0#0#250000#88#0###1", "0#0.5#0#0#0#250000#88#0###1"},
    {"budget after white space", "0# 42#0#0#0#250000#88#0###1", "0#42#0#0#0#250000#88#0###1"},
    {"budget below a millionth", "0#1e-7#0#0#0#250000#88#0###1", "0#0.0000001#0#0#0#250000#88#0###1"},
    {"budget not a number", "0#abc#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget empty", "0##0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget nan", "0#nan#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget infinity", "0#inf#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget beyond a double", "0#1e999#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget hexadecimal", "0#0x1p4#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget with a decimal comma", "0#50079,2#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget followed by text", "0#50079.2x#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"budget with an empty exponent", "0#5e#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"integer after white space and a sign", " +42# 50000#\t+7#0#0#250000#88#0###1",
     "42#50000#7#0#0#250000#88#0###1"},
    {"integer followed by a fraction or text", "42.9#50000#17abc#0#0#250000#88#0###1",
     "42#50000#17#0#0#250000#88#0###1"},
    {"integers without digits", "abc#50000#0x10#- 5#+#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"64-bit balance and statistics", "0#50000#3000000000#9007199254740992#4294967296#250000#88#0###1",
     "0#50000#3000000000#9007199254740992#4294967296#250000#88#0###1"},
    {"64-bit update id", "0#50000#0#0#0#250000#88#9223372036854775807###1",
     "0#50000#0#0#0#250000#88#9223372036854775807###1"},
    {"win limit at the settings page's top", "0#50000#0#0#0#2147483647#88#0###1",
     "0#50000#0#0#0#2147483647#88#0###1"},
    {"win limit above the settings page's top", "0#50000#0#0#0#5000000000#88#0###1",
     "0#50000#0#0#0#2147483647#88#0###1"},
    {"win limit beyond 64 bits", "0#50000#0#0#0#99999999999999999999#88#0###1",
     "0#50000#0#0#0#2147483647#88#0###1"},
    {"integer beyond 64 bits", "0#50000#9223372036854775808#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"largest credits", "2147483647#50000#0#0#0#250000#88#0###1", "2147483647#50000#0#0#0#250000#88#0###1"},
    {"credits beyond 32 bits", "2147483648#50000#0#0#0#250000#88#0###1", DEFAULT_RECORD.c_str()},
    {"guide state not a number", "0#50000#0#0#0#250000#88#0###x", DEFAULT_RECORD.c_str()},
    {"guide state missing", "0#50000#0#0#0#250000#88#0##", DEFAULT_RECORD.c_str()},
};

// A field that cannot be read falls back to its own default and the others are kept. Integers are
// read up to the first character that does not fit, so "42.9" gives 42 and "17abc" gives 17, but
// the budget must be a number as a whole, so "50079.2x" gives 50000. The win limit is held between
// 250000 and 2147483647, even when the text exceeds 64 bits, whereas a balance that large becomes
// 0. A percentage of 92.7 is cut to 92, and 91, which is not offered, becomes 88.
TEST_F(TerminalTest, StoredRecordReadsToTheValuesWrittenBack) {
    for (const RecordCase& row : RECORD_CASES) {
        SCOPED_TRACE(::testing::PrintToString(row));
        calls.clear();
        auto terminal = build(std::string(row.stored));
        // No row holds a readable guide state other than 1, so none sets off the save that a
        // different state causes during reading.
        EXPECT_TRUE(calls.empty());
        terminal->onSave();
        EXPECT_EQ(lastSave(), row.written);
    }
}

// Only the five money fields can be at fault: credits, budget, balance and the two totals. Text
// that is no number is sound, since reading replaces it with a default, and so is "-0". Credits
// pass up to 2147483647 and the totals up to 9007199254740992, where one more is damage. An odd
// win limit, percentage, update id or guide state is not reported.
TEST(TerminalRecordFault, AMoneyFieldBeyondItsTypeOrNegativeIsDamageAndAnythingElseIsSound) {
    const std::pair<const char*, bool> rows[] = {
        {"", false},
        {"5000", false},
        {"abc#x#y#z#w#v#u#t###s", false},
        {"2147483647#50079.2#9007199254740992#9007199254740992#9007199254740992#99999999999#91#-3###-1",
         false},
        {"-0#-0#-0#0#0#250000#88#0###1", false},
        {"2147483648#50000#0#0#0#250000#88#0###1", true},
        {"-500#50000#0#0#0#250000#88#0###1", true},
        {"0#50000#12345678901234567890#0#0#250000#88#0###1", true},
        {"0#50000#-1#0#0#250000#88#0###1", true},
        {"0#50000#0#9007199254740993#0#250000#88#0###1", true},
        {"0#50000#0#0#-10#250000#88#0###1", true},
        {"0#-0.5#0#0#0#250000#88#0###1", true},
        {"0#1e999#0#0#0#250000#88#0###1", true},
    };
    for (const auto& [record, damaged] : rows) {
        EXPECT_EQ(Terminal::recordFault(record).has_value(), damaged) << "\"" << record << "\"";
    }
    // The message names the field, quotes its stored text and gives the permitted range.
    EXPECT_EQ(Terminal::recordFault("-500#50000#0#0#0#250000#88#0###1"),
              "the credits field holds \"-500\", which is no amount from 0 to 2147483647 units");
}

// Reading applies a stored state through the same path as setHelpStatus, so building the terminal
// already calls the guide and then saves. There is no range check, so 7 is kept as it is. State 1
// equals the starting value and therefore changes nothing.
TEST_F(TerminalTest, StoredGuideStateOtherThanRefillGoesThroughTheSetter) {
    auto disabled = build("0#50000#0#0#0#250000#88#0###0");
    EXPECT_EQ(disabled->helpStatus(), Terminal::HS_DISABLED);
    EXPECT_THAT(calls, ElementsAre("guide", "save:0#50000#0#0#0#250000#88#0###0"));

    calls.clear();
    auto anyValue = build("0#50000#0#0#0#250000#88#0###7");
    EXPECT_EQ(anyValue->helpStatus(), 7);
    EXPECT_THAT(calls, ElementsAre("guide", "save:0#50000#0#0#0#250000#88#0###7"));

    calls.clear();
    auto refill = build("0#50000#0#0#0#250000#88#0###1");
    EXPECT_TRUE(calls.empty());
}

TEST_F(TerminalTest, SettersSaveOnlyWhenTheValueChanges) {
    auto terminal = build("3000#50000#0#0#0#250000#88#0###2");
    // Building from guide state 2 has logged a guide call and a save, which would hide what the
    // setters do.
    calls.clear();
    terminal->setCredits(3000);
    terminal->setMaxWin(50000);
    terminal->setHelpStatus(Terminal::HS_ADD_CHIPS);
    EXPECT_TRUE(calls.empty());

    terminal->setCredits(2910);
    EXPECT_THAT(calls, ElementsAre("save:2910#50000#0#0#0#250000#88#0###2"));
    calls.clear();
    terminal->setHelpStatus(Terminal::HS_PLAY_GAME);
    // The guide is told before the record is saved, and the record already carries the new state
    // 3.
    EXPECT_THAT(calls, ElementsAre("guide", "save:2910#50000#0#0#0#250000#88#0###3"));
}

TEST_F(TerminalTest, PaidSpinShareKeepsItsFractionInTheRecord) {
    auto terminal = build(std::nullopt);
    // 90 at 88 percent is 79.2. The expected record depends on the division keeping its fraction;
    // in integers it would give 79.
    terminal->setMaxWin(terminal->maxWin() + 90 * terminal->percentage / 100);
    EXPECT_EQ(lastSave(), "0#50079.2#0#0#0#250000#88#0###1");
    // The written text has to read back to exactly the same double, or the budget would drift with
    // each restart.
    EXPECT_EQ(build(lastSave())->maxWin(), terminal->maxWin());
}

TEST_F(TerminalTest, FirstBudgetChangeWhilePlayingEndsTheGuideAndHandsOverTwoRecords) {
    auto terminal = build("3000#50000#0#0#0#250000#88#0###3");
    calls.clear();
    terminal->setMaxWin(terminal->maxWin() + 79.2);
    // In guide state 3 the setter first switches the guide to 0, which makes its own save while
    // the budget is still 50000, and only then stores and saves 50079.2.
    EXPECT_THAT(calls, ElementsAre("guide", "save:3000#50000#0#0#0#250000#88#0###0",
                                   "save:3000#50079.2#0#0#0#250000#88#0###0"));

    calls.clear();
    terminal->setMaxWin(50000);
    // The guide state is 0 by now, so a further change makes a single save and no guide call.
    EXPECT_THAT(calls, ElementsAre("save:3000#50000#0#0#0#250000#88#0###0"));
}

TEST_F(TerminalTest, BudgetChangeOutsideThePlayStepLeavesTheGuideAlone) {
    auto terminal = build("0#50000#0#0#0#250000#88#0###2");
    calls.clear();
    terminal->setMaxWin(49000);
    EXPECT_EQ(terminal->helpStatus(), Terminal::HS_ADD_CHIPS);
    EXPECT_THAT(calls, ElementsAre("save:0#49000#0#0#0#250000#88#0###2"));
}

TEST_F(TerminalTest, BudgetAboveTheLimitReadsAsTheLimitAndChangesFromIt) {
    // The budget read from the record is above its limit; maxWin() gives the smaller of the two.
    auto terminal = build("0#300400#0#0#0#300000#88#0###1");
    EXPECT_EQ(terminal->maxWin(), 300000);
    terminal->onSave();
    EXPECT_EQ(lastSave(), "0#300000#0#0#0#300000#88#0###1");

    // Callers add to the capped value, so this holds 300000 + 79.2 = 300079.2, which still reads
    // as 300000.
    terminal->setMaxWin(terminal->maxWin() + 79.2);
    EXPECT_EQ(terminal->maxWin(), 300000);
    // Raising the limit shows what is held: the limit plus the addition, not the old budget plus it.
    terminal->winLimit = 400000;
    EXPECT_EQ(terminal->maxWin(), 300079.2);
}

TEST_F(TerminalTest, LoweredLimitCapsTheBudgetInTheNextRecord) {
    auto terminal = build("0#280000#0#0#0#300000#88#0###1");
    // Assigning the limit saves nothing and needs no budget change: the next record is written
    // with the capped value, here 260000 instead of 280000.
    terminal->winLimit = 260000;
    terminal->onSave();
    EXPECT_EQ(lastSave(), "0#260000#0#0#0#260000#88#0###1");
}

// Assigning these members triggers no save. Each save writes the whole record, so the one made by
// setCredits carries them along; code that changes only such fields has to call onSave itself.
TEST_F(TerminalTest, PlainFieldsReachTheRecordAtTheNextSave) {
    auto terminal = build(std::nullopt);
    terminal->balance = 150000;
    terminal->totalIn = 20;
    terminal->totalOut = 5;
    terminal->percentage = 94;
    EXPECT_TRUE(calls.empty());
    terminal->setCredits(30);
    EXPECT_THAT(calls, ElementsAre("save:30#50000#150000#20#5#250000#94#0###1"));
}

TEST_F(TerminalTest, GameRecordsSaveTheTerminalRecordWhenTheirWinChanges) {
    auto terminal = build("3000#50000#0#0#0#250000#88#0###1");
    ASSERT_EQ(terminal->records().size(), GameCatalog::all().size());
    for (const GameEntry& game : GameCatalog::all()) {
        // The cast gives null if a catalogue entry has no record of this type, and the assertion
        // then stops the test before the pointer is used.
        GameProperties* record = dynamic_cast<GameProperties*>(terminal->record(game.id));
        ASSERT_NE(record, nullptr) << game.title;
        calls.clear();
        record->setPaid(25);
        // Repeating the value must add no second save. The win itself is not part of the terminal
        // record, so the saved text equals the one the terminal was built from.
        record->setPaid(25);
        EXPECT_THAT(calls, ElementsAre("save:3000#50000#0#0#0#250000#88#0###1"));
    }
}

TEST_F(TerminalTest, PasswordsAreStoredAsSaltedHashes) {
    auto terminal = build(std::nullopt);
    terminal->setManagerPassword("Manager1");
    // The same password is used for both on purpose: the fields can then differ only through their
    // salts.
    terminal->setAdminPassword("Manager1");
    // The password setters do not save, so a caller has to follow them with onSave.
    EXPECT_TRUE(calls.empty());
    terminal->onSave();

    std::vector<std::string> fields = split(lastSave());
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_THAT(lastSave(), Not(HasSubstr("Manager1")));
    // The 1000 is the count set by the fixture; 32 hex digits are a 16-byte salt and 64 are a
    // 32-byte hash.
    EXPECT_THAT(fields[8], MatchesRegex("pbkdf2\\$1000\\$[0-9a-f]{32}\\$[0-9a-f]{64}"));
    EXPECT_THAT(fields[9], MatchesRegex("pbkdf2\\$1000\\$[0-9a-f]{32}\\$[0-9a-f]{64}"));
    EXPECT_NE(fields[8], fields[9]);

    EXPECT_TRUE(terminal->hasManagerPassword());
    EXPECT_TRUE(terminal->verifyManagerPassword("Manager1"));
    EXPECT_FALSE(terminal->verifyManagerPassword("manager1"));
    EXPECT_FALSE(terminal->verifyManagerPassword(""));
    EXPECT_TRUE(terminal->verifyAdminPassword("Manager1"));

    // After a restart the hashes are taken as they are and written back unchanged.
    std::string saved = lastSave();
    auto restarted = build(saved);
    EXPECT_TRUE(restarted->verifyManagerPassword("Manager1"));
    EXPECT_TRUE(restarted->verifyAdminPassword("Manager1"));
    EXPECT_FALSE(restarted->verifyAdminPassword("Manager2"));
    restarted->onSave();
    // Equal text shows that a stored hash is not hashed again, as a new salt would have changed
    // it.
    EXPECT_EQ(lastSave(), saved);
}

TEST_F(TerminalTest, PlainPasswordsOfOlderRecordsAreAcceptedAndStoredHashed) {
    auto terminal = build("0#50000#0#0#0#250000#88#0#Manager1#Admin123#1");
    // Reading a plain password does not write the record; the hashed form reaches storage with the
    // next save.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(terminal->verifyManagerPassword("Manager1"));
    EXPECT_TRUE(terminal->verifyAdminPassword("Admin123"));
    EXPECT_FALSE(terminal->verifyAdminPassword("admin123"));

    terminal->onSave();
    std::vector<std::string> fields = split(lastSave());
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_TRUE(PasswordHash::isHash(fields[8]));
    EXPECT_TRUE(PasswordHash::isHash(fields[9]));
    auto restarted = build(lastSave());
    EXPECT_TRUE(restarted->verifyManagerPassword("Manager1"));
    EXPECT_TRUE(restarted->verifyAdminPassword("Admin123"));
}

TEST_F(TerminalTest, EmptyPasswordStaysEmpty) {
    auto terminal = build("0#50000#0#0#0#250000#88#0##Admin123#1");
    EXPECT_FALSE(terminal->hasManagerPassword());
    // With no password set, the empty entry is the one that matches. The manager check does not
    // accept the admin password either.
    EXPECT_TRUE(terminal->verifyManagerPassword(""));
    EXPECT_FALSE(terminal->verifyManagerPassword("Admin123"));

    // Setting an empty password removes it and leaves its field empty, so the record ends up as
    // the default one.
    terminal->setAdminPassword("");
    EXPECT_FALSE(terminal->hasAdminPassword());
    terminal->onSave();
    EXPECT_EQ(lastSave(), DEFAULT_RECORD);
}

TEST_F(TerminalTest, StoredPasswordThatIsNeitherHashNorPlainMatchesNothingAndIsKept) {
    // The first password looks like a hash but has a salt and hash of one byte each, and the
    // second contains a space.
    const std::string stored = "0#50000#0#0#0#250000#88#0#pbkdf2$1000$00$00#two words#1";
    auto terminal = build(stored);
    // Unusable text still counts as a password that is set, so the empty entry does not match it,
    // and saving writes the text back untouched.
    EXPECT_TRUE(terminal->hasManagerPassword());
    EXPECT_FALSE(terminal->verifyManagerPassword("pbkdf2$1000$00$00"));
    EXPECT_FALSE(terminal->verifyAdminPassword("two words"));
    EXPECT_FALSE(terminal->verifyAdminPassword(""));
    terminal->onSave();
    EXPECT_EQ(lastSave(), stored);
}

} // namespace
