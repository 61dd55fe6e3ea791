// The operator pages: construction per page, the checks and moves of money and passwords, the statistics,
// the settings and the guide texts.
#include "panel/ControlPanel.h"

#include "platform/AssetLibrary.h"
#include "shell/AssetRegistry.h"
#include "shell/GameClient.h"
#include "terminal/Terminal.h"

#include <limits>

namespace {

const std::string NO_ADMIN_PASSWORD = "Не указан пароль администратора";
const std::string BAD_ADMIN_PASSWORD = "Некорректно указан пароль администратора. ";
const std::string WRONG_ADMIN_PASSWORD = "Неверно указан пароль администратора";
const std::string NO_MANAGER_PASSWORD = "Не указан пароль оператора";
const std::string BAD_MANAGER_PASSWORD = "Некорректно указан пароль оператора. ";
const std::string WRONG_MANAGER_PASSWORD = "Неверно указан пароль оператора";
// The lengths are spelled out here, while isValidPassword checks against its constants: change
// both together.
const std::string PASSWORD_RULE = "Пароль должен содержать от 6 до 12 символов (цифр и/или латинских букв)";
const std::string BAD_AMOUNT = "Некорректно указана сумма";
const std::string LOW_BALANCE = "Недостаточно средств на балансе";
// Completed by the balance in chips, as `LOW_WIN_LIMIT` is by the lowest limit and
// `PERCENTAGE_CHANGED` by the new value; hence the space at the end.
const std::string BALANCE_NOTE = "На балансе: ";
const std::string BAD_WIN_LIMIT = "Некорректно указан максимальный выигрыш";
const std::string LOW_WIN_LIMIT = "Максимальный выигрыш должен быть не менее ";
const std::string WIN_LIMIT_CHANGED = "Значение максимального выигрыша успешно изменено";
const std::string ADMIN_PASSWORD_CHANGED = "Пароль администратора успешно изменён";
const std::string MANAGER_PASSWORD_CHANGED = "Пароль оператора успешно изменён";
const std::string PERCENTAGE_CHANGED = "% отдачи успешно изменён на ";

// Every guide text is its English part and its Russian part with an empty line between them.
std::string guideText(const std::string& english, const std::string& russian) {
    return english + "\n\n" + russian;
}

// The texts that ask for a password leave the password itself out: the pages never show one.
const std::string T1 =
    guideText("You have to refill your balance before adding chips. Please go back to lobby.",
              "Вы должны пополнить баланс перед тем, как добалять фишки. Пожалуйста, вернитесь в лобби.");
const std::string T2 = guideText(
    "Input chips count (top field) and manager's password (bottom field) and press highlighted button.",
    "Введите количество фишек и пароль оператора, затем нажмите кнопку \"ЗАЧИСЛИТЬ\"");
// Shared by every page that has a guide, for the step where the player can go and play.
const std::string T3 = guideText("Please return back to lobby to play any game.",
                                 "Чтобы играть в игры, Вам необходимо вернуться в лобби.");
const std::string T4 = guideText("You have to refill your balance. Please go back to lobby.",
                                 "Вы должны пополнить баланс. Пожалуйста, вернитесь в лобби.");
const std::string T5 = guideText(
    "Please return back to lobby to transfer chips from your balance to the credit of slot-machine.",
    "Чтобы перечислить фишки с баланса на игровой счет, Вам необходимо вернуться в лобби");
const std::string T6 = guideText("Input administrator's password and press highlighted button.",
                                 "Введите пароль администратора, затем нажмите кнопку \"ВОЙТИ\"");
const std::string T7 = guideText("Purchase on of items listed below to refill your balance.",
                                 "Совершите одну из покупок, представленных ниже, чтобы пополнить баланс.");

// Compares plain characters, so the locale plays no part and the bytes of non-Latin text are
// simply not blank.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns -1 for a character that is no digit of the base: 'a' is 10 in base 16 but is refused in
// base 10, because 10 is not below the base.
int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    return v < base ? v : -1;
}

// C++ division cuts toward zero, so an inexact quotient of operands with different signs is moved
// down by one: -15 by 10 gives -1 and then -2, while -20 by 10 stays -2. The divisor must not be
// zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// The rows in updateHelp fill this by position: text, `bor1`, `bor2`, `arr1`, `arr2`. Reordering
// the fields would silently change which child each value steers.
struct ControlPanel::Guide {
    std::string text;
    // None leaves the child as it is.
    std::optional<bool> bor1, bor2, arr1, arr2;
};

ControlPanel::ControlPanel(GameClient& holder, int page)
    : _holder(holder), _page(page), _mc(AssetRegistry::createClip("ControlPanel")) {
    name = "control_panel_mc";
    _mc->name = "art_mc";
    // Page p is drawn on frame p + 1. The clip has to stand on that frame before the switch below
    // looks up the page's children by name.
    _mc->gotoAndStop(page + 1);
    addChild(_mc);

    switch (page) {
    case SET_PASSWORD_PAGE:
        onConfirm([this] { checkPasswords(); });
        break;
    case ADD_CREDITS_PAGE:
        // Takes the place of the callback that the lobby installed, so a credits update now
        // refreshes this page's balance note. The lobby installs its own again when it is built.
        _holder.showCredits = [this] { updateAddCreditsPageBalance(); };
        updateAddCreditsPageBalance();
        text("amount_txt")->setText("0");
        onClick("back_btn", [this] { backToLobby(); });
        onConfirm([this] { addCredits(); });
        break;
    case COLLECT_CREDITS_PAGE:
        // For display only: collectCredits does not read this field back and moves the whole
        // credit, including any part of a chip that the text leaves out.
        text("amount_txt")->setText(chipsText(_holder.terminal().credits()));
        onClick("back_btn", [this] { backToLobby(); });
        onConfirm([this] { collectCredits(); });
        break;
    case LOGIN_PAGE:
        onClick("back_btn", [this] { backToLobby(); });
        onConfirm([this] { login(); });
        break;
    case INAPP_PAGE:
        updateInAppPageStats();
        _holder.showCredits = [this] { updateInAppPageBalance(); };
        updateInAppPageBalance();
        onClick("back_btn", [this] { backToLobby(); });
        onClick("clear_btn", [this] { clearStats(); });
        onClick("settings_btn", [this] { initSettings(); });
        // The buttons are numbered from 1 and the purchases from 0: `payment1_btn` starts purchase
        // 0. `i` is captured by value, since the loop variable is gone by the time of a click.
        for (int i = 0; i < 4; ++i) {
            onClick("payment" + std::to_string(i + 1) + "_btn", [this, i] { _holder.initPurchase(i); });
        }
        break;
    case SETTINGS_PAGE:
        // Settings are reached from the in-app page, so back leads there and not to the lobby.
        onClick("back_btn", [this] { _holder.showCPInAppPage(); });
        text("win_limit_txt")->setText(chipsText(_holder.terminal().winLimit));
        // The password fields start empty: a stored password is never shown, and an empty field changes
        // nothing.
        text("admin_password_txt")->setText("");
        text("manager_password_txt")->setText("");
        onClick("change_win_limit_btn", [this] { changeWinLimit(); });
        onClick("change_admin_password_btn", [this] { changeAdminPassword(); });
        onClick("change_manager_password_btn", [this] { changeManagerPassword(); });
        // Button k passes index k - 1 into `Terminal::PERCENTAGE`; updatePercentage names its
        // marks by the same numbering.
        for (int i = 0; i < 5; ++i) {
            onClick("percentage" + std::to_string(i + 1) + "_btn", [this, i] { changePercentage(i); });
        }
        updatePercentage();
        break;
    default:
        break;
    }
}

ControlPanel::~ControlPanel() = default;

// Turns a missing child into an error that names the frame and the child, so the result is never
// null. A name missing from the drawing thus shows up where it is first used, for most children
// while the page is being built.
vx::DisplayPtr ControlPanel::child(const std::string& childName) const {
    vx::DisplayPtr found = _mc->find(childName);
    if (!found) {
        throw vx::AssetError("frame " + std::to_string(_page + 1) +
                             " of the drawn clip \"ControlPanel\" has no child \"" + childName + "\"");
    }
    return found;
}

// A missing child already throws in child(); the error here is for a child that exists but is of
// another kind.
vx::TextPtr ControlPanel::text(const std::string& childName) const {
    auto field = std::dynamic_pointer_cast<vx::TextField>(child(childName));
    if (!field) {
        throw vx::AssetError("the child \"" + childName +
                             "\" of the drawn clip \"ControlPanel\" is not a text field");
    }
    return field;
}

// The handler is moved into the connected lambda, which drops the pointer event, so page actions
// take no arguments.
void ControlPanel::onClick(const std::string& childName, std::function<void()> handler) {
    child(childName)->onClick.connect([handler = std::move(handler)](const vx::PointerEvent&) { handler(); });
}

void ControlPanel::onConfirm(std::function<void()> handler) {
    // Passes a copy, because the same handler is connected again to the input fields below.
    onClick("next_btn", handler);
    // Return in any input field of the page confirms, as the page's one confirm button does.
    std::function<void(const vx::DisplayObject&)> bind = [&](const vx::DisplayObject& parent) {
        for (const vx::DisplayPtr& c : parent.children()) {
            // Only fields that accept typing are bound; labels such as the message field are text
            // fields as well.
            if (auto field = std::dynamic_pointer_cast<vx::TextField>(c); field && field->input) {
                field->onReturn.connect(handler);
            }
            // Goes down into every child, so an input field nested in another object confirms too.
            // `bind` refers to itself by reference, which holds because it is used only during
            // this call.
            bind(*c);
        }
    };
    bind(*_mc);
}

void ControlPanel::setMessage(const std::string& message) {
    text("message_txt")->setText(message);
}

// Reads a leading whole number and ignores what follows it: " 12abc" gives 12, "12.5" gives 12,
// "-5" gives -5 and "0x1F" gives 31. Text with no digit at the expected place, such as "", "abc"
// or "0x", gives no value. Callers have to check the sign and range themselves.
std::optional<std::int64_t> ControlPanel::readWholeNumber(const std::string& input) {
    std::size_t i = 0;
    while (i < input.size() && isBlank(input[i])) {
        ++i;
    }
    bool negative = false;
    if (i < input.size() && (input[i] == '+' || input[i] == '-')) {
        negative = input[i] == '-';
        ++i;
    }
    int base = 10;
    if (i + 1 < input.size() && input[i] == '0' && (input[i + 1] == 'x' || input[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::int64_t value = 0;
    bool anyDigit = false;
    // The limit is tested before multiplying. Were it 1000, a value of 100 and a digit 5 would
    // compare 100 with 995 / 10 = 99 and settle at 1000 instead of reaching 1005. Once at the
    // limit, the value stays there through further digits.
    for (; i < input.size(); ++i) {
        int d = digitValue(input[i], base);
        if (d < 0) {
            break;
        }
        anyDigit = true;
        // Stops growing at the limit, so no amount can overflow on its way to a check.
        value = value > (NUMBER_LIMIT - d) / base ? NUMBER_LIMIT : value * base + d;
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Length is counted in bytes, and each byte must be a Latin letter or a digit. A Cyrillic letter
// in UTF-8 therefore fails, as do spaces and punctuation.
bool ControlPanel::isValidPassword(const std::string& password) {
    if (password.size() < PASSWORD_MIN_LENGTH || password.size() > PASSWORD_MAX_LENGTH) {
        return false;
    }
    for (char c : password) {
        bool latin = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!latin && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// Whole chips, rounded down: a part of a chip is not shown, and a negative amount goes to the next
// lower chip. With 10 units to a chip, 19 reads "1" and -1 reads "-1".
std::string ControlPanel::chipsText(std::int64_t units) {
    return std::to_string(floorDiv(units, Terminal::DENOMINATION));
}

// Returns the message to show, or an empty string when the password is acceptable. It checks form
// only and does not compare with the stored password; `admin` just selects the wording.
std::string ControlPanel::passwordProblem(const std::string& password, bool admin) const {
    if (password.empty()) {
        return admin ? NO_ADMIN_PASSWORD : NO_MANAGER_PASSWORD;
    }
    if (!isValidPassword(password)) {
        return (admin ? BAD_ADMIN_PASSWORD : BAD_MANAGER_PASSWORD) + "\n" + PASSWORD_RULE;
    }
    return {};
}

// Stores nothing until both fields pass. The administrator's field is checked first and only one
// problem is shown at a time, so a second one appears after the first is corrected.
void ControlPanel::checkPasswords() {
    std::string admin = text("admin_password_txt")->text();
    std::string manager = text("manager_password_txt")->text();
    std::string problem = passwordProblem(admin, true);
    if (problem.empty()) {
        problem = passwordProblem(manager, false);
    }
    if (!problem.empty()) {
        setMessage(problem);
        return;
    }
    Terminal& terminal = _holder.terminal();
    // Both passwords are set before the single onSave call, and the lobby opens only after it.
    terminal.setAdminPassword(admin);
    terminal.setManagerPassword(manager);
    terminal.onSave();
    _holder.initGameSelector();
}

// Moves chips from the balance to the credit. The checks run in the order amount, balance,
// password, and each failure returns with a message before any figure has changed.
void ControlPanel::addCredits() {
    Terminal& terminal = _holder.terminal();
    std::optional<std::int64_t> chips = readWholeNumber(text("amount_txt")->text());
    std::string manager = text("manager_password_txt")->text();
    // Text with no number gives 0 units here, but the `!chips` test below is what refuses it.
    std::int64_t units = chips ? *chips * Terminal::DENOMINATION : 0;
    // The credit meter is 32 bits wide: an amount that would carry it past that is no amount.
    std::int64_t room =
        std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(terminal.credits());
    // With credits of 2147483000 the room is 647 units, so 650 are refused and 640 pass. This test
    // also makes the narrowing cast further down exact.
    if (!chips || *chips <= 0 || units > room) {
        setMessage(BAD_AMOUNT);
        return;
    }
    // An amount equal to the balance passes, so the balance can be emptied but not taken below
    // zero here.
    if (units > terminal.balance) {
        setMessage(LOW_BALANCE);
        return;
    }
    if (manager.empty()) {
        setMessage(NO_MANAGER_PASSWORD);
        return;
    }
    if (!terminal.verifyManagerPassword(manager)) {
        setMessage(WRONG_MANAGER_PASSWORD);
        return;
    }
    // From a balance of 500 and credits of 20, moving 100 units leaves 400 and 120, and adds 100
    // to `totalIn`.
    terminal.balance -= units;
    terminal.totalIn += units;
    // The credits' setter writes the record, which then holds all three changes.
    terminal.setCredits(static_cast<std::int32_t>(terminal.credits() + units));
    // Only the add-chips step moves on; in any other state of the guide a transfer leaves the
    // status alone.
    if (terminal.helpStatus() == Terminal::HS_ADD_CHIPS) {
        terminal.setHelpStatus(Terminal::HS_PLAY_GAME);
    }
    _holder.initGameSelector();
}

// Moves the entire credit back to the balance once the operator's password is accepted. No amount
// is read, and a credit of zero goes the same way, changing no figure before the lobby opens.
void ControlPanel::collectCredits() {
    Terminal& terminal = _holder.terminal();
    std::string manager = text("manager_password_txt")->text();
    if (manager.empty()) {
        setMessage(NO_MANAGER_PASSWORD);
        return;
    }
    if (!terminal.verifyManagerPassword(manager)) {
        setMessage(WRONG_MANAGER_PASSWORD);
        return;
    }
    // Read before the credit is cleared, as both sums below need the old value. The balance and
    // `totalOut` are updated ahead of setCredits, in the same order as in addCredits.
    std::int64_t units = terminal.credits();
    terminal.balance += units;
    terminal.totalOut += units;
    terminal.setCredits(0);
    _holder.initGameSelector();
}

// Tests only for an empty field and a match. The form rule is not applied, so a malformed entry
// gets the same message as a wrong one.
void ControlPanel::login() {
    std::string admin = text("admin_password_txt")->text();
    if (admin.empty()) {
        setMessage(NO_ADMIN_PASSWORD);
        return;
    }
    if (!_holder.terminal().verifyAdminPassword(admin)) {
        setMessage(WRONG_ADMIN_PASSWORD);
        return;
    }
    _holder.showCPInAppPage();
}

void ControlPanel::backToLobby() {
    _holder.initGameSelector();
}

// The note appears only while the balance is below the limit; otherwise the field is cleared,
// which also removes a note shown earlier.
void ControlPanel::updateAddCreditsPageBalance() {
    std::int64_t balance = _holder.terminal().balance;
    text("attention_txt")->setText(balance < BALANCE_NOTE_LIMIT ? BALANCE_NOTE + chipsText(balance) : "");
}

void ControlPanel::updateInAppPageStats() {
    const Terminal& terminal = _holder.terminal();
    text("in_txt")->setText(chipsText(terminal.totalIn));
    text("out_txt")->setText(chipsText(terminal.totalOut));
    // The difference is taken in units and rounded down after that, so it can differ from the two
    // numbers shown. With 10 units to a chip, 15 in and 9 out read 1 and 0, while the total of 6
    // units reads 0. It is negative when more went out than in.
    text("total_txt")->setText(chipsText(terminal.totalIn - terminal.totalOut));
}

void ControlPanel::updateInAppPageBalance() {
    text("balance_txt")->setText(chipsText(_holder.terminal().balance));
}

// Resets only the two running totals; the balance and the credit keep their values. The fields are
// redrawn here because nothing else on the page refreshes them.
void ControlPanel::clearStats() {
    Terminal& terminal = _holder.terminal();
    terminal.totalIn = 0;
    terminal.totalOut = 0;
    terminal.onSave();
    updateInAppPageStats();
}

void ControlPanel::initSettings() {
    _holder.showCPSettingsPage();
}

void ControlPanel::changeWinLimit() {
    Terminal& terminal = _holder.terminal();
    std::optional<std::int64_t> chips = readWholeNumber(text("win_limit_txt")->text());
    // Compared in chips, before the multiplication, so the product below cannot go past
    // `MAX_WIN_LIMIT`.
    if (!chips || *chips <= 0 || *chips > MAX_WIN_LIMIT / Terminal::DENOMINATION) {
        setMessage(BAD_WIN_LIMIT);
        return;
    }
    std::int64_t units = *chips * Terminal::DENOMINATION;
    if (units < Terminal::MIN_WIN_LIMIT) {
        setMessage(LOW_WIN_LIMIT + std::to_string(Terminal::MIN_WIN_LIMIT / Terminal::DENOMINATION));
        return;
    }
    // Confirming the limit already in force saves nothing and clears any message left by an
    // earlier attempt.
    if (units == terminal.winLimit) {
        setMessage("");
        return;
    }
    terminal.winLimit = units;
    terminal.onSave();
    setMessage(WIN_LIMIT_CHANGED);
}

void ControlPanel::changeAdminPassword() {
    changePassword(true);
}

void ControlPanel::changeManagerPassword() {
    changePassword(false);
}

// Serves both passwords; `admin` selects the field, the check, the setter and the messages. An
// empty or malformed entry is reported and the stored password stays as it was.
void ControlPanel::changePassword(bool admin) {
    Terminal& terminal = _holder.terminal();
    std::string password = text(admin ? "admin_password_txt" : "manager_password_txt")->text();
    if (std::string problem = passwordProblem(password, admin); !problem.empty()) {
        setMessage(problem);
        return;
    }
    // The verify call serves here to find out whether the entry equals the current password, in
    // which case there is nothing to save.
    if (admin ? terminal.verifyAdminPassword(password) : terminal.verifyManagerPassword(password)) {
        setMessage("");
        return;
    }
    if (admin) {
        terminal.setAdminPassword(password);
    } else {
        terminal.setManagerPassword(password);
    }
    terminal.onSave();
    setMessage(admin ? ADMIN_PASSWORD_CHANGED : MANAGER_PASSWORD_CHANGED);
}

// `index` counts from 0 in `Terminal::PERCENTAGE`; one outside the table is ignored without a
// message.
void ControlPanel::changePercentage(int index) {
    if (index < 0 || index >= static_cast<int>(Terminal::PERCENTAGE.size())) {
        return;
    }
    Terminal& terminal = _holder.terminal();
    int chosen = Terminal::PERCENTAGE[static_cast<std::size_t>(index)];
    if (chosen == terminal.percentage) {
        setMessage("");
        return;
    }
    terminal.percentage = chosen;
    terminal.onSave();
    setMessage(PERCENTAGE_CHANGED + std::to_string(chosen));
    // Has to follow the assignment, because the marks are drawn from the terminal's value and not
    // from the button pressed.
    updatePercentage();
}

// Puts the mark of the percentage in force on frame 2 and the others on frame 1. If the terminal
// holds a value that is not in the table, every mark stays on frame 1.
void ControlPanel::updatePercentage() {
    double inForce = _holder.terminal().percentage;
    for (std::size_t k = 1; k <= Terminal::PERCENTAGE.size(); ++k) {
        auto mark = std::dynamic_pointer_cast<vx::MovieClip>(child("percentage" + std::to_string(k) + "_mc"));
        if (!mark) {
            throw vx::AssetError("the mark \"percentage" + std::to_string(k) +
                                 "_mc\" of \"ControlPanel\" is not a clip");
        }
        mark->gotoAndStop(Terminal::PERCENTAGE[k - 1] == inForce ? 2 : 1);
    }
}

// The text is always replaced, even by an empty one, so a hint from an earlier state does not
// linger.
void ControlPanel::showGuide(const Guide& guide) {
    text("mes1_txt")->setText(guide.text);
    auto apply = [this](const char* childName, const std::optional<bool>& shown) {
        // An empty option also skips the lookup. A row can thus leave out a child that its page
        // does not have, where child() would throw.
        if (shown) {
            child(childName)->visible = *shown;
        }
    };
    apply("bor1_mc", guide.bor1);
    apply("bor2_mc", guide.bor2);
    apply("arr1_mc", guide.arr1);
    apply("arr2_mc", guide.arr2);
}

// Chooses one row by page and guide status. Pages not listed in the switch, such as the one that
// sets the passwords, have no guide and are left untouched.
void ControlPanel::updateHelp() {
    const Terminal& terminal = _holder.terminal();
    int status = terminal.helpStatus();
    bool refill = status == Terminal::HS_REFILL_BALANCE;
    bool transfer =
        status == Terminal::HS_ADD_CHIPS || (status == Terminal::HS_PLAY_GAME && terminal.credits() == 0);
    // Also true when the credit is zero, at the same time as `transfer`. The branches below must
    // test `transfer` first, or a player without credits would be told to go and play.
    bool play = status == Terminal::HS_PLAY_GAME;
    switch (_page) {
    case ADD_CREDITS_PAGE:
        if (refill) {
            showGuide({T1, true, false, false, false});
        } else if (transfer) {
            // Here the operator can finish the step on this very page, so the highlight moves from
            // `bor1_mc` to `bor2_mc` and both arrows appear.
            showGuide({T2, false, true, true, true});
        } else if (play) {
            showGuide({T3, true, false, false, false});
        } else {
            showGuide({"", false, false, false, false});
        }
        break;
    case COLLECT_CREDITS_PAGE:
    case SETTINGS_PAGE:
        if (refill) {
            // These two pages steer only the text and `bor1_mc`; the empty options leave the other
            // three children alone.
            showGuide({T4, true, {}, {}, {}});
        } else if (transfer) {
            showGuide({T5, true, {}, {}, {}});
        } else if (play) {
            showGuide({T3, true, {}, {}, {}});
        } else {
            showGuide({"", false, {}, {}, {}});
        }
        break;
    case LOGIN_PAGE:
        // The login page's rows do not look at the credits.
        if (refill) {
            // The refill step continues through this page, so the hint asks for the login itself.
            // In the play state with no credits, this page shows `T3` where the other pages with a
            // guide show their transfer text.
            showGuide({T6, false, true, true, {}});
        } else if (status == Terminal::HS_ADD_CHIPS) {
            showGuide({T5, true, false, false, {}});
        } else if (play) {
            showGuide({T3, true, false, false, {}});
        } else {
            showGuide({"", false, false, false, {}});
        }
        break;
    case INAPP_PAGE:
        if (refill) {
            // The purchases are made on this page, so `bor2_mc` is shown for the refill step and
            // `bor1_mc` for the steps that lead back to the lobby.
            showGuide({T7, false, true, {}, {}});
        } else if (transfer) {
            showGuide({T5, true, false, {}, {}});
        } else if (play) {
            showGuide({T3, true, false, {}, {}});
        } else {
            showGuide({"", false, false, {}, {}});
        }
        break;
    default:
        break;
    }
}
