// The template's win presentation: the win actions of a landed spin, shown one after another with their
// texts, line marks and sounds, and what follows the presentation.
#include "games/template/SlotGame.h"

#include "games/template/GameProperties.h"
#include "games/template/TableEntry.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"
#include "terminal/Terminal.h"

#include <map>
#include <string>
#include <utility>

namespace {

// A landed spin's wins are turned into a list of actions and shown one by one, after which the
// game is led on to its next state. showWin builds the list through getWinActions and starts the
// cell animations. showWinAnimation then calls itself through a timeout, hiding one action and
// showing the next until the index wraps to 0. From there control goes to showBonusWin or
// leadOnAfterWin, which chooses between the series' end, another free spin, the take-or-gamble
// choice and idling. The steps share winActions, winActionIndex, winnerPaid and totalWin, which
// showWin must set before the first step runs.
constexpr int ROWS = SlotRules::ROWS;

// The line mark's first child holds the clip that boxes the cells of a run.
vx::ClipPtr lineBoxesOf(const vx::ClipPtr& mark) {
    if (!mark || mark->numChildren() == 0) {
        return nullptr;
    }
    return mark->childAt(0)->childAs<vx::MovieClip>("line_mc");
}

// Just the ASCII letters change, whatever the locale; other bytes pass through as they are.
std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

} // namespace

// The free games are already added when this runs. With 15 per award, an opening spin leaves the
// total at 15 and is paid once, while an award inside that series makes it 30 and keeps the
// multiplier.
int SlotGame::spinMultiplier() const {
    const SlotRules::Tables& tables = _rules.tables();
    if (game.freeGames <= 0) {
        return 1;
    }
    // The spin that has just opened a series is paid once.
    if (game.freeGames == tables.freeGames && isBonusAward()) {
        return 1;
    }
    return tables.bonusMulti;
}

// The order of the list is the order of showing: lines by number, then the scatter or bonus, then
// the field bonus. Wins are in credits, with the line bet and multiplier already in them.
std::vector<WinAction> SlotGame::getWinActions(int multiplier) const {
    std::vector<WinAction> actions;
    const SlotRules::Tables& tables = _rules.tables();
    const auto count = static_cast<std::size_t>(reels());
    // One pair of buffers for every line: each line of every spin is valued here, and few of them pay.
    std::vector<int> cells(count);
    std::vector<int> symbols(count);
    for (int l = 0; l < game.lines && l < lineCount(); ++l) {
        const std::vector<int>& rows = tables.payLines[static_cast<std::size_t>(l)];
        for (std::size_t r = 0; r < count; ++r) {
            // Cells are numbered reel by reel, so row 1 of reel 2 is cell 2 * ROWS + 1.
            // startCellWin takes the number apart the same way.
            cells[r] = static_cast<int>(r) * ROWS + rows[r];
            symbols[r] = lineCellSymbol(cells[r]);
        }
        // In free spins the scatter may stand as the wild, so the mode must be the one
        // landedSpinWin uses, or the actions would not add up to totalWin.
        const SlotRules::LineWin lineWin = _rules.spinLineWin(symbols, freeGamesMode());
        if (lineWin.pay <= 0) {
            continue;
        }
        WinAction action;
        action.type = WinAction::LINE;
        action.line = l + 1;
        action.win = lineWin.pay * game.betPerLine * multiplier;
        action.slot = lineWin.symbol;
        action.slots = lineWin.length;
        action.cells.assign(cells.begin() + lineWin.first, cells.begin() + lineWin.first + lineWin.length);
        actions.push_back(std::move(action));
    }
    const int scatters = scatterCount();
    const int pay = scatters > 0 ? _rules.scatterWin(game.slots, game.lines) : 0;
    // A bonus action stands in for a scatter that pays nothing, so its win is 0 and a spin has at
    // most one of the two.
    const bool bonus = pay == 0 && _config.bonusAction && isBonusAward();
    if (pay > 0 || bonus) {
        WinAction action;
        action.type = bonus ? WinAction::BONUS : WinAction::SCATTER;
        action.win = pay * game.betPerLine * multiplier;
        action.slot = tables.bonusSlotIndex;
        action.slots = scatters;
        for (std::size_t cell = 0; cell < game.slots.size(); ++cell) {
            if (game.slots[cell] == tables.bonusSlotIndex) {
                action.cells.push_back(static_cast<int>(cell));
            }
        }
        actions.push_back(std::move(action));
    }
    // The field bonus repeats the line pays: lines worth 900 together bring one more action of
    // 900.
    const int fieldBonus = _rules.fieldBonusWin(game.slots, game.lines);
    if (fieldBonus > 0) {
        WinAction action;
        action.type = WinAction::FIELD;
        action.win = fieldBonus * game.betPerLine * multiplier;
        // A positive field bonus implies a field that is not empty, so front() has a cell to read.
        action.slot = game.slots.front();
        for (std::size_t cell = 0; cell < game.slots.size(); ++cell) {
            action.cells.push_back(static_cast<int>(cell));
        }
        actions.push_back(std::move(action));
    }
    return actions;
}

// The cell is not checked against the field, so callers must pass an index made from a valid reel
// and row.
int SlotGame::lineCellSymbol(int cell) const {
    return game.slots[static_cast<std::size_t>(cell)];
}

// The result is for a line bet of 1; showWin applies the bet and the multiplier to it.
int SlotGame::landedSpinWin() const {
    return _rules.spinWin(game.slots, game.lines, freeGamesMode());
}

void SlotGame::showWin() {
    block(key("ShowWin"), true);
    const int multiplier = spinMultiplier();
    winActions = getWinActions(multiplier);
    winActionIndex = 0;
    winnerPaid = 0;
    showWinStarted = false;
    animationEnded = false;
    // This sum is valued apart from the actions. seriesWinSoFar relies on both agreeing once the
    // last action is shown.
    totalWin = landedSpinWin() * game.betPerLine * multiplier;
    if (winActions.empty()) {
        // The block must come off before leading on, since no animation follows that would lift
        // it.
        block(key("ShowWin"), false);
        leadOnAfterWin(false);
        return;
    }
    playWinLook("f1");
    // A cell shared by several actions gets one start here, with the label of the last action that
    // holds it. The other branch restarts it for every action.
    if (_config.startEachCellOnce) {
        std::map<int, std::string> labels;
        for (const WinAction& action : winActions) {
            for (int cell : action.cells) {
                labels[cell] = cellAnimationLabel(action);
            }
        }
        for (const auto& [cell, label] : labels) {
            startCellWin(cell, label);
        }
    } else {
        for (const WinAction& action : winActions) {
            for (int cell : action.cells) {
                startCellWin(cell, cellAnimationLabel(action));
            }
        }
    }
    showWinAnimation();
}

// A cell whose clip is absent, has no children or does not begin with a movie clip is left still.
void SlotGame::startCellWin(int cell, const std::string& actionLabel) {
    const int reel = cell / ROWS;
    vx::ClipPtr cellMc = getSlotMc(reel, cell % ROWS);
    auto animation = cellMc && cellMc->numChildren() > 0
                         ? std::dynamic_pointer_cast<vx::MovieClip>(cellMc->childAt(0))
                         : nullptr;
    if (!animation) {
        return;
    }
    std::string label = actionLabel;
    const auto looks = static_cast<std::size_t>(reel);
    // A scatter takes the look of its reel instead of the action's label. Reels past the end of
    // bonusLabels keep the action's label.
    if (game.slots[static_cast<std::size_t>(cell)] == _rules.tables().bonusSlotIndex &&
        looks < _config.bonusLabels.size()) {
        const BonusLabels& labels = _config.bonusLabels[looks];
        label = freeGamesMode() ? labels.freeWinning : labels.winning;
    }
    animation->gotoAndPlay(label);
}

// With two actions the first call shows 0, the second hides 0 and shows 1, and the third finds the
// index back at 0 and ends the round.
void SlotGame::showWinAnimation() {
    const int count = static_cast<int>(winActions.size());
    // Index 0 alone does not tell the first call from the wrap, which is why showWinStarted is
    // tested as well. Once animationEnded is set, a further call would go round the actions again.
    if (winActionIndex == 0 && showWinStarted && !animationEnded) {
        for (int i = 0; i < count; ++i) {
            hideWinAction(i);
        }
        block(key("ShowWin"), false);
        playWinLook("f2");
        // A bonus award leaves here without leadOnAfterWin and with animationEnded still false.
        if (isBonusAward()) {
            showBonusWin();
            return;
        }
        animationEnded = true;
        leadOnAfterWin(true);
        return;
    }
    const int index = winActionIndex;
    // A single action gives 0 at once, so its second call ends the round.
    const int next = index + 1 >= count ? 0 : index + 1;
    if (showWinStarted) {
        hideWinAction(index == 0 ? count - 1 : index - 1);
    } else {
        showWinStarted = true;
    }
    const int duration = showWinAction(index);
    winActionIndex = next;
    // A duration of 0 still goes through the timer. A negative one sets no timeout, and the round
    // then waits for a call from elsewhere.
    if (duration >= 0) {
        holder.intervalsHolder().addTimeout(key("WinAnimation"), duration,
                                            guarded([this] { showWinAnimation(); }));
    }
}

// The win is added to winnerPaid before the texts are written, because showWinnerPaid reads the
// running sum. The result is the time until the next step.
int SlotGame::showWinAction(int index) {
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    winnerPaid += action.win;
    setText(winActionTypeTxt,
            (action.isField() ? std::string("FIELD BONUS") : upperCase(action.type)) + " PAYS");
    setText(winActionPaidTxt, action.isBonus() ? "" : std::to_string(action.win));
    showWinnerPaid();
    if (action.isBonus()) {
        return 0;
    }

    if (action.isField()) {
        // The bet lines turned on here are turned off again by hideWinAction.
        initBetLines(true);
        const int entry = _config.fieldBonusCombination;
        playSound("Sound" + tableEntry(_config.combsSounds, entry, std::string("Ring1"), "combsSounds"));
        return tableEntry(_config.combsTimeouts, entry, 0, "combsTimeouts");
    }

    if (action.isLine() && linesWinMc) {
        vx::ClipPtr mark = showLineMark(static_cast<std::size_t>(action.line - 1));
        if (vx::ClipPtr boxes = lineBoxesOf(mark)) {
            boxes->gotoAndStop(lineMarkFrame(action));
        }
    }

    // A symbol the table misses plays the first entry rather than reading past the table.
    const std::vector<int>* row =
        tableRow(_config.combsTimeoutIndexes, combinationRow(action), "combsTimeoutIndexes");
    // Rows count lengths from zero, so a run of 3 reads entry 2. A missing row or entry gives
    // combination 0.
    const int combination = row ? tableEntry(*row, action.slots - 1, 0, "combsTimeoutIndexes row") : 0;
    if (combination < 0) {
        return 0; // nothing pays there, so no action meets it
    }
    return playCombination(combination, action.win);
}

int SlotGame::combinationRow(const WinAction& action) const {
    // A scatter's row is its own symbol's, which the template's scatter action carries as the bonus symbol.
    return action.slot;
}

int SlotGame::playCombination(int combination, int win) {
    int duration = tableEntry(_config.combsTimeouts, combination, 0, "combsTimeouts");
    const std::string sound =
        "Sound" + tableEntry(_config.combsSounds, combination, std::string("Win0"), "combsSounds");
    int ring = -1;
    // The first threshold that the win reaches is taken, so higher ones must come first. With 500
    // before 100 a win of 600 takes the 500 entry; the other way round it would take the 100
    // entry.
    for (const auto& [least, entry] : _config.rings) {
        if (win >= least) {
            ring = entry;
            break;
        }
    }
    if (ring >= 0) {
        // The combination's sound follows the ring, so both times count: 2000 and 1500 give 3500.
        duration += tableEntry(_config.combsTimeouts, ring, 0, "combsTimeouts");
        playSound("Sound" + tableEntry(_config.combsSounds, ring, std::string("Ring0"), "combsSounds"),
                  [sound] { playSound(sound); });
    } else {
        playSound(sound);
    }
    return duration;
}

// The cell animations run on; what is undone is the texts and the line mark or bet lines.
void SlotGame::hideWinAction(int index) {
    setText(winActionTypeTxt, "");
    setText(winActionPaidTxt, "");
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    if (action.isField()) {
        initBetLines(false);
        return;
    }
    if (action.isLine() && action.line >= 1) {
        hideLineMark(static_cast<std::size_t>(action.line - 1));
    }
}

std::string SlotGame::cellAnimationLabel(const WinAction&) const {
    return "f1";
}

// A run of 3 stops the boxes at frame 4.
int SlotGame::lineMarkFrame(const WinAction& action) const {
    return action.slots + 1;
}

void SlotGame::showWinnerPaid() {
    setMessageFrame(MF_TEXT);
    // The system writes the singular after every sum whose last digit is 1.
    const bool singular = winnerPaid % 10 == 1;
    setMessageText(std::to_string(winnerPaid) + " CREDIT" + (singular ? "" : "S") + " WON");
    setText(winTxt, "WIN " + std::to_string(seriesWinSoFar()));
    _seriesWin.showWin(seriesWinSoFar());
}

// game.paid() already holds this spin's whole win, so the part not yet shown is taken off. With
// 120 paid, a spin of 50 and 20 shown so far the display reads 90, and it reaches 120 with the
// last action.
int SlotGame::seriesWinSoFar() const {
    return game.paid() + winnerPaid - totalWin;
}

void SlotGame::leadOnAfterWin(bool won) {
    // The end of the series is tested first, as the next test would otherwise start one more free
    // spin after the last.
    if (game.freeGames > 0 && game.freeGames == game.freeGame) {
        endBonus();
        return;
    }
    if (game.freeGames > 0) {
        startFreeSpin();
        return;
    }
    if (won) {
        awaitWinChoice();
        return;
    }
    setText(winTxt, "");
    // A paid spin cleared the double-ups and no series runs here, so only the credits choose.
    setMessageFrame(idleMessageFrame());
    // In autoplay this may start the next spin straight away.
    continueOrIdle();
}

void SlotGame::awaitWinChoice() {
    setMessageFrame(MF_TAKE_OR_GAMBLE);
    if (messageMc) {
        setText(messageMc->childAs<vx::TextField>("multi_txt"), std::to_string(MAX_GAMBLES));
    }
    // When takeWin can credit nothing it ends autoplay and comes back here. autoPlay must be off
    // by then, or the two would call each other without end.
    if (autoPlay) {
        takeWin();
        return;
    }
    stopAllSounds();
    loopSound("SoundWait");
    setGameStatus(GS_WIN);
}
