// The template's construction, statuses and dispatch, bets and lines, and the spin with its reels.
#include "games/template/SlotGame.h"

#include "games/template/GameProperties.h"
#include "platform/AssetLibrary.h"
#include "shell/AssetRegistry.h"
#include "shell/Common.h"
#include "shell/GameClient.h"
#include "shell/InputInterface.h"
#include "shell/IntervalsHolder.h"
#include "shell/SoundManager.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>

namespace {

// A reel keeps one clip more than the window has rows. The spare clip waits above the window, so a
// symbol is already drawn when it slides into view.
constexpr int ROWS = SlotRules::ROWS;
constexpr int CLIPS_PER_REEL = ROWS + 1;

// Stop counters at which the result's rows enter a reel, and the one at which the reel begins its bounce.
constexpr int COUNTER_ROW_2 = -2;
// The counter falls by one for each clip that wraps to the top, so the result goes in from the
// bottom up: row 2 at -2, row 1 at -3, row 0 at -4. At -5 a filler takes the place above the
// window and the three result symbols stand exactly on rows 0 to 2.
constexpr int COUNTER_ROW_1 = -3;
constexpr int COUNTER_ROW_0 = -4;
constexpr int COUNTER_LANDED = -5;

// Turns a list of codes into a mask with a 1 at each listed index, so {7, 8} sets entries 7 and 8
// of the 20. The index is not range-checked: codes must lie between 0 and CTRL_CODES - 1.
SlotGame::Mask maskOf(std::initializer_list<int> codes) {
    SlotGame::Mask mask{};
    for (int code : codes) {
        mask[static_cast<std::size_t>(code)] = 1;
    }
    return mask;
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

// Stores the references and the configuration and builds nothing on screen. A virtual call made
// here would not reach a derived class, so that work waits for construct().
SlotGame::SlotGame(GameClient& shell, const SlotRules& rules, GameProperties& record, Config config)
    : holder(shell), game(record), _rules(rules), _config(std::move(config)) {
    // Reads _config and not the parameter, which has been moved from by now. The title "Marivique"
    // gives "marivique_game_mc".
    name = lowerCase(_config.title) + "_game_mc";
}

// Destroying the members releases _alive. The steps wrapped by guarded() and the input listener
// hold weak pointers to it, so those still registered with the shell or its timers do nothing from
// then on.
SlotGame::~SlotGame() = default;

// Gives null both when the path finds nothing and when the child found has another type, so a
// caller needs one null test for the two cases.
template <class T> std::shared_ptr<T> SlotGame::child(const std::string& path) const {
    return std::dynamic_pointer_cast<T>(find(path));
}

void SlotGame::adoptDrawnScreen() {
    // The page is the drawn screen itself: its art and children move into this object.
    vx::ClipPtr drawn = AssetRegistry::createClip(_config.title + "Game");
    graphics = drawn->graphics;
    clip = drawn->clip;
    // Relies on addChild taking the child away from its former parent: the drawn clip shrinks on
    // each pass, index 0 is the next child, and the drawing order is kept.
    while (drawn->numChildren() > 0) {
        addChild(drawn->childAt(0));
    }
    // The reel layer is the one child the screen cannot do without, since initSlots adds the reel
    // clips to it unconditionally. The other lookups below may stay null, and their users test for
    // that.
    slotsLayer = find("slots_mc/slots_layer");
    if (!slotsLayer) {
        throw vx::AssetError("the drawn clip \"" + _config.title +
                             "Game\" has no child \"slots_mc/slots_layer\"");
    }
    messageMc = child<vx::MovieClip>("message_mc");
    winTxt = child<vx::TextField>("win_txt");
    creditsTxt = child<vx::TextField>("credits_txt");
    currencyMc = child<vx::MovieClip>("currency_mc");
    denominationTxt = child<vx::TextField>("denomination_txt");
    denominationBtn = find("denomination_btn");
    betLineTxt = child<vx::TextField>("bet_line_txt");
    linesBetTxt = child<vx::TextField>("lines_bet_txt");
    totalBetTxt = child<vx::TextField>("total_bet_txt");
    linesBetMc = find("lines_bet_mc");
    linesWinMc = find("lines_win_mc");
    winActionTypeTxt = child<vx::TextField>("win_action_type_txt");
    winActionPaidTxt = child<vx::TextField>("win_action_paid_txt");
    autoMc = find("auto_mc");
    gambleLayerMc = find("gamble_layer_mc");
    payTableLayerMc = find("pay_table_layer_mc");
    mainBonusMessageMc = child<vx::MovieClip>("main_bonus_message_mc");
    redBonusMessageMc = child<vx::MovieClip>("red_bonus_message_mc");
    if (messageMc) {
        messageMc->stop();
    }
}

// Builds the page in a fixed order. Assets are checked before anything is drawn, the drawn
// children are adopted before the steps that write to them, and the bet is settled before its
// texts are filled. The control rows and hooks exist before the status opens the buttons.
void SlotGame::construct() {
    if (_constructed) {
        return;
    }
    // Set before the steps run, so a call made while they are under way, or after one of them
    // threw, returns at once.
    _constructed = true;
    checkAssets();
    stopAllSounds();
    adoptDrawnScreen();
    // The cast makes this a floating-point division, so a fraction of a credit is passed on and
    // not cut off. It has to precede initBetLines and initScreen, which print betPerLine.
    game.betPerLine = Common::initHalvaneBet(
        static_cast<double>(holder.terminal().credits()) / holder.terminal().denomination, game.lines);
    initSlots();
    initBetLines(false);
    initScreen();
    initBonusMessages();
    const int status = restoreStatus();
    // A series played to its end, such as 10 of 10, is cleared only after restoreStatus has run,
    // because idleMessageFrame needs freeGames above 0 to pick the frame for finished free games.
    if (game.freeGames > 0 && game.freeGames == game.freeGame) {
        game.freeGames = 0;
        game.freeGame = 0;
    }
    _controls = controlRows();
    installHooks();
    setGameStatus(status);
}

// Derives the names from the same configuration and rules that the screen's steps read later. A
// step that starts to use a new clip or sound needs its name added here, or checkAssets cannot
// report it missing at construction.
SlotGame::Assets SlotGame::impliedAssets() const {
    Assets assets;
    const std::string& title = _config.title;
    assets.clips = {title + "Game", title + "Slot", title + "Gamble", _config.lineMarkClass,
                    "CommonGameLinesBet"};
    assets.clips.insert(assets.clips.end(), _config.infoPagesClass.begin(), _config.infoPagesClass.end());

    std::vector<std::string>& sounds = assets.sounds;
    sounds = {"SoundWait",       "SoundBet",      "SoundReeling", "SoundStopSpin",
              "SoundAutoStart",  "SoundAutoStop", "SoundInfo",    "SoundShowGamble",
              "SoundChangeCard", "SoundTakeSlow", "SoundTakeFast"};
    for (int gamble = 1; gamble <= MAX_GAMBLES; ++gamble) {
        sounds.push_back("SoundGambleWin" + std::to_string(gamble));
    }
    for (const std::string& combination : _config.combsSounds) {
        // The configuration holds these names without their "Sound" prefix, while the free-games
        // names further down are complete library names and are added as they stand.
        sounds.push_back("Sound" + combination);
    }
    if (!_config.addScrollSound.empty()) {
        sounds.push_back("Sound" + _config.addScrollSound);
    }
    const SlotRules::Tables& tables = _rules.tables();
    if (tables.bonusSlotIndex >= 0 && _config.scatterLandingSounds) {
        // Counts the reels able to hold a scatter, which bounds the landing number. With three
        // such reels, sounds 1 to 3 are required; with fewer than three no award can be reached,
        // initStopPlan plans no landing sound, and the loop adds nothing.
        int scatterReels = 0;
        for (int r = 0; r < reels(); ++r) {
            scatterReels += _rules.canHoldBonus(r) ? 1 : 0;
        }
        for (int number = 1; scatterReels >= SCATTERS_FOR_BONUS && number <= scatterReels; ++number) {
            sounds.push_back("Sound" + scatterLandingSound(number));
        }
    }
    if (tables.freeGames > 0) {
        for (const std::string& sound :
             {bonusStartSound(), bonusEndSound(), _config.retriggerSound, _config.bonusMusic}) {
            if (!sound.empty()) {
                sounds.push_back(sound);
            }
        }
    }
    return assets;
}

// Stops at the first name that is absent or of the wrong kind. It reads the virtual impliedAssets,
// so names added by a game's override are checked as well.
void SlotGame::checkAssets() const {
    const Assets assets = impliedAssets();
    auto check = [this](const std::vector<std::string>& names, bool sound) {
        for (const std::string& asset : names) {
            const bool found =
                AssetRegistry::has(asset) && (sound ? AssetRegistry::assetByName(asset).isSound()
                                                    : AssetRegistry::assetByName(asset).isClip());
            if (!found) {
                throw vx::AssetError("the game " + _config.title + " has no " +
                                     (sound ? "sound" : "drawn clip") + " named \"" + asset + "\"");
            }
        }
    };
    check(assets.clips, false);
    check(assets.sounds, true);
}

void SlotGame::initScreen() {
    playWinLook("f2");
    if (gambleLayerMc) {
        gambleLayerMc->x = _config.gambleLayerParkX;
    }
    setText(winActionTypeTxt, "");
    setText(winActionPaidTxt, "");
    setText(betLineTxt, std::to_string(game.betPerLine));
    // A paid amount left in the record is shown again: 50 appears as "WINNER PAID 50" once taken
    // and as "WIN 50" while it still waits.
    if (game.paid() == 0) {
        setText(winTxt, "");
    } else {
        setText(winTxt, (game.isTaken ? "WINNER PAID " : "WIN ") + std::to_string(game.paid()));
    }
}

void SlotGame::initBonusMessages() {
    if (mainBonusMessageMc) {
        mainBonusMessageMc->visible = false;
    }
    if (autoMc) {
        autoMc->visible = false;
    }
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = freeSpinPending();
    }
    if (_config.seriesWinPrefix) {
        _seriesWin.attach(*this, *_config.seriesWinPrefix);
        _seriesWin.setVisible(freeSpinPending());
    }
}

// The order of the tests is the priority. Pending free spins come before a waiting win, and a win
// counts as waiting only when an amount is recorded and not yet taken. The method sets the message
// frame and returns the status, which construct() applies at the end.
int SlotGame::restoreStatus() {
    if (freeSpinPending()) {
        setMessageFrame(MF_FREE_GAMES);
        return GS_FREE_GAMES;
    }
    if (game.paid() == 0 || game.isTaken) {
        setMessageFrame(idleMessageFrame());
        return GS_IDLE;
    }
    loopSound("SoundWait");
    setMessageFrame(MF_TAKE_OR_GAMBLE);
    if (messageMc) {
        // Shows the double-ups still left: after 2 of the 5, the field reads "3".
        setText(messageMc->childAs<vx::TextField>("multi_txt"), std::to_string(MAX_GAMBLES - game.gamble));
    }
    return GS_WIN;
}

// Each display hook is called once right after it is set, which fills its field for the first
// time. The credits hook has to be set before the denomination hook runs, because showDenomination
// calls holder.showCredits.
void SlotGame::installHooks() {
    holder.showCredits = guarded([this] { showCredits(); });
    holder.showCredits();
    holder.showCurrency = guarded([this] { showCurrency(); });
    holder.showCurrency();
    holder.showDenomination = guarded([this] { showDenomination(); });
    holder.showDenomination();

    InputInterface& input = holder.inputInterface();
    if (denominationBtn) {
        // The button on the screen sends the control code into the input interface and does not
        // call setNextDenomination itself, so the press is matched against the dispatcher's rows
        // like the other codes.
        denominationBtn->onClick.connect(
            [&input](const vx::PointerEvent&) { input.ctrlInput(CODE_DENOMINATION); });
    }
    // Carries the same lifetime test as guarded(), written out here because the listener takes the
    // code as an argument.
    input.ctrlInputListener = [this, alive = std::weak_ptr<bool>(_alive)](int code) {
        if (!alive.expired()) {
            ctrlInputListener(code);
        }
    };
}

// Wraps a step for timers and shell hooks that may outlive the page. The wrapper holds a weak
// pointer and so does not keep the page alive; it tests once, before the step starts. New timer
// callbacks that capture this should go through here.
std::function<void()> SlotGame::guarded(std::function<void()> step) {
    return [alive = std::weak_ptr<bool>(_alive), step = std::move(step)] {
        if (!alive.expired()) {
            step();
        }
    };
}

// Gives the buttons to enable for a status. A code needs both its entry here and a row in
// controlRows to have an effect, so the two must be changed together.
SlotGame::Mask SlotGame::statusMask(int status) const {
    switch (status) {
    case GS_IDLE:
        if (!_config.selectableLines) {
            return maskOf(
                {CODE_EXIT, CODE_INFO, CODE_START, CODE_BET, CODE_MAX_BET, CODE_AUTOPLAY, CODE_DENOMINATION});
        }
        // Codes 2 to 6 are the line choices. They are switched on only for games with selectable
        // lines, matching the condition under which controlRows adds their rows.
        return maskOf({CODE_EXIT, CODE_INFO, 2, 3, 4, 5, 6, CODE_START, CODE_BET, CODE_MAX_BET, CODE_AUTOPLAY,
                       CODE_DENOMINATION});
    case GS_WIN:
        return maskOf({CODE_START, CODE_BET});
    case GS_FREE_GAMES: {
        Mask all{};
        all.fill(1);
        return all;
    }
    case GS_GAMBLE:
        return maskOf({CODE_RED, CODE_BLACK, CODE_START});
    case GS_INFO:
        return maskOf({CODE_INFO});
    default:
        return Mask{};
    }
}

// Under autoplay the button mask is left alone, so the mask autoplay has set survives the status
// changes of its spins. The status itself is still stored, because the dispatcher and the other
// steps go by it.
void SlotGame::setGameStatus(int status) {
    if (!autoPlay) {
        InputInterface& input = holder.inputInterface();
        if (status >= GS_IDLE && status <= GS_INFO) {
            const Mask mask = statusMask(status);
            input.setCtrlBtnsEnabled(std::vector<int>(mask.begin(), mask.end()));
        } else {
            input.disableCtrlBtns();
        }
    }
    _gameStatus = status;
}

// Blocks input under the name "click" while the action runs. During autoplay the start code ends
// autoplay whatever the status is; other codes are looked up in the rows.
void SlotGame::ctrlInputListener(int code) {
    block("click", true);
    if (autoPlay && code == CODE_START) {
        endAutoPlay();
    } else {
        for (const ControlRow& row : _controls) {
            if (row.status == _gameStatus && (row.code == code || row.code == ANY_CODE)) {
                row.action(code);
                // The first matching row ends the search. An action may change _gameStatus, and
                // without the break a later row could match the new status and act on the same
                // press, as the two rows for CODE_INFO could.
                break;
            }
        }
    }
    block("click", false);
}

SlotGame::ControlRows SlotGame::controlRows() {
    // Calling through a member pointer still dispatches virtually, so a row naming
    // &SlotGame::takeWin runs a game's override without the table being changed.
    auto run = [this](void (SlotGame::*step)()) { return [this, step](int) { (this->*step)(); }; };
    ControlRows rows = {
        {GS_IDLE, CODE_EXIT, [this](int) { holder.initGameSelector(); }},
        {GS_IDLE, CODE_INFO, run(&SlotGame::initInfoPage)},
        {GS_IDLE, CODE_START, run(&SlotGame::startScrolling)},
        {GS_IDLE, CODE_BET, run(&SlotGame::setNextBet)},
        {GS_IDLE, CODE_MAX_BET, run(&SlotGame::setMaxBet)},
        {GS_IDLE, CODE_AUTOPLAY, run(&SlotGame::startAutoPlay)},
        {GS_IDLE, CODE_DENOMINATION, run(&SlotGame::setNextDenomination)},
        {GS_WIN, CODE_START, run(&SlotGame::takeWin)},
        {GS_WIN, CODE_BET, run(&SlotGame::showGamble)},
        {GS_FREE_GAMES, ANY_CODE, run(&SlotGame::startBonus)},
        {GS_GAMBLE, CODE_RED, [this](int) { selectCard(0); }},
        {GS_GAMBLE, CODE_BLACK, [this](int) { selectCard(1); }},
        {GS_GAMBLE, CODE_START, run(&SlotGame::takeGambleWin)},
        {GS_INFO, CODE_INFO, run(&SlotGame::initNextInfoPage)},
    };
    // The odd line counts come from the code: 2 gives 2 * 0 + 1 = 1 line, 4 gives 5 and 6 gives 9.
    // With selectableLines off the condition fails at once and no row is added.
    for (int code = CODE_LINES_1; code <= CODE_LINES_9 && _config.selectableLines; ++code) {
        rows.push_back({GS_IDLE, code, [this](int pressed) { setLines(2 * (pressed - CODE_LINES_1) + 1); }});
    }
    return rows;
}

// A replaced row keeps its place and a new one goes to the end. Since the dispatcher takes the
// first match, a code added for a status that already has an ANY_CODE row, such as GS_FREE_GAMES,
// is never reached behind it.
void SlotGame::setControl(ControlRows& rows, int status, int code, std::function<void(int code)> action) {
    auto same = [status, code](const ControlRow& row) { return row.status == status && row.code == code; };
    auto it = std::find_if(rows.begin(), rows.end(), same);
    if (!action) {
        if (it != rows.end()) {
            rows.erase(it);
        }
    } else if (it != rows.end()) {
        it->action = std::move(action);
    } else {
        rows.push_back({status, code, std::move(action)});
    }
}

void SlotGame::showCredits() {
    const Terminal& terminal = holder.terminal();
    // Integer division shows whole credits: 1250 units at a denomination of 100 read "12", and the
    // remainder stays in the terminal's balance.
    setText(creditsTxt, std::to_string(terminal.credits() / terminal.denomination));
    // Replaces the insert-credits prompt as soon as there is a balance. The test on the current
    // frame keeps other messages, such as a waiting win, from being overwritten.
    if (terminal.credits() > 0 && messageMc && messageMc->currentFrame() == MF_INSERT_CREDITS) {
        messageMc->gotoAndStop(MF_PRESS_START);
    }
}

void SlotGame::showCurrency() {
    if (currencyMc) {
        currencyMc->gotoAndStop(holder.terminal().currencyId);
    }
}

// The credits display depends on the denomination, so it is refreshed here too, through the
// shell's hook.
void SlotGame::showDenomination() {
    setText(denominationTxt, std::to_string(holder.terminal().denomination / 10));
    holder.showCredits();
}

std::int64_t SlotGame::stakeOf(int betPerLine, int lines) const {
    // Widening the first factor makes the whole product 64-bit. A bet of 10 on 9 lines at a
    // denomination of 100 gives 9000 units.
    return static_cast<std::int64_t>(betPerLine) * lines * holder.terminal().denomination;
}

std::int64_t SlotGame::stake() const {
    return stakeOf(game.betPerLine, game.lines);
}

bool SlotGame::isAffordable(std::int64_t stakeUnits) const {
    // Credits the store could not save are no credits to stake.
    return stakeUnits <= holder.terminal().credits() && holder.terminal().isSaved();
}

// An unaffordable choice is dropped without sound or change. Otherwise the count is stored before
// initBetLines runs, since that method reads game.lines to decide which marks to show.
void SlotGame::setLines(int lines) {
    if (!isAffordable(stakeOf(game.betPerLine, lines))) {
        return;
    }
    stopAllSounds();
    playSound("SoundBet");
    game.lines = lines;
    initBetLines(true);
}

void SlotGame::setNextBet() {
    const std::vector<int>& bets = _config.bets;
    int step = 0;
    // The search begins at index 1 because step already stands for index 0. A bet that is not on
    // the ladder is therefore treated like the first entry and moves on to the second.
    for (std::size_t i = 1; i < bets.size(); ++i) {
        if (bets[i] == game.betPerLine) {
            step = static_cast<int>(i);
            break;
        }
    }
    const auto next = static_cast<std::size_t>(step + 1);
    if (next < bets.size() && isAffordable(stakeOf(bets[next], game.lines))) {
        setBet(step + 1);
    } else {
        // Wraps to the lowest bet when the ladder ends or the next stake is too high. That bet is
        // set without a test of its own; startScrolling tests the stake again before it takes any
        // credits.
        setBet(0);
    }
}

// Climbs from the lowest bet and stops at the first entry that cannot be afforded, so it finds the
// highest affordable bet only on an ascending ladder. If nothing can be afforded, the lowest bet
// is set.
void SlotGame::setMaxBet() {
    const std::vector<int>& bets = _config.bets;
    std::size_t step = 0;
    while (step + 1 < bets.size() && isAffordable(stakeOf(bets[step + 1], game.lines))) {
        ++step;
    }
    setBet(static_cast<int>(step));
}

void SlotGame::setBet(int step) {
    stopAllSounds();
    playSound("SoundBet");
    // at() throws std::out_of_range for a step outside the ladder, an empty ladder included.
    game.betPerLine = _config.bets.at(static_cast<std::size_t>(step));
    setText(betLineTxt, std::to_string(game.betPerLine));
    setText(totalBetTxt, std::to_string(game.betPerLine * game.lines));
    initBetLines(true);
}

// Brings the line marks and bet markers into step with game.lines and can be called repeatedly.
// Marks appear only when showLines is set and the line is played; markers follow the played lines
// either way. With 5 lines played, indexes 0 to 4 keep their markers and the rest lose theirs.
void SlotGame::initBetLines(bool showLines) {
    setText(linesBetTxt, std::to_string(game.lines));
    setText(totalBetTxt, std::to_string(game.lines * game.betPerLine));
    if (_config.payLabels) {
        showPayLabels(*this);
    }
    const auto count = static_cast<std::size_t>(lineCount());
    linesMc.resize(count);
    betsPerLineMc.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool played = static_cast<int>(i) < game.lines;
        if (linesMc[i] && (!played || !showLines)) {
            hideLineMark(i);
        } else if (showLines && played && !linesMc[i] && linesWinMc) {
            vx::ClipPtr mark = showLineMark(i);
            if (auto holderMc = mark->numChildren() > 0 ? mark->childAt(0) : nullptr) {
                if (auto lineMc = holderMc->childAs<vx::MovieClip>("line_mc")) {
                    lineMc->gotoAndStop("1");
                }
            }
        }
        vx::ClipPtr& marker = betsPerLineMc[i];
        if (played && !marker && linesBetMc) {
            marker = AssetRegistry::createClip("CommonGameLinesBet");
            linesBetMc->addChild(marker);
            marker->gotoAndStop(static_cast<int>(i) + 1);
        } else if (marker && !played) {
            marker->removeFromParent();
            marker.reset();
        }
        // Runs for markers that already existed as well, so a change of bet reaches both of their
        // texts.
        if (played && marker && marker->numChildren() > 0) {
            const vx::DisplayPtr texts = marker->childAt(0);
            setText(texts->childAs<vx::TextField>("left_txt"), std::to_string(game.betPerLine));
            setText(texts->childAs<vx::TextField>("right_txt"), std::to_string(game.betPerLine));
        }
    }
}

vx::ClipPtr SlotGame::showLineMark(std::size_t index) {
    if (index >= linesMc.size() || !linesWinMc) {
        return nullptr;
    }
    vx::ClipPtr& mark = linesMc[index];
    if (mark) {
        return mark;
    }
    if (index < _keptLineMarks.size() && _keptLineMarks[index]) {
        // Moving the kept clip out empties its entry, so a mark is held by either linesMc or
        // _keptLineMarks and not by both. The frame is set anew below, index 4 standing on frame
        // 5.
        mark = std::move(_keptLineMarks[index]);
    } else {
        mark = AssetRegistry::createClip(_config.lineMarkClass);
    }
    linesWinMc->addChild(mark);
    mark->gotoAndStop(static_cast<int>(index) + 1);
    return mark;
}

// A null entry in linesMc means that the line's mark is not shown, which is what showLineMark and
// initBetLines test. Hiding a mark that is not shown does nothing.
void SlotGame::hideLineMark(std::size_t index) {
    if (index >= linesMc.size() || !linesMc[index]) {
        return;
    }
    vx::ClipPtr& mark = linesMc[index];
    mark->removeFromParent();
    if (_keptLineMarks.size() <= index) {
        _keptLineMarks.resize(linesMc.size());
    }
    _keptLineMarks[index] = std::move(mark);
    mark.reset();
}

void SlotGame::showPayLabels(const vx::DisplayObject& parent) {
    const std::vector<std::vector<int>>& payTable = _rules.tables().payTable;
    for (std::size_t symbol = 0; symbol < payTable.size(); ++symbol) {
        // The last entry of a symbol's pay row is taken as its top pay, and an empty row counts as
        // 0. A top pay of 500 at a bet of 2 per line is written as "1000".
        const int top = payTable[symbol].empty() ? 0 : payTable[symbol].back();
        setText(fieldNamed(parent, "slot_" + std::to_string(symbol) + "_txt"),
                std::to_string(top * game.betPerLine));
    }
}

// The template leaves the denomination unchanged. The idle row for CODE_DENOMINATION calls this
// virtual, so an override takes effect without a new row.
void SlotGame::setNextDenomination() {}

void SlotGame::initSlots() {
    const int count = reels();
    slotsMc.assign(static_cast<std::size_t>(count * CLIPS_PER_REEL), nullptr);
    slots.assign(static_cast<std::size_t>(count * ROWS), 0);
    const std::string slotClass = _config.title + "Slot";
    for (int r = 0; r < count; ++r) {
        const int* rows = &game.slots[static_cast<std::size_t>(r * ROWS)];
        for (int k = 0; k < CLIPS_PER_REEL; ++k) {
            // Clip 0 starts one row height above the window with a symbol of its own, and clips 1
            // to 3 show result rows 0 to 2. This holds only until the reel moves; later the clips
            // change places and their position tells the row.
            const int symbol = k == 0 ? hiddenSlotSymbol(r) : rows[k - 1];
            vx::ClipPtr clipMc = AssetRegistry::createClip(slotClass);
            slotsLayer->addChild(clipMc);
            showReelSymbol(clipMc, r, symbol);
            clipMc->x = r * (_config.slotDeltaX + _config.slotWidth);
            clipMc->y = (k - 1) * _config.slotHeight;
            slotsMc[static_cast<std::size_t>(r * CLIPS_PER_REEL + k)] = clipMc;
        }
        for (int j = 0; j < ROWS; ++j) {
            slots[static_cast<std::size_t>(r * ROWS + j)] = rows[j];
        }
    }
}

// Excludes the two symbols directly below, so that the hidden clip and the top two rows do not
// show a repeat when the reel starts to move.
int SlotGame::hiddenSlotSymbol(int reel) const {
    const int* rows = &game.slots[static_cast<std::size_t>(reel * ROWS)];
    const std::array<int, 2> above{rows[0], rows[1]};
    return _rules.drawReelSlot(above, reel, 0, true);
}

void SlotGame::enterReelSymbol(int reel, int k, int symbol) {
    showReelSymbol(slotsMc[static_cast<std::size_t>(reel * CLIPS_PER_REEL + k)], reel, symbol);
}

bool SlotGame::freeSpinPending() const {
    return game.freeGames > 0 && game.freeGames != game.freeGame;
}

// Starts a paid or a free spin. A paid spin needs an affordable stake and otherwise leaves
// everything untouched. The stake is booked before getScrollingGameResult, because the outcome is
// decided with the maxWin that this spin's share has just raised.
void SlotGame::startScrolling() {
    const bool freeSpin = game.freeGames > game.freeGame;
    if (!freeSpin && !isAffordable(stake())) {
        return;
    }
    setGameStatus(GS_BUSY);
    block(key("Scrolling"), true);
    initBetLines(false);
    setMessageFrame(MF_TEXT);
    if (!freeSpin) {
        Terminal& terminal = holder.terminal();
        const auto units = static_cast<double>(stake());
        terminal.setMaxWin(terminal.maxWin() + _rules.budgetShare(units, terminal.percentage));
        terminal.setCredits(static_cast<std::int32_t>(terminal.credits() - stake()));
        holder.showCredits();
        game.isTaken = false;
        game.gamble = 0;
        setMessageText("");
        setText(winTxt, "");
    } else {
        // Counted before the text is built and before the outcome is decided, so the third spin of
        // ten reads "3 OF 10 FREE GAMES".
        ++game.freeGame;
        setMessageText(std::to_string(game.freeGame) + " OF " + std::to_string(game.freeGames) +
                       " FREE GAMES");
    }
    // This timer keeps the reels running while a result is awaited. The template decides at once,
    // so getScrollingGameResult replaces it before this method returns. It must be added first, or
    // the removal there would come too early and leave both timers moving the same clips.
    holder.intervalsHolder().addInterval(key("RunScrolling"), _config.scrollInterval,
                                         guarded([this] { runScrolling(); }));
    startReelSounds();
    getScrollingGameResult();
}

void SlotGame::startReelSounds() {
    if (_config.freeSpinsKeepMusic && game.freeGames > 0) {
        if (_config.freeSpinEndsOneShots) {
            SoundManager::removeSimpleSounds();
        }
        return;
    }
    stopAllSounds();
    loopSound("SoundReeling");
}

// Decides the outcome first, since initStopPlan reads the symbols in game.slots, and then hands
// the reels from the free-running timer to the landing one.
void SlotGame::getScrollingGameResult() {
    const Terminal& terminal = holder.terminal();
    _rules.decideOutcome(game, terminal.percentage, terminal.maxWin(), terminal.denomination);
    initStopPlan();
    IntervalsHolder& timers = holder.intervalsHolder();
    timers.removeInterval(key("RunScrolling"));
    timers.addInterval(key("EndScrolling"), _config.scrollInterval, guarded([this] { endScrolling(); }));
}

std::string SlotGame::scatterLandingSound(int scatterNumber) const {
    if (!_config.scatterLandingSound.empty()) {
        return _config.scatterLandingSound;
    }
    return _config.shortForm + "BonusSlot" + std::to_string(scatterNumber);
}

// Prepares the landing from the decided symbols: stop counters, landing sounds and the lengthening
// after two scatters. With scatters on reels 0 and 2 of five and stopScrollingAdd at 10, reel 3
// gets 10 extra steps and reel 4 gets 20, because the addition accumulates.
void SlotGame::initStopPlan() {
    const int count = reels();
    const int scatter = _rules.tables().bonusSlotIndex;
    currentStopScrollingArray = _config.stopScrollingArray;
    currentScrollingReverseArray.assign(static_cast<std::size_t>(count), 0);
    stopScrollingSounds.assign(static_cast<std::size_t>(count), "");
    addScrollSoundIndex = 0;
    int added = 0;
    int seen = 0;
    for (int r = 0; r < count; ++r) {
        if (seen >= 2) {
            added += _config.stopScrollingAdd;
        }
        const int* column = &game.slots[static_cast<std::size_t>(r * ROWS)];
        if (scatter >= 0 && std::find(column, column + ROWS, scatter) != column + ROWS) {
            // Only a scatter that can still be one of an award gets its landing sound.
            int reachable = 0; // reels from this one on that can hold a scatter
            // Counts this reel and those after it. If reels 0, 2 and 4 can hold scatters and the
            // first one seen is on reel 2, 0 + 2 stays below 3 and the reel lands with the
            // ordinary stop sound.
            for (int q = r; q < count; ++q) {
                reachable += _rules.canHoldBonus(q) ? 1 : 0;
            }
            if (_config.scatterLandingSounds && seen + reachable >= SCATTERS_FOR_BONUS) {
                stopScrollingSounds[static_cast<std::size_t>(r)] = scatterLandingSound(seen + 1);
            }
            ++seen;
            // The second scatter cannot be on reel 0, so index 0 can stand for "no added sound".
            // The last reel is left out because no reel is still turning after it.
            if (seen == 2 && r < count - 1 && addScrollSoundIndex == 0) {
                addScrollSoundIndex = r;
            }
        }
        currentStopScrollingArray[static_cast<std::size_t>(r)] += added;
    }
}

void SlotGame::runScrolling() {
    const double bottom = ROWS * _config.slotHeight;
    for (int r = 0; r < reels(); ++r) {
        for (int k = 0; k < CLIPS_PER_REEL; ++k) {
            const vx::ClipPtr& clipMc = slotsMc[static_cast<std::size_t>(r * CLIPS_PER_REEL + k)];
            // A clip is recycled only when it stands at the bottom edge, so scrollStepY has to
            // bring the clips exactly there. With a height of 120 and a step of 40, a clip at 360
            // jumps to -120 and leaves this pass at -80.
            if (std::lround(clipMc->y) == std::lround(bottom)) {
                int* tracked = &slots[static_cast<std::size_t>(r * ROWS)];
                const std::array<int, 2> below{tracked[0], tracked[1]};
                const int symbol = fillerSymbol(r, below);
                // Shifted from the oldest entry down, since copying in the other order would
                // overwrite a symbol before it is passed on.
                tracked[2] = tracked[1];
                tracked[1] = tracked[0];
                tracked[0] = symbol;
                enterReelSymbol(r, k, symbol);
                clipMc->y = -_config.slotHeight;
            }
            clipMc->y += _config.scrollStepY;
        }
    }
}

// Picks the symbol for a counter that has already been lowered; the caller has shifted the tracked
// symbols, so entries 1 and 2 are the two just below the newcomer. The last two fillers also avoid
// the result symbols about to follow them, so no three neighbours on the strip repeat a symbol
// because of a filler.
int SlotGame::nextReelSymbol(int reel, int counter) {
    const int* tracked = &slots[static_cast<std::size_t>(reel * ROWS)];
    const int* result = &game.slots[static_cast<std::size_t>(reel * ROWS)];
    // On the stack: a reel step draws fillers often enough for a list on the heap to show.
    auto filler = [this, reel, tracked](std::initializer_list<int> fromResult) {
        std::array<int, 4> exclude{};
        std::size_t n = 0;
        for (int symbol : fromResult) {
            exclude[n++] = symbol;
        }
        exclude[n++] = tracked[1];
        exclude[n++] = tracked[2];
        return fillerSymbol(reel, std::span<const int>(exclude.data(), n));
    };
    switch (counter) {
    case 0:
        return filler({result[2]});
    case -1:
        return filler({result[2], result[1]});
    case COUNTER_ROW_2:
        return result[2];
    case COUNTER_ROW_1:
        return result[1];
    case COUNTER_ROW_0:
        return result[0];
    default:
        return filler({});
    }
}

int SlotGame::fillerSymbol(int reel, std::span<const int> exclude) const {
    // While the spin that opens a series lands, freeGames may already be set although freeGame is
    // still 0. With fillersFollowFreeGamesMode the draw is then given 0 free games; without it the
    // draw follows freeGames at once.
    const bool freeStrip = !_config.fillersFollowFreeGamesMode || freeGamesMode();
    return _rules.drawReelSlot(exclude, reel, freeStrip ? game.freeGames : 0, true);
}

bool SlotGame::freeGamesMode() const {
    return game.freeGame > 0;
}

void SlotGame::showReelSymbol(const vx::ClipPtr& clipMc, int reel, int symbol) const {
    // Symbols count from 0 and frames from 1. The frame is set first because the child looked up
    // below belongs to the symbol's frame.
    clipMc->gotoAndStop(symbol + 1);
    const auto looks = static_cast<std::size_t>(reel);
    if (symbol != _rules.tables().bonusSlotIndex || looks >= _config.bonusLabels.size() ||
        clipMc->numChildren() == 0) {
        return;
    }
    const BonusLabels& labels = _config.bonusLabels[looks];
    const std::string& label = freeGamesMode() ? labels.freeStanding : labels.standing;
    auto art = std::dynamic_pointer_cast<vx::MovieClip>(clipMc->childAt(0));
    if (art && !label.empty()) {
        art->gotoAndStop(label);
    }
}

// One step of the landing for all reels. A reel takes in a new symbol whenever a clip wraps,
// lowers its counter, and once landed works through its bounce. A counter starting at 10 lands on
// its 15th wrap, when it reaches -5.
void SlotGame::endScrolling() {
    const int count = reels();
    const double bottom = ROWS * _config.slotHeight;
    const std::vector<int>& bounce = _config.scrollingReverseArray;
    for (int r = 0; r < count; ++r) {
        const auto reel = static_cast<std::size_t>(r);
        int& counter = currentStopScrollingArray[reel];
        int& bounced = currentScrollingReverseArray[reel];
        vx::ClipPtr* clips = &slotsMc[reel * CLIPS_PER_REEL];
        for (int k = 0; k < CLIPS_PER_REEL; ++k) {
            // An exact comparison, so the steps must bring clips precisely to the edge. The clips
            // stand one row apart, so at most one per reel is there and the loop breaks after it.
            if (clips[k]->y != bottom) {
                continue;
            }
            int* tracked = &slots[reel * ROWS];
            tracked[2] = tracked[1];
            tracked[1] = tracked[0];
            --counter;
            const int symbol = nextReelSymbol(r, counter);
            tracked[0] = symbol;
            // The ordinary stop sound starts as the last result symbol enters, one row before the
            // reel lands. A reel with a scatter sound stays silent here and plays it on landing.
            if (counter == COUNTER_ROW_0 && stopScrollingSounds[reel].empty()) {
                playSound("SoundStopSpin");
            }
            enterReelSymbol(r, k, symbol);
            clips[k]->y = -_config.slotHeight;
            break;
        }
        const bool landed = counter <= COUNTER_LANDED;
        const auto bounceSteps = static_cast<int>(bounce.size());
        if (!landed || bounced < bounceSteps) {
            // The landing step already uses the first bounce entry instead of the scroll step. The
            // entries have to add up to 0, because getSlotMc later looks for clips exactly on
            // their rows.
            const int step = landed ? bounce[static_cast<std::size_t>(bounced)] : _config.scrollStepY;
            for (int k = 0; k < CLIPS_PER_REEL; ++k) {
                clips[k]->y += step;
            }
        }
        if (!landed) {
            continue;
        }
        if (!stopScrollingSounds[reel].empty()) {
            playSound("Sound" + stopScrollingSounds[reel]);
            // The landed branch runs again on each bounce step; clearing the name makes the sound
            // play once.
            stopScrollingSounds[reel].clear();
        }
        // The index moves on with each reel that lands, so a reel triggers the sound once. With
        // the second scatter on reel 2 of five, reel 2 raises it to 3 and reel 3 to 4; the last
        // reel triggers nothing.
        if (addScrollSoundIndex != 0 && addScrollSoundIndex <= r && r != count - 1 &&
            !_config.addScrollSound.empty()) {
            ++addScrollSoundIndex;
            holder.intervalsHolder().addInterval("PlayAddScrollSound", _config.addScrollSoundInterval,
                                                 guarded([this] { playAddScrollSound(); }));
        }
        if (bounced < bounceSteps) {
            // The end of the spin is judged by the last reel alone, one step after its final
            // bounce. The stop counters must therefore let the other reels finish no later than it
            // does.
            ++bounced;
        } else if (r == count - 1) {
            holder.intervalsHolder().removeInterval(key("EndScrolling"));
            stopScrolling();
            return;
        }
    }
}

void SlotGame::playAddScrollSound() {
    // Removing the interval on its first tick turns it into a one-time delay.
    holder.intervalsHolder().removeInterval("PlayAddScrollSound");
    playSound("Sound" + _config.addScrollSound);
}

// Lifts the block that startScrolling set under the same key. The reel sounds end before showWin,
// so that stopping them cannot cut off a sound the win presentation starts.
void SlotGame::stopScrolling() {
    block(key("Scrolling"), false);
    endReelSounds();
    showWin();
}

void SlotGame::endReelSounds() {
    // The test on freeGame separates free spins from the paid spin that opens a series: the latter
    // may already have freeGames set, but its reel sound still has to stop.
    if (_config.freeSpinsKeepMusic && game.freeGames > 0 && game.freeGame > 0) {
        return;
    }
    stopAllSounds();
}

// Searches by position because clips change places as the reel turns, so index k says nothing
// about the row. The comparison is exact: during a scroll or bounce it can give null, and callers
// have to allow for that.
vx::ClipPtr SlotGame::getSlotMc(int reel, int row) const {
    if (reel < 0 || reel >= reels()) {
        return nullptr;
    }
    const double rowY = static_cast<double>(row) * _config.slotHeight;
    for (int k = 0; k < CLIPS_PER_REEL; ++k) {
        const vx::ClipPtr& clipMc = slotsMc[static_cast<std::size_t>(reel * CLIPS_PER_REEL + k)];
        if (clipMc->y == rowY) {
            return clipMc;
        }
    }
    return nullptr;
}

int SlotGame::scatterCount() const {
    return _rules.scatterCount(game.slots);
}

// Blocks are kept apart by name, so the dispatcher's "click" and a spin's scrolling key can
// overlap. Whoever raises a block has to lower it under the same name.
void SlotGame::block(const std::string& blockName, bool on) {
    holder.inputInterface().setCtrlBlocking(blockName, on);
}

void SlotGame::playSound(const std::string& libraryName, std::function<void()> onComplete) {
    SoundManager::initSimpleSound(AssetRegistry::sound(libraryName), 0, std::move(onComplete));
}

void SlotGame::loopSound(const std::string& libraryName) {
    SoundManager::initBackgroundSound(AssetRegistry::sound(libraryName));
}

void SlotGame::stopAllSounds() {
    SoundManager::removeAllSounds();
}

// The order is the priority: an empty balance hides the other messages, and double-ups on the last
// win come before a finished series. Clearing freeGames before this is called turns the
// finished-series message into the ordinary start prompt.
int SlotGame::idleMessageFrame() const {
    if (holder.terminal().credits() == 0) {
        return MF_INSERT_CREDITS;
    }
    if (game.gamble > 0) {
        return MF_GAME_OVER;
    }
    return game.freeGames > 0 ? MF_FREE_GAMES_OVER : MF_PRESS_START;
}

void SlotGame::setMessageFrame(int frame) {
    if (messageMc) {
        messageMc->gotoAndStop(frame);
    }
}

void SlotGame::playWinLook(const std::string& label) {
    if (_config.winLookClip.empty()) {
        return;
    }
    // Looks the clip up at each call, and a screen without it simply shows no win look.
    if (auto look = child<vx::MovieClip>(_config.winLookClip)) {
        look->gotoAndPlay(label);
    }
}

void SlotGame::setMessageText(const std::string& text) {
    if (messageMc) {
        setText(messageMc->childAs<vx::TextField>("message_txt"), text);
    }
}

// Accepts a null field, which lets the other steps write to optional texts without testing each
// one.
void SlotGame::setText(const vx::TextPtr& field, const std::string& text) {
    if (field) {
        field->setText(text);
    }
}
