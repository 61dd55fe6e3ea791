// The operator pages on a headless terminal: the first-start passwords, moving chips onto the credit and
// back, the login, the statistics and the settings, each with its messages, its guide and the records saved.
#include "panel/ControlPanel.h"

#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "lobby/GameSelectorMc.h"
#include "support/AppHarness.h"
#include "support/TextFit.h"
#include "terminal/PasswordHash.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vx::test::AppHarness;

// Path prefix of the operator page's children. The trailing slash lets a child's name be appended
// directly; the drawing test cuts it off to reach the art clip itself.
const std::string PANEL = std::string(AppHarness::PAGE_FRAME) + "/control_panel_mc/art_mc/";

// Must stay above the two messages that append it: constants at namespace scope are initialised in
// the order written, so a later definition would be read before it is built.
const std::string RULE = "Пароль должен содержать от 6 до 12 символов (цифр и/или латинских букв)";
const std::string NO_ADMIN = "Не указан пароль администратора";
const std::string BAD_ADMIN = "Некорректно указан пароль администратора. \n" + RULE;
const std::string WRONG_ADMIN = "Неверно указан пароль администратора";
const std::string NO_MANAGER = "Не указан пароль оператора";
const std::string BAD_MANAGER = "Некорректно указан пароль оператора. \n" + RULE;
const std::string WRONG_MANAGER = "Неверно указан пароль оператора";
const std::string BAD_AMOUNT = "Некорректно указана сумма";
const std::string LOW_BALANCE = "Недостаточно средств на балансе";
const std::string BAD_WIN_LIMIT = "Некорректно указан максимальный выигрыш";
const std::string LOW_WIN_LIMIT = "Максимальный выигрыш должен быть не менее 25000";
const std::string WIN_LIMIT_CHANGED = "Значение максимального выигрыша успешно изменено";
const std::string ADMIN_CHANGED = "Пароль администратора успешно изменён";
const std::string MANAGER_CHANGED = "Пароль оператора успешно изменён";

// The guides T1 to T7 hold an English text, an empty line and the Russian text. They are compared
// character for character with the page, so a change of wording or spelling in the panel has to be
// repeated here.
const std::string T1 =
    "You have to refill your balance before adding chips. Please go back to lobby.\n\n"
    "Вы должны пополнить баланс перед тем, как добалять фишки. Пожалуйста, вернитесь в лобби.";
const std::string T2 =
    "Input chips count (top field) and manager's password (bottom field) and press highlighted "
    "button.\n\nВведите количество фишек и пароль оператора, затем нажмите кнопку \"ЗАЧИСЛИТЬ\"";
const std::string T3 = "Please return back to lobby to play any game.\n\n"
                       "Чтобы играть в игры, Вам необходимо вернуться в лобби.";
const std::string T4 = "You have to refill your balance. Please go back to lobby.\n\n"
                       "Вы должны пополнить баланс. Пожалуйста, вернитесь в лобби.";
const std::string T5 = "Please return back to lobby to transfer chips from your balance to the credit of "
                       "slot-machine.\n\nЧтобы перечислить фишки с баланса на игровой счет, Вам необходимо "
                       "вернуться в лобби";
const std::string T6 = "Input administrator's password and press highlighted button.\n\n"
                       "Введите пароль администратора, затем нажмите кнопку \"ВОЙТИ\"";
const std::string T7 = "Purchase on of items listed below to refill your balance.\n\n"
                       "Совершите одну из покупок, представленных ниже, чтобы пополнить баланс.";

// The two passwords both meet the length and letter rule but differ, so each can serve as the
// wrong password in the other's field.
const std::string ADMIN_PASSWORD = "admin1";
const std::string MANAGER_PASSWORD = "manager1";

// The stored terminal as the tests set it up; the passwords are hashed as the terminal stores them.
struct Stored {
    // Money is held in units, ten to a chip: 15 units of credit show as 1 chip. The operator types
    // chips, so an amount of 100 moves 1000 units.
    std::int32_t credits = 0;
    // Kept as text so a test can store a fractional budget such as 390000.5 exactly as it should
    // stand in the record.
    std::string maxWin = "50000";
    std::int64_t balance = 0;
    std::int64_t totalIn = 0;
    std::int64_t totalOut = 0;
    // Equals 25000 chips, the lowest limit the settings page accepts, so typing 25000 there counts
    // as no change.
    std::int64_t winLimit = 250000;
    int percentage = 88;
    // With the refill state as default, a page opened without a prepared record shows the refill
    // guides, T1 on the add page for instance.
    int helpStatus = Terminal::HS_REFILL_BALANCE;

    // Joins eleven fields with '#'. Tests index the split record by position: 0 credit, 1 budget,
    // 2 balance, 3 total in, 4 total out, 5 win limit, 6 percentage, 8 manager's hash, 9
    // administrator's hash, 10 guide state. Moving a field here means changing those indexes too.
    std::string record() const {
        std::ostringstream out;
        out << credits << '#' << maxWin << '#' << balance << '#' << totalIn << '#' << totalOut << '#'
            << winLimit << '#' << percentage << "#0#" << PasswordHash::make(MANAGER_PASSWORD) << '#'
            << PasswordHash::make(ADMIN_PASSWORD) << '#' << helpStatus;
        return out.str();
    }
};

// Splits at each '#', keeping empty fields: "a##b" gives "a", "" and "b". An empty record gives
// one empty field, and a trailing '#' gives an empty last one.
std::vector<std::string> fields(const std::string& record) {
    // Starts with one empty field, so back() is valid from the first character on.
    std::vector<std::string> out(1);
    for (char c : record) {
        if (c == '#') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Each test gets a fresh fixture and calls open() first. The helpers below it use app and
// savedBefore, which open() sets, so none of them may run earlier.
class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hash iteration count is shared by the whole program, so the value found here is kept
        // and put back in TearDown; otherwise later tests would run with the lowered one.
        _iterations = PasswordHash::iterations();
        // Lowered before any record is built, because record() hashes two passwords each time and
        // the table tests open a new terminal for every row.
        PasswordHash::setIterations(1000);
    }
    void TearDown() override {
        // The terminal goes first, so it never lives on under the restored iteration count.
        app.reset();
        PasswordHash::setIterations(_iterations);
    }

    // A terminal with the stored record (none: the first start), showing the operator page.
    void open(int page, std::optional<Stored> stored = Stored{}) {
        // The old harness is destroyed before the next is built, as loops call open() once per row
        // and two terminals should not exist together.
        app.reset();
        AppHarness::Options options;
        // Without a stored record the harness starts with no terminal data, which is what brings
        // up the first start.
        if (stored) {
            options.terminalData = stored->record();
        }
        // The real lobby and operator page are registered, so a test can tell by the page's type
        // where a button has led.
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
        app = std::make_unique<AppHarness>(std::move(options));
        GameClient& shell = app->shell();
        switch (page) {
        case ControlPanel::SET_PASSWORD_PAGE:
            // A first start shows the password page by itself; a terminal that already has its
            // passwords must be asked for it.
            if (stored) {
                shell.setupPasswords();
            }
            break;
        case ControlPanel::ADD_CREDITS_PAGE:
            shell.addCredits();
            break;
        case ControlPanel::COLLECT_CREDITS_PAGE:
            shell.collectCredits();
            break;
        case ControlPanel::LOGIN_PAGE:
            shell.login();
            break;
        case ControlPanel::INAPP_PAGE:
            shell.showCPInAppPage();
            break;
        case ControlPanel::SETTINGS_PAGE:
            shell.showCPSettingsPage();
            break;
        }
        // The requested page is looked at only after the pending work has run.
        app->runPending();
        // A failed ASSERT leaves only this function, not the test that called it. The test then
        // goes on with savedBefore unchanged, so the first failure reported is the one to read.
        ASSERT_EQ(shownPanelPage(), page);
        // Records written while starting up and opening the page are counted in here, so saves()
        // tells only what the test's own actions wrote.
        savedBefore = app->savedRecords().size();
    }

    // The operator page shown, or -1 when another page is.
    int shownPanelPage() {
        // The cast gives null for the lobby or any other page type, which becomes -1 and so cannot
        // equal a page number.
        auto panel = std::dynamic_pointer_cast<ControlPanel>(app->page());
        return panel ? panel->page() : -1;
    }
    bool lobbyShown() { return std::dynamic_pointer_cast<GameSelectorMc>(app->page()) != nullptr; }

    Terminal& terminal() { return app->shell().terminal(); }
    // Records written since open() finished. Both counts are unsigned, so savedBefore must come
    // from the harness now in app.
    std::size_t saves() { return app->savedRecords().size() - savedBefore; }
    // Needs at least one saved record, so the tests check saves() before they rely on it.
    std::string lastRecord() { return app->savedRecords().back(); }

    vx::TextPtr field(const std::string& name) {
        auto f = std::dynamic_pointer_cast<vx::TextField>(app->find(PANEL + name));
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A missing
        // field is reported by name and null is returned, so callers that dereference the result
        // must name an existing text field.
        EXPECT_NE(f, nullptr) << "no text field " << name;
        return f;
    }
    // Sets the text directly without click, focus or keys. Tests that are about the keyboard or
    // the mask use type() instead.
    void fill(const std::string& name, const std::string& text) { field(name)->setText(text); }
    // As the user does it: a click focuses the field, then the keys.
    void type(const std::string& name, const std::string& text) {
        // If the click hits nothing, the ASSERT returns before any text is sent, so the keys
        // cannot land in a field focused earlier.
        ASSERT_TRUE(app->click(PANEL + name));
        app->stage().textInput(text);
    }
    void click(const std::string& name) { ASSERT_TRUE(app->click(PANEL + name)); }
    std::string message() { return app->text(PANEL + "message_txt"); }
    std::string guide() { return app->text(PANEL + "mes1_txt"); }
    bool shown(const std::string& name) { return app->visible(PANEL + name); }

    std::unique_ptr<AppHarness> app;
    // Also serves as the index of the first record written after open(), which the transfer test
    // reads.
    std::size_t savedBefore = 0;

private:
    int _iterations = 0;
};

TEST(ControlPanelNumbers, AWholeNumberIsReadFromTheStartOfTheText) {
    // Leading blanks and a plus sign are skipped and reading stops at the first character that
    // does not fit, so "2.9" gives 2 and "25 фишек" gives 25. A 0x prefix switches to hexadecimal:
    // 0x1A is 16 + 10 = 26. Text with no digit to read gives nothing, which differs from a real 0,
    // and a number too long is held at NUMBER_LIMIT.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> rows = {
        {"25", 25},
        {"  25", 25},
        {"25 фишек", 25},
        {"2.9", 2},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"0x1A", 26},
        {"0XfF", 255},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"x5", std::nullopt},
        {"0x", std::nullopt},
        {"0xg", std::nullopt},
        {"\t\n12", 12},
        {"99999999999999999999999", ControlPanel::NUMBER_LIMIT},
    };
    for (const auto& [text, number] : rows) {
        EXPECT_EQ(ControlPanel::readWholeNumber(text), number) << "\"" << text << "\"";
    }
}

TEST(ControlPanelNumbers, ChipsAreUnitsDividedByTenRoundedDown) {
    // Rounding goes down, not towards zero: -15 units are -1.5 chips and read "-2", and even -1
    // unit reads "-1". Plain integer division would give "-1" and "0".
    const std::vector<std::pair<std::int64_t, std::string>> rows = {
        {0, "0"}, {9, "0"}, {15, "1"}, {100, "10"}, {-15, "-2"}, {-10, "-1"}, {-1, "-1"}};
    for (const auto& [units, chips] : rows) {
        EXPECT_EQ(ControlPanel::chipsText(units), chips) << units << " units";
    }
}

TEST(ControlPanelPasswords, OnlySixToTwelveLatinLettersOrDigitsMakeAPassword) {
    // The rows stand on both sides of the limits: 6 and 12 characters pass, 5 and 13 fail. The
    // Cyrillic letter takes two bytes in UTF-8, so that row has a permitted length by characters
    // or bytes and must fail for the letter itself. The same holds for the trailing line break,
    // which makes seven characters.
    const std::vector<std::pair<std::string, bool>> rows = {
        {"abcdef", true},    {"ABCDEFGHIJ12", true},   {"123456", true},
        {"abcde", false},    {"abcdefghijklm", false}, {"abc def1", false},
        {"abc#def1", false}, {"abcdeж", false},        {"", false},
        {"abc_def", false},  {"abcdef\n", false},
    };
    for (const auto& [text, valid] : rows) {
        EXPECT_EQ(ControlPanel::isValidPassword(text), valid) << "\"" << text << "\"";
    }
}

TEST_F(ControlPanelTest, TheFirstStartOpensThePasswordSetUpWithEveryControlButtonOff) {
    // No stored record is passed, so the page comes up without being asked for.
    open(ControlPanel::SET_PASSWORD_PAGE, std::nullopt);
    EXPECT_EQ(app->frame(std::string(AppHarness::PAGE_FRAME) + "/control_panel_mc/art_mc"), 1);
    // Ten lamps, each on frame 1, is the state in which the buttons are off.
    EXPECT_EQ(app->lamps(), std::vector<int>(10, 1));
    EXPECT_TRUE(field("admin_password_txt")->input);
    EXPECT_TRUE(field("admin_password_txt")->password);
    EXPECT_TRUE(field("manager_password_txt")->password);
    EXPECT_EQ(app->find(PANEL + "back_btn"), nullptr) << "the set-up page is left only with two passwords";
}

struct SetUpRow {
    std::string admin;
    std::string manager;
    std::string message;
};

TEST_F(ControlPanelTest, TheSetUpRefusesTheFirstBadFieldWithItsMessage) {
    // The administrator's field is judged completely before the manager's: "abcde" with an empty
    // manager field reports the bad administrator password, not the missing second one. The
    // manager's rows therefore all carry a valid first password.
    const std::vector<SetUpRow> rows = {
        {"", "", NO_ADMIN},
        {"", "manager1", NO_ADMIN},
        {"abcde", "", BAD_ADMIN},
        {"abcdefghijklm", "manager1", BAD_ADMIN},
        {"abc def1", "manager1", BAD_ADMIN},
        {"abc#def1", "manager1", BAD_ADMIN},
        {"abcdeж", "manager1", BAD_ADMIN},
        {"admin1", "", NO_MANAGER},
        {"admin1", "man", BAD_MANAGER},
        {"admin1", "manager 1", BAD_MANAGER},
        {"admin1", "manager1234567", BAD_MANAGER},
    };
    for (const SetUpRow& row : rows) {
        SCOPED_TRACE("\"" + row.admin + "\", \"" + row.manager + "\"");
        // A new first start for each row, so a message or password left by the row before cannot
        // make this one pass.
        open(ControlPanel::SET_PASSWORD_PAGE, std::nullopt);
        fill("admin_password_txt", row.admin);
        fill("manager_password_txt", row.manager);
        click("next_btn");
        EXPECT_EQ(message(), row.message);
        EXPECT_EQ(shownPanelPage(), ControlPanel::SET_PASSWORD_PAGE);
        EXPECT_EQ(saves(), 0u);
        // Checked in the terminal as well as in the records, since a password could be set in
        // memory without being saved.
        EXPECT_FALSE(terminal().hasAdminPassword());
        EXPECT_EQ(field("admin_password_txt")->text(), row.admin) << "no field is cleared";
    }
}

TEST_F(ControlPanelTest, TwoValidPasswordsAreStoredHashedOnceAndTheLobbyOpens) {
    open(ControlPanel::SET_PASSWORD_PAGE, std::nullopt);
    // Six and twelve characters, the shortest and longest allowed, go through the real keyboard
    // path.
    type("admin_password_txt", "Abcdef");
    type("manager_password_txt", "ABCDEFGHIJ12");
    // Twelve stars for twelve characters: the mask shows the length only, while the field keeps
    // the typed text.
    EXPECT_EQ(field("manager_password_txt")->displayText(), "************");
    click("next_btn");
    EXPECT_TRUE(lobbyShown());
    // Both passwords reach the storage in one record, so no saved state holds only one of them.
    EXPECT_EQ(saves(), 1u);
    EXPECT_TRUE(terminal().verifyAdminPassword("Abcdef"));
    EXPECT_TRUE(terminal().verifyManagerPassword("ABCDEFGHIJ12"));
    // The record is searched for the typed texts, which must not appear in it because only hashes
    // are stored.
    EXPECT_EQ(lastRecord().find("Abcdef"), std::string::npos);
    EXPECT_EQ(lastRecord().find("ABCDEFGHIJ12"), std::string::npos);
}

TEST_F(ControlPanelTest, TheTwoPasswordsMayBeEqual) {
    open(ControlPanel::SET_PASSWORD_PAGE, std::nullopt);
    fill("admin_password_txt", "same12");
    fill("manager_password_txt", "same12");
    click("next_btn");
    EXPECT_TRUE(lobbyShown());
    EXPECT_TRUE(terminal().verifyManagerPassword("same12"));
}

struct AmountRow {
    std::string amount;
    std::string password;
    std::string message;
};

TEST_F(ControlPanelTest, AddingCreditsRefusesInTheOrderAmountBalancePassword) {
    Stored stored;
    // 1005 units are 100 chips and 5 units over. 101 chips need 1010 units and are refused for the
    // balance, while 50 chips pass on to the password check.
    stored.balance = 1005;
    // Rows with two faults fix the order of the checks: "0" with a wrong password reports the
    // amount, and "101" with no password reports the balance. The password is compared with its
    // case, so "Manager1" is wrong, and the administrator's password does not stand in for the
    // manager's.
    const std::vector<AmountRow> rows = {
        {"0", MANAGER_PASSWORD, BAD_AMOUNT},
        {"-5", MANAGER_PASSWORD, BAD_AMOUNT},
        {"", MANAGER_PASSWORD, BAD_AMOUNT},
        {"chips", MANAGER_PASSWORD, BAD_AMOUNT},
        {"0", "wrong1", BAD_AMOUNT},
        {"99999999999999999999", MANAGER_PASSWORD, BAD_AMOUNT},
        {"101", MANAGER_PASSWORD, LOW_BALANCE},
        {"101", "", LOW_BALANCE},
        {"50", "", NO_MANAGER},
        {"50", "Manager1", WRONG_MANAGER},
        {"50", ADMIN_PASSWORD, WRONG_MANAGER},
    };
    for (const AmountRow& row : rows) {
        SCOPED_TRACE("\"" + row.amount + "\", \"" + row.password + "\"");
        open(ControlPanel::ADD_CREDITS_PAGE, stored);
        fill("amount_txt", row.amount);
        fill("manager_password_txt", row.password);
        click("next_btn");
        EXPECT_EQ(message(), row.message);
        EXPECT_EQ(shownPanelPage(), ControlPanel::ADD_CREDITS_PAGE);
        EXPECT_EQ(saves(), 0u);
        // A refusal must leave balance, credit and total in all untouched, as a change to only
        // some of them would create or lose money.
        EXPECT_EQ(terminal().balance, 1005);
        EXPECT_EQ(terminal().credits(), 0);
        EXPECT_EQ(terminal().totalIn, 0);
    }
}

TEST_F(ControlPanelTest, TheAddPageOpensWithZeroWhichIsNoAmount) {
    Stored stored;
    stored.balance = 1000;
    open(ControlPanel::ADD_CREDITS_PAGE, stored);
    EXPECT_EQ(field("amount_txt")->text(), "0");
    EXPECT_TRUE(field("amount_txt")->input);
    EXPECT_TRUE(field("manager_password_txt")->password);
    // The password is right and the balance is enough, so the refusal can come only from the
    // untouched "0".
    fill("manager_password_txt", MANAGER_PASSWORD);
    click("next_btn");
    EXPECT_EQ(message(), BAD_AMOUNT);
}

// One transfer: the guide state before and after, and the number of records it writes.
struct TransferRow {
    int helpStatus;
    int helpStatusAfter;
    std::size_t saves;
};

TEST_F(ControlPanelTest, AddingCreditsMovesTheUnitsAndStepsTheGuideFromAddChipsOnly) {
    // The transfer itself writes one record. Only the add-chips state moves on, to play-game, and
    // that step writes a second one.
    const std::vector<TransferRow> rows = {
        {Terminal::HS_REFILL_BALANCE, Terminal::HS_REFILL_BALANCE, 1},
        {Terminal::HS_ADD_CHIPS, Terminal::HS_PLAY_GAME, 2},
        {Terminal::HS_PLAY_GAME, Terminal::HS_PLAY_GAME, 1},
        {Terminal::HS_DISABLED, Terminal::HS_DISABLED, 1},
    };
    for (const TransferRow& row : rows) {
        SCOPED_TRACE("guide state " + std::to_string(row.helpStatus));
        Stored stored;
        // Uneven starting values make each sum distinct: 100 chips take 1000 units, so the balance
        // goes from 1005 to 5, the total in from 30 to 1030 and the credit from 7 to 1007.
        stored.balance = 1005;
        stored.credits = 7;
        stored.totalIn = 30;
        stored.helpStatus = row.helpStatus;
        open(ControlPanel::ADD_CREDITS_PAGE, stored);
        // The words after the number are ignored, as in readWholeNumber().
        type("amount_txt", "100 chips");
        type("manager_password_txt", MANAGER_PASSWORD);
        click("next_btn");
        EXPECT_TRUE(lobbyShown());
        EXPECT_EQ(terminal().balance, 5) << "an amount equal to the balance leaves the units below a chip";
        EXPECT_EQ(terminal().totalIn, 1030);
        EXPECT_EQ(terminal().credits(), 1007);
        EXPECT_EQ(terminal().helpStatus(), row.helpStatusAfter);
        EXPECT_EQ(saves(), row.saves);
        // The first record after open() is read, not the last, since a guide step may add another.
        // Were the money spread over two records, a stop between them would leave a wrong sum
        // stored.
        std::vector<std::string> record = fields(app->savedRecords()[savedBefore]);
        // ASSERT stops the test before the indexes below could run past a short record.
        ASSERT_EQ(record.size(), 11u);
        EXPECT_EQ(record[0], "1007") << "the first record already holds all three changes";
        EXPECT_EQ(record[2], "5");
        EXPECT_EQ(record[3], "1030");
    }
}

TEST_F(ControlPanelTest, AnAmountThatWouldCarryTheCreditPastThirtyTwoBitsIsRefused) {
    Stored stored;
    // Leaves room for exactly 100 units. 11 chips are 110 units and would pass the 32-bit maximum
    // by 10; 10 chips reach it exactly and are accepted.
    stored.credits = std::numeric_limits<std::int32_t>::max() - 100;
    // Large enough that the balance check cannot be what refuses the amount.
    stored.balance = 1000000000000;
    open(ControlPanel::ADD_CREDITS_PAGE, stored);
    fill("manager_password_txt", MANAGER_PASSWORD);
    fill("amount_txt", "11");
    click("next_btn");
    EXPECT_EQ(message(), BAD_AMOUNT);
    EXPECT_EQ(saves(), 0u);
    // The page is still open and the password still in its field after the refusal, so only the
    // amount is replaced.
    fill("amount_txt", "10");
    click("next_btn");
    EXPECT_TRUE(lobbyShown());
    EXPECT_EQ(terminal().credits(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(terminal().balance, 1000000000000 - 100);
}

TEST_F(ControlPanelTest, TheBalanceNoteShowsBelowTwentyThousandChipsAndFollowsTheCreditsHook) {
    // The limit is 200000 units, or 20000 chips. One unit less still shows the note, rounded down
    // to 19999; from the limit on the text is empty.
    const std::vector<std::pair<std::int64_t, std::string>> rows = {
        {0, "На балансе: 0"}, {199999, "На балансе: 19999"}, {200000, ""}, {5000000, ""}};
    for (const auto& [balance, note] : rows) {
        Stored stored;
        stored.balance = balance;
        open(ControlPanel::ADD_CREDITS_PAGE, stored);
        EXPECT_EQ(app->text(PANEL + "attention_txt"), note) << balance << " units";
    }
    // The last row left a page with an empty note. Changing the balance and calling showCredits()
    // must bring the note back on that page without opening it again.
    terminal().balance = 1234;
    app->shell().showCredits();
    EXPECT_EQ(app->text(PANEL + "attention_txt"), "На балансе: 123");
}

TEST_F(ControlPanelTest, CollectingShowsTheCreditInChipsAndRefusesAMissingOrWrongPassword) {
    Stored stored;
    // 15 units appear as "1" chip in the amount field; the 5 units over are not shown but belong
    // to the credit.
    stored.credits = 15;
    const std::vector<std::pair<std::string, std::string>> rows = {{"", NO_MANAGER},
                                                                   {"wrong1", WRONG_MANAGER},
                                                                   {"MANAGER1", WRONG_MANAGER},
                                                                   {ADMIN_PASSWORD, WRONG_MANAGER}};
    for (const auto& [password, expected] : rows) {
        open(ControlPanel::COLLECT_CREDITS_PAGE, stored);
        EXPECT_EQ(field("amount_txt")->text(), "1");
        fill("manager_password_txt", password);
        click("next_btn");
        EXPECT_EQ(message(), expected) << "\"" << password << "\"";
        EXPECT_EQ(saves(), 0u);
        EXPECT_EQ(terminal().credits(), 15);
    }
}

TEST_F(ControlPanelTest, CollectingMovesEveryUnitOfTheCreditOntoTheBalance) {
    Stored stored;
    stored.credits = 15;
    stored.balance = 100;
    stored.totalOut = 40;
    stored.helpStatus = Terminal::HS_PLAY_GAME;
    open(ControlPanel::COLLECT_CREDITS_PAGE, stored);
    // The amount typed here has no effect: collecting takes the whole credit of 15 units, not 999
    // chips and not the 1 chip shown.
    fill("amount_txt", "999");
    type("manager_password_txt", MANAGER_PASSWORD);
    click("next_btn");
    EXPECT_TRUE(lobbyShown());
    EXPECT_EQ(terminal().credits(), 0);
    // All 15 units move, including the part below a chip: the balance goes from 100 to 115 and the
    // total out from 40 to 55.
    EXPECT_EQ(terminal().balance, 115);
    EXPECT_EQ(terminal().totalOut, 55);
    // Unlike adding credits, collecting takes no guide step, so one record is enough.
    EXPECT_EQ(terminal().helpStatus(), Terminal::HS_PLAY_GAME);
    EXPECT_EQ(saves(), 1u);
    std::vector<std::string> record = fields(lastRecord());
    EXPECT_EQ(record[2], "115");
    EXPECT_EQ(record[4], "55");
}

TEST_F(ControlPanelTest, CollectingNoCreditOpensTheLobbyAndWritesNothing) {
    // The default record has no credit. The password is still given, and the page then closes as
    // after a normal collection but without a save.
    open(ControlPanel::COLLECT_CREDITS_PAGE);
    fill("manager_password_txt", MANAGER_PASSWORD);
    click("next_btn");
    EXPECT_TRUE(lobbyShown());
    EXPECT_EQ(saves(), 0u);
}

TEST_F(ControlPanelTest, TheLoginTakesOnlyTheAdministratorsPasswordAsTyped) {
    // The near misses are the same letters in capitals, the manager's password and the right
    // password with one character more. None may pass, so the comparison is exact and not by
    // prefix.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", NO_ADMIN}, {"ADMIN1", WRONG_ADMIN}, {MANAGER_PASSWORD, WRONG_ADMIN}, {"admin12", WRONG_ADMIN}};
    Stored stored;
    stored.credits = 0;
    for (const auto& [password, expected] : rows) {
        open(ControlPanel::LOGIN_PAGE, stored);
        // For the empty row the field is left alone, as an operator would who presses the button
        // at once.
        if (!password.empty()) {
            type("admin_password_txt", password);
        }
        click("next_btn");
        EXPECT_EQ(message(), expected) << "\"" << password << "\"";
        EXPECT_EQ(shownPanelPage(), ControlPanel::LOGIN_PAGE);
    }
    open(ControlPanel::LOGIN_PAGE, stored);
    type("admin_password_txt", ADMIN_PASSWORD);
    EXPECT_EQ(field("admin_password_txt")->displayText(), "******");
    click("next_btn");
    // The login leads to the shop page and stores nothing, so it leaves no trace in the records.
    EXPECT_EQ(shownPanelPage(), ControlPanel::INAPP_PAGE);
    EXPECT_EQ(saves(), 0u);
}

TEST_F(ControlPanelTest, ReturnInAFieldPressesThePagesOneConfirmButton) {
    Stored stored;
    stored.credits = 0;
    open(ControlPanel::LOGIN_PAGE, stored);
    type("admin_password_txt", "wrong1");
    app->stage().keyDown("Return");
    EXPECT_EQ(message(), WRONG_ADMIN) << "Return checks the password as the button does";
    // The refused password stays in the field and has to be removed before the right one is typed.
    field("admin_password_txt")->setText("");
    type("admin_password_txt", ADMIN_PASSWORD);
    // Only the key events are sent, with no text input, so the password stays as typed. The Return
    // that follows still logs in, which shows that the digit changed neither the page nor the
    // field.
    app->stage().keyDown("7");
    app->stage().keyUp("7");
    EXPECT_EQ(shownPanelPage(), ControlPanel::LOGIN_PAGE) << "a digit key in a field is typing, not a button";
    app->stage().keyDown("Return");
    EXPECT_EQ(shownPanelPage(), ControlPanel::INAPP_PAGE);

    open(ControlPanel::SETTINGS_PAGE, stored);
    // The limit is read before typing, so the comparison does not depend on the default record.
    const std::int64_t limit = terminal().winLimit;
    type("win_limit_txt", "0");
    app->stage().keyDown("Return");
    EXPECT_EQ(terminal().winLimit, limit) << "the settings page has three confirm buttons: Return picks none";
    EXPECT_EQ(saves(), 0u);
}

TEST_F(ControlPanelTest, BackLeadsToTheLobbyAndChangesNothing) {
    for (int page : {ControlPanel::ADD_CREDITS_PAGE, ControlPanel::COLLECT_CREDITS_PAGE,
                     ControlPanel::LOGIN_PAGE, ControlPanel::INAPP_PAGE}) {
        open(page);
        click("back_btn");
        EXPECT_TRUE(lobbyShown()) << "page " << page;
        EXPECT_EQ(saves(), 0u);
    }
    // The settings page is reached from the shop page, and its back button returns there and not
    // to the lobby.
    open(ControlPanel::SETTINGS_PAGE);
    click("back_btn");
    EXPECT_EQ(shownPanelPage(), ControlPanel::INAPP_PAGE);
}

// One page opened in one guide state with one credit, and what its guide text and four marks must
// then show.
struct GuideRow {
    int page;
    int helpStatus;
    std::int32_t credits;
    std::string text;
    // 1 shown, 0 hidden, -1 as drawn (the page does not touch it or lacks it).
    int bor1, bor2, arr1, arr2;
};

TEST_F(ControlPanelTest, EachPageShowsTheGuideOfTheGuideStateAndTheCredit) {
    const int ADD = ControlPanel::ADD_CREDITS_PAGE, COLLECT = ControlPanel::COLLECT_CREDITS_PAGE,
              LOGIN = ControlPanel::LOGIN_PAGE, SHOP = ControlPanel::INAPP_PAGE,
              SETTINGS = ControlPanel::SETTINGS_PAGE;
    // Short names for the guide states keep the table readable.
    const int R = Terminal::HS_REFILL_BALANCE, A = Terminal::HS_ADD_CHIPS, P = Terminal::HS_PLAY_GAME,
              D = Terminal::HS_DISABLED;
    // The credit matters in the play-game state only, and not on each page: the add page shows T2
    // without credit and T3 with it, collect and shop change from T5 to T3, while the login shows
    // T3 either way. The disabled state gives an empty text and hides the marks the page controls.
    const std::vector<GuideRow> rows = {
        {ADD, R, 0, T1, 1, 0, 0, 0},          {ADD, A, 0, T2, 0, 1, 1, 1},
        {ADD, A, 50, T2, 0, 1, 1, 1},         {ADD, P, 0, T2, 0, 1, 1, 1},
        {ADD, P, 50, T3, 1, 0, 0, 0},         {ADD, D, 50, "", 0, 0, 0, 0},
        {COLLECT, R, 0, T4, 1, -1, -1, -1},   {COLLECT, A, 50, T5, 1, -1, -1, -1},
        {COLLECT, P, 0, T5, 1, -1, -1, -1},   {COLLECT, P, 50, T3, 1, -1, -1, -1},
        {COLLECT, D, 0, "", 0, -1, -1, -1},   {LOGIN, R, 0, T6, 0, 1, 1, -1},
        {LOGIN, A, 0, T5, 1, 0, 0, -1},       {LOGIN, P, 0, T3, 1, 0, 0, -1},
        {LOGIN, P, 50, T3, 1, 0, 0, -1},      {LOGIN, D, 0, "", 0, 0, 0, -1},
        {SHOP, R, 0, T7, 0, 1, -1, -1},       {SHOP, A, 50, T5, 1, 0, -1, -1},
        {SHOP, P, 0, T5, 1, 0, -1, -1},       {SHOP, P, 50, T3, 1, 0, -1, -1},
        {SHOP, D, 0, "", 0, 0, -1, -1},       {SETTINGS, R, 0, T4, 1, -1, -1, -1},
        {SETTINGS, A, 0, T5, 1, -1, -1, -1},  {SETTINGS, P, 50, T3, 1, -1, -1, -1},
        {SETTINGS, D, 50, "", 0, -1, -1, -1},
    };
    for (const GuideRow& row : rows) {
        SCOPED_TRACE("page " + std::to_string(row.page) + ", guide state " + std::to_string(row.helpStatus) +
                     ", credits " + std::to_string(row.credits));
        Stored stored;
        stored.helpStatus = row.helpStatus;
        stored.credits = row.credits;
        open(row.page, stored);
        EXPECT_EQ(guide(), row.text);
        const std::pair<const char*, int> marks[] = {
            {"bor1_mc", row.bor1}, {"bor2_mc", row.bor2}, {"arr1_mc", row.arr1}, {"arr2_mc", row.arr2}};
        for (const auto& [mark, state] : marks) {
            // Marks given as -1 are skipped, since asking for one the page lacks would test
            // nothing about the guide.
            if (state >= 0) {
                EXPECT_EQ(shown(mark), state == 1) << mark;
            }
        }
    }
}

TEST_F(ControlPanelTest, TheGuideFollowsAGuideStateChangeOnThePageShown) {
    open(ControlPanel::ADD_CREDITS_PAGE);
    ASSERT_EQ(guide(), T1);
    // Neither the page is reopened nor pending work run afterwards, so the new state has to reach
    // the shown page during this call.
    terminal().setHelpStatus(Terminal::HS_ADD_CHIPS);
    EXPECT_EQ(guide(), T2);
    EXPECT_TRUE(shown("arr2_mc"));
}

TEST_F(ControlPanelTest, TheShopPageShowsTheStatisticsInChipsAndTheBalance) {
    Stored stored;
    stored.totalIn = 100;
    // The totals differ by -15 units, which round down to "-2". Subtracting the rounded chips, 10
    // - 11, would give "-1", so this value shows that the difference is taken in units first.
    stored.totalOut = 115;
    stored.balance = 1234;
    open(ControlPanel::INAPP_PAGE, stored);
    EXPECT_EQ(app->text(PANEL + "in_txt"), "10");
    EXPECT_EQ(app->text(PANEL + "out_txt"), "11");
    EXPECT_EQ(app->text(PANEL + "total_txt"), "-2");
    EXPECT_EQ(app->text(PANEL + "balance_txt"), "123");
}

TEST_F(ControlPanelTest, ClearingTheStatisticsWritesOnceAndKeepsTheMoney) {
    Stored stored;
    stored.totalIn = 100;
    stored.totalOut = 115;
    stored.balance = 1234;
    stored.credits = 50;
    open(ControlPanel::INAPP_PAGE, stored);
    // Total in and total out are set to zero together in one record; balance and credit are money
    // and must survive.
    click("clear_btn");
    EXPECT_EQ(saves(), 1u);
    EXPECT_EQ(terminal().totalIn, 0);
    EXPECT_EQ(terminal().totalOut, 0);
    EXPECT_EQ(terminal().balance, 1234);
    EXPECT_EQ(terminal().credits(), 50);
    // The displayed total is refreshed on the same page, without opening it again.
    EXPECT_EQ(app->text(PANEL + "total_txt"), "0");
    std::vector<std::string> record = fields(lastRecord());
    EXPECT_EQ(record[3], "0");
    EXPECT_EQ(record[4], "0");
    EXPECT_EQ(shownPanelPage(), ControlPanel::INAPP_PAGE);
}

TEST_F(ControlPanelTest, ThePackButtonsBuyTheirProductsAndACreditedPackShowsAtOnce) {
    open(ControlPanel::INAPP_PAGE);
    // A click only asks for the purchase. The product names are collected in click order, and
    // nothing is credited until finishPurchase() is called.
    for (int k = 1; k <= 4; ++k) {
        click("payment" + std::to_string(k) + "_btn");
    }
    EXPECT_EQ(app->purchases(),
              (std::vector<std::string>{"vrx6000chips", "vrx15000chips", "vrx30000chips", "vrx60000chips"}));
    EXPECT_EQ(shownPanelPage(), ControlPanel::INAPP_PAGE);
    // The balance starts at 0, so a pack of 6000 chips shows as "6000" as soon as the purchase is
    // finished.
    app->shell().finishPurchase("", "vrx6000chips");
    EXPECT_EQ(app->text(PANEL + "balance_txt"), "6000");
    EXPECT_EQ(guide(), T5) << "the guide follows the purchase's guide step";
    // The page must still respond to its buttons after it has been refreshed by the purchase.
    click("settings_btn");
    EXPECT_EQ(shownPanelPage(), ControlPanel::SETTINGS_PAGE);
}

TEST_F(ControlPanelTest, TheSettingsPageOpensWithTheLimitTheMarkAndEmptyPasswordFields) {
    Stored stored;
    // 300005 units show as 30000 chips, the 5 units over being dropped from the display.
    stored.winLimit = 300005;
    stored.percentage = 92;
    open(ControlPanel::SETTINGS_PAGE, stored);
    EXPECT_EQ(field("win_limit_txt")->text(), "30000");
    EXPECT_TRUE(field("win_limit_txt")->input);
    EXPECT_EQ(field("admin_password_txt")->text(), "");
    EXPECT_EQ(field("manager_password_txt")->text(), "");
    EXPECT_TRUE(field("admin_password_txt")->password);
    EXPECT_TRUE(field("manager_password_txt")->password);
    for (int k = 1; k <= 5; ++k) {
        // The percentages start at 88 and rise by 2, so 92 is the third. Its mark stands on frame
        // 2 and the others on frame 1.
        EXPECT_EQ(app->frame(PANEL + "percentage" + std::to_string(k) + "_mc"), k == 3 ? 2 : 1)
            << "mark " << k;
    }
}

struct LimitRow {
    std::string typed;
    std::string message;
    std::int64_t winLimit;
    std::size_t saves;
};

TEST_F(ControlPanelTest, TheWinLimitIsCheckedAndWrittenOnlyWhenItChanges) {
    // Typed chips become units times ten. 214748364 gives 2147483640 and fits in 32 bits;
    // 214748365 would give 2147483650 and is refused. 24999 is one chip too low, and 25000 equals
    // the stored limit, so it clears the message and writes nothing.
    const std::vector<LimitRow> rows = {
        {"abc", BAD_WIN_LIMIT, 250000, 0},
        {"", BAD_WIN_LIMIT, 250000, 0},
        {"0", BAD_WIN_LIMIT, 250000, 0},
        {"-30000", BAD_WIN_LIMIT, 250000, 0},
        {"214748365", BAD_WIN_LIMIT, 250000, 0},
        {"99999999999999999999999", BAD_WIN_LIMIT, 250000, 0},
        {"24999", LOW_WIN_LIMIT, 250000, 0},
        {"25000", "", 250000, 0},
        {"30000", WIN_LIMIT_CHANGED, 300000, 1},
        {"30000 chips", WIN_LIMIT_CHANGED, 300000, 1},
        {"214748364", WIN_LIMIT_CHANGED, 2147483640, 1},
    };
    for (const LimitRow& row : rows) {
        SCOPED_TRACE("\"" + row.typed + "\"");
        open(ControlPanel::SETTINGS_PAGE);
        // A message planted beforehand shows that the unchanged case really empties the field;
        // without it an untouched field would pass as well.
        fill("message_txt", "old message");
        fill("win_limit_txt", row.typed);
        click("change_win_limit_btn");
        EXPECT_EQ(message(), row.message);
        EXPECT_EQ(terminal().winLimit, row.winLimit);
        EXPECT_EQ(saves(), row.saves);
        EXPECT_EQ(field("win_limit_txt")->text(), row.typed) << "the field keeps the text as typed";
        if (row.saves > 0) {
            // The record must hold the new limit in units, not the chips that were typed.
            EXPECT_EQ(fields(lastRecord())[5], std::to_string(row.winLimit));
        }
    }
}

TEST_F(ControlPanelTest, LoweringTheWinLimitCapsTheBudgetInTheRecordItWrites) {
    Stored stored;
    stored.winLimit = 400000;
    // The budget lies below the old limit of 400000 units but above the new one of 250000, so it
    // has to be cut down to the new limit.
    stored.maxWin = "390000.5";
    open(ControlPanel::SETTINGS_PAGE, stored);
    fill("win_limit_txt", "25000");
    click("change_win_limit_btn");
    // Limit and capped budget come in the same record, so no stored state has a budget above its
    // limit.
    EXPECT_EQ(saves(), 1u);
    std::vector<std::string> record = fields(lastRecord());
    EXPECT_EQ(record[1], "250000");
    EXPECT_EQ(record[5], "250000");
}

// A password typed on the settings page, the message expected and whether a record is written.
struct PasswordRow {
    std::string typed;
    std::string message;
    bool written;
};

TEST_F(ControlPanelTest, EachPasswordChangesAloneAfterTheRuleAndOnlyWhenItDiffers) {
    // The same rows run for both passwords, with the fields, buttons and messages exchanged.
    for (bool admin : {true, false}) {
        const std::string fieldName = admin ? "admin_password_txt" : "manager_password_txt";
        const std::string button = admin ? "change_admin_password_btn" : "change_manager_password_btn";
        const std::string current = admin ? ADMIN_PASSWORD : MANAGER_PASSWORD;
        const std::string other = admin ? MANAGER_PASSWORD : ADMIN_PASSWORD;
        const std::vector<PasswordRow> rows = {
            {"", admin ? NO_ADMIN : NO_MANAGER, false},
            {"abc", admin ? BAD_ADMIN : BAD_MANAGER, false},
            {"abc def12", admin ? BAD_ADMIN : BAD_MANAGER, false},
            {current, "", false},
            {"Secret42", admin ? ADMIN_CHANGED : MANAGER_CHANGED, true},
        };
        for (const PasswordRow& row : rows) {
            SCOPED_TRACE(fieldName + " \"" + row.typed + "\"");
            open(ControlPanel::SETTINGS_PAGE);
            fill("message_txt", "old message");
            fill(fieldName, row.typed);
            // The other field holds a valid new password, so the test would notice if one button
            // stored both fields.
            fill(admin ? "manager_password_txt" : "admin_password_txt", "Ignored99");
            click(button);
            EXPECT_EQ(message(), row.message);
            EXPECT_EQ(saves(), row.written ? 1u : 0u);
            // Picks the check by role, so the lines below can ask about the changed password and
            // the other one in both passes.
            auto verify = [&](bool ofAdmin, const std::string& text) {
                return ofAdmin ? terminal().verifyAdminPassword(text)
                               : terminal().verifyManagerPassword(text);
            };
            EXPECT_EQ(verify(admin, "Secret42"), row.written);
            // The old password works exactly as long as no new one was written; after a change it
            // must be refused.
            EXPECT_EQ(verify(admin, current), !row.written);
            EXPECT_TRUE(verify(!admin, other)) << "the other password stays";
            if (row.written) {
                EXPECT_EQ(lastRecord().find("Secret42"), std::string::npos);
            }
        }
    }
}

TEST_F(ControlPanelTest, APercentageButtonSetsItsPercentageAndTheMarks) {
    const int PERCENTAGES[] = {88, 90, 92, 94, 96};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("button " + std::to_string(i + 1));
        // Each button is tried from the default of 88, so only the first one finds its percentage
        // already set.
        open(ControlPanel::SETTINGS_PAGE);
        fill("message_txt", "old message");
        click("percentage" + std::to_string(i + 1) + "_btn");
        // Pressing the button of the current percentage empties the message and saves nothing; the
        // others write one record each.
        bool changed = i != 0;
        EXPECT_EQ(message(), changed ? "% отдачи успешно изменён на " + std::to_string(PERCENTAGES[i]) : "");
        EXPECT_EQ(terminal().percentage, PERCENTAGES[i]);
        EXPECT_EQ(saves(), changed ? 1u : 0u);
        if (changed) {
            EXPECT_EQ(fields(lastRecord())[6], std::to_string(PERCENTAGES[i]));
        }
        // All five marks are checked, so the old mark must go out when the new one lights.
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(app->frame(PANEL + "percentage" + std::to_string(k) + "_mc"), k == i + 1 ? 2 : 1);
        }
    }
}

TEST_F(ControlPanelTest, EveryPageHasTheChildrenItsControlsAndTextsUse) {
    // The outer index is the page number, so the lists must stay in the order of the page
    // constants, from the password set-up at 0 to the settings at 5.
    const std::vector<std::vector<std::string>> children = {
        {"admin_password_txt", "manager_password_txt", "message_txt", "next_btn"},
        {"manager_password_txt", "amount_txt", "attention_txt", "message_txt", "mes1_txt", "bor1_mc",
         "bor2_mc", "arr1_mc", "arr2_mc", "next_btn", "back_btn"},
        {"manager_password_txt", "amount_txt", "message_txt", "mes1_txt", "bor1_mc", "next_btn", "back_btn"},
        {"admin_password_txt", "message_txt", "mes1_txt", "bor1_mc", "bor2_mc", "arr1_mc", "next_btn",
         "back_btn"},
        {"in_txt", "out_txt", "total_txt", "balance_txt", "clear_btn", "settings_btn", "payment1_btn",
         "payment2_btn", "payment3_btn", "payment4_btn", "back_btn", "mes1_txt", "bor1_mc", "bor2_mc"},
        {"win_limit_txt",
         "change_win_limit_btn",
         "admin_password_txt",
         "change_admin_password_btn",
         "manager_password_txt",
         "change_manager_password_btn",
         "percentage1_btn",
         "percentage2_btn",
         "percentage3_btn",
         "percentage4_btn",
         "percentage5_btn",
         "percentage1_mc",
         "percentage2_mc",
         "percentage3_mc",
         "percentage4_mc",
         "percentage5_mc",
         "message_txt",
         "mes1_txt",
         "bor1_mc",
         "back_btn"},
    };
    for (int page = 0; page < 6; ++page) {
        open(page);
        // Frames count from 1 and pages from 0.
        EXPECT_EQ(app->frame(std::string(AppHarness::PAGE_FRAME) + "/control_panel_mc/art_mc"), page + 1);
        for (const std::string& name : children[static_cast<std::size_t>(page)]) {
            EXPECT_NE(app->find(PANEL + name), nullptr) << "page " << page << ": " << name;
        }
    }
}

// A page, one of its text fields and the texts which that field has to hold.
struct FitRow {
    int page;
    std::string field;
    std::vector<std::string> texts;
};

TEST_F(ControlPanelTest, EveryMessageAndGuideTextFitsTheFieldThatShowsIt) {
    vx::FontCache fonts;
    // These lists repeat what the message tests expect, so a new message has to be added here too
    // before its fit is checked.
    const std::vector<std::string> setUp = {NO_ADMIN, BAD_ADMIN, NO_MANAGER, BAD_MANAGER};
    const std::vector<std::string> settings = {
        BAD_WIN_LIMIT, LOW_WIN_LIMIT, WIN_LIMIT_CHANGED, NO_ADMIN,        BAD_ADMIN,
        ADMIN_CHANGED, NO_MANAGER,    BAD_MANAGER,       MANAGER_CHANGED, "% отдачи успешно изменён на 96"};
    const std::vector<FitRow> rows = {
        {ControlPanel::SET_PASSWORD_PAGE, "message_txt", setUp},
        {ControlPanel::ADD_CREDITS_PAGE, "message_txt", {BAD_AMOUNT, LOW_BALANCE, NO_MANAGER, WRONG_MANAGER}},
        {ControlPanel::ADD_CREDITS_PAGE, "attention_txt", {"На балансе: 19999"}},
        {ControlPanel::ADD_CREDITS_PAGE, "mes1_txt", {T1, T2, T3}},
        {ControlPanel::COLLECT_CREDITS_PAGE, "message_txt", {NO_MANAGER, WRONG_MANAGER}},
        {ControlPanel::COLLECT_CREDITS_PAGE, "mes1_txt", {T4, T5, T3}},
        {ControlPanel::LOGIN_PAGE, "message_txt", {NO_ADMIN, WRONG_ADMIN}},
        {ControlPanel::LOGIN_PAGE, "mes1_txt", {T6, T5, T3}},
        {ControlPanel::INAPP_PAGE, "mes1_txt", {T7, T5, T3}},
        {ControlPanel::SETTINGS_PAGE, "message_txt", settings},
        {ControlPanel::SETTINGS_PAGE, "mes1_txt", {T4, T5, T3}},
    };
    for (const FitRow& row : rows) {
        // One opening serves all texts of the row, since the fit is measured against the field and
        // the text is passed in separately.
        open(row.page);
        for (const std::string& text : row.texts) {
            EXPECT_TRUE(vx::test::fitsIn(fonts, *field(row.field), text))
                << "page " << row.page << ", " << row.field << ": \"" << text << "\"";
        }
    }
}

// The pictures are written beside the other test output, for a person to look at.
TEST_F(ControlPanelTest, EveryPageDrawsOffscreenOnItsOwnGround) {
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas(fonts);
    // Page numbers run from 0 to 5, matching the order of the messages array below.
    for (int page = 0; page < 6; ++page) {
        Stored stored;
        // In this state the guide texts and marks are drawn too, and the money values are not
        // zero, so the pictures show filled pages.
        stored.helpStatus = Terminal::HS_ADD_CHIPS;
        stored.balance = 123450;
        stored.credits = 345;
        stored.totalIn = 2000;
        stored.totalOut = 700;
        open(page, stored);
        // Indexed by page number; the empty text belongs to the shop page, which is skipped below.
        const std::string messages[] = {BAD_ADMIN,   LOW_BALANCE, WRONG_MANAGER,
                                        WRONG_ADMIN, "",          "% отдачи успешно изменён на 92"};
        if (page != ControlPanel::INAPP_PAGE) {
            fill("message_txt", messages[page]);
        }
        // Saving comes before the pixel check, which reads the canvas after the stage has been
        // drawn onto it.
        canvas.savePng(app->stage(), std::filesystem::path(::testing::TempDir()) /
                                         ("ControlPanel" + std::to_string(page) + ".png"));
        // The path without its last slash names the art clip. The point is given in the clip's own
        // coordinates and converted, so the check still finds it if the page is placed or scaled
        // differently on the stage.
        vx::Point ground = app->find(PANEL.substr(0, PANEL.size() - 1))->localToGlobal({4, 470});
        // The converted point may be fractional and is rounded to the nearest pixel. The same
        // colour is expected on all six pages.
        EXPECT_EQ(
            canvas.pixel(static_cast<int>(std::lround(ground.x)), static_cast<int>(std::lround(ground.y))),
            0xFF102027u)
            << "page " << page;
    }
}

} // namespace
