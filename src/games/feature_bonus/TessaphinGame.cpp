// Tessaphin's configuration, its marked reels, the expansion of its free spins and the book sequence of a
// first award.
#include "games/feature_bonus/TessaphinGame.h"

#include "games/feature_bonus/TessaphinProperties.h"
#include "games/feature_bonus/TessaphinRules.h"
#include "shell/Common.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"

#include <array>
#include <string>

namespace {

// Presents a slot game whose free spins carry one expanding symbol, kept in the record as
// bonusSymbol. In a free spin showWin inserts an expansion action into the win list, and
// showWinAction starts a timer chain in showBonusWinAction that fills reels cell by cell and then
// pays the lines one at a time. A first award runs showBonusWin, openBook, openBookAnimation,
// selectSymbol and waitBonus in that order, linked by keyed timeouts and a frame listener on the
// book, while a retrigger goes straight to the wait. The symbol is cleared in endBonus, and
// hideBonus puts the background back.
constexpr int ROWS = SlotRules::ROWS;
// The reels hold one clip more than the rows, so indexes into slotsMc step by this number and not
// by ROWS.
constexpr int CLIPS_PER_REEL = ROWS + 1;
constexpr std::array<const char*, 4> FRAME_SIDES = {"top_mc", "bottom_mc", "left_mc", "right_mc"};
constexpr std::array<const char*, 4> SEPARATORS = {"sep0_mc", "sep1_mc", "sep2_mc", "sep3_mc"};

const TessaphinRules& tessaphin() {
    return TessaphinRules::instance();
}

} // namespace

SlotGame::Config TessaphinGame::tessaphinConfig() {
    Config c = SlotGame::commonSoundsConfig();
    c.title = "Tessaphin";
    c.shortForm = "TPH";
    c.combsTimeoutIndexes = {{-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
                             {-1, -1, 1, 2, 3}, {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},
                             {-1, 0, 1, 2, 3},  {-1, -1, 1, 2, 3}};
    c.infoPagesClass = {"TessaphinPayTable", "TessaphinInfo"};
    c.waitShowBonusTimeout = waitBonusTimeout;
    c.waitHideBonusTimeout = waitHideBonusTimeout;
    c.bonusMusic = "SoundTPHBonusBackground";
    c.freeSpinsKeepMusic = true;
    c.freeSpinEndsOneShots = true;
    c.doubledPays = false;
    return c;
}

// The signature accepts any GameProperties, but the object passed must be a TessaphinProperties,
// because record() casts to it without a check.
TessaphinGame::TessaphinGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, TessaphinRules::instance(), record, tessaphinConfig()) {}

TessaphinProperties& TessaphinGame::record() const {
    return static_cast<TessaphinProperties&>(game);
}

int TessaphinGame::bonusSymbol() const {
    return record().bonusSymbol;
}

// Splits a cell number into reel and row, so with three rows cell 7 is reel 2, row 1. The result
// is null when the clip is absent, has no child or its first child is not a movie clip, so callers
// test it before use.
vx::ClipPtr TessaphinGame::cellArt(int cell) const {
    vx::ClipPtr cellMc = getSlotMc(cell / ROWS, cell % ROWS);
    if (!cellMc || cellMc->numChildren() == 0) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<vx::MovieClip>(cellMc->childAt(0));
}

// Parts that are not found are left out, so positions in the result are not fixed. A caller that
// must tell sides from separators compares the part's name, as showBonusWin does.
std::vector<vx::ClipPtr> TessaphinGame::backgroundParts() const {
    std::vector<vx::ClipPtr> parts;
    auto background = std::dynamic_pointer_cast<vx::MovieClip>(find("background_mc"));
    if (!background) {
        return parts;
    }
    for (const auto& names : {FRAME_SIDES, SEPARATORS}) {
        for (const char* partName : names) {
            if (auto part = background->childAs<vx::MovieClip>(partName)) {
                parts.push_back(part);
            }
        }
    }
    return parts;
}

void TessaphinGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    _book = std::dynamic_pointer_cast<vx::MovieClip>(find("bonus_book_mc"));
    if (_book) {
        _book->gotoAndStop(1);
        _book->visible = false;
    }
    // Without a waiting series the book stays hidden at frame 1 and the background is not touched.
    if (!freeSpinPending()) {
        return;
    }
    // A series waits: the free-games look and the small book as the award left them.
    for (const vx::ClipPtr& part : backgroundParts()) {
        part->gotoAndStop(part->totalFrames());
    }
    if (_book) {
        _book->visible = true;
        _book->gotoAndStop(_book->totalFrames());
        fillSmallBook();
    }
}

void TessaphinGame::fillSmallBook() {
    if (auto small = _book ? _book->childAs<vx::MovieClip>("book_mc") : nullptr) {
        if (auto symbolMc = small->childAs<vx::MovieClip>("bonus_sym_mc")) {
            // Symbols lie three frames apart on this clip: symbol 0 is at frame 1 and symbol 4 at
            // frame 13. The large book's symbol clip uses the symbol plus 1 instead.
            symbolMc->gotoAndStop(1 + 3 * bonusSymbol());
        }
        // The pays are written for the current bet per line, so the text has to be built again
        // when the book is restored.
        setText(small->childAs<vx::TextField>("book_txt"),
                tessaphin().getBonusSymbolPaymentsText(bonusSymbol(), game.betPerLine));
    }
}

// Puts the mark on the clip's first child, not on the clip itself, whose own frame selects the
// symbol. Art that does not qualify goes back to frame 1, which also removes an earlier mark.
void TessaphinGame::markReelClip(const vx::ClipPtr& clipMc, int symbol) const {
    if (!clipMc || clipMc->numChildren() == 0) {
        return;
    }
    if (auto art = std::dynamic_pointer_cast<vx::MovieClip>(clipMc->childAt(0))) {
        if (freeGamesMode() && symbol == bonusSymbol()) {
            art->gotoAndStop("f3");
        } else {
            art->gotoAndStop(1);
        }
    }
}

void TessaphinGame::startScrolling() {
    SlotGame::startScrolling();
    // The looks of the last presentation go with the reels' start; a free spin marks the expanding symbol.
    for (const vx::ClipPtr& clipMc : slotsMc) {
        // A reel clip stands on its symbol plus 1, so frame 5 means symbol 4.
        markReelClip(clipMc, clipMc->currentFrame() - 1);
    }
}

void TessaphinGame::enterReelSymbol(int reel, int k, int symbol) {
    SlotGame::enterReelSymbol(reel, k, symbol);
    // The index counts the extra clip of each reel: with four clips per reel, reel 2 and k 1 give
    // clip 9.
    markReelClip(slotsMc[static_cast<std::size_t>(reel * CLIPS_PER_REEL + k)], symbol);
}

int TessaphinGame::combinationRow(const WinAction& action) const {
    // A line of books alone sounds as the row it pays on.
    if (action.isLine() && action.slot == TessaphinRules::BOOK) {
        return TessaphinRules::BOOKS_ROW;
    }
    return SlotGame::combinationRow(action);
}

void TessaphinGame::showWin() {
    block(key("ShowWin"), true);
    const bool freeSpin = freeGamesMode();
    // Outside free games NO_BONUS is passed on, so the symbol in the record plays no part in a
    // paid spin's win.
    const int bonus = freeSpin ? bonusSymbol() : TessaphinRules::NO_BONUS;
    winActions = getWinActions(1);
    winActionIndex = 0;
    winnerPaid = 0;
    showWinStarted = false;
    animationEnded = false;
    totalWin = tessaphin().getWin(game.slots, game.lines, bonus) * game.betPerLine;
    const int expanding = tessaphin().expandingWin(game.slots, game.lines, bonus);
    if (expanding > 0) {
        WinAction action;
        action.type = WinAction::BONUS;
        // This is the win of a single line, as showBonusWinAction adds it once per played line. An
        // expansion worth 90 over 9 lines at a bet of 2 gives 20 here, and nine steps of 20 add up
        // to the full 180. The division comes first, so the sum is exact only when the expansion
        // is a multiple of the line count.
        action.win = expanding / game.lines * game.betPerLine;
        action.slot = bonus;
        action.slots = TessaphinRules::cellsOf(game.slots, bonus);
        for (std::size_t cell = 0; cell < game.slots.size(); ++cell) {
            if (game.slots[cell] == bonus) {
                action.cells.push_back(static_cast<int>(cell));
            }
        }
        // After the lines, before the scatter.
        auto at = winActions.end();
        // The scatter, when there is one, is taken to be the last action. Stepping back one place
        // makes the insert land in front of it; with an empty list or no scatter the expansion is
        // appended.
        if (!winActions.empty() && winActions.back().isScatter()) {
            --at;
        }
        winActions.insert(at, std::move(action));
    }
    // Lifts the block set at the start, since no animation will follow to do so.
    if (winActions.empty()) {
        block(key("ShowWin"), false);
        leadOnAfterWin(false);
        return;
    }
    for (const WinAction& action : winActions) {
        // The expansion's cells are left alone here because showWinAction sets their look when its
        // turn comes.
        if (action.isBonus()) {
            continue;
        }
        for (int cell : action.cells) {
            // The expanding symbol keeps its mark.
            if (!(freeSpin && game.slots[static_cast<std::size_t>(cell)] == bonus)) {
                startCellWin(cell, "f1");
            }
        }
    }
    showWinAnimation();
}

// Prepares the expansion and returns how long it will take; other actions go to the base class.
// Cells without the symbol get frame f2, cells with it get f3, and the remaining cells of its
// reels are queued for filling.
int TessaphinGame::showWinAction(int index) {
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    if (!action.isBonus()) {
        return SlotGame::showWinAction(index);
    }
    stopAllSounds();
    // The queue and both counters are the state of the timer chain, so they must be reset before
    // showBonusWinAction takes its first step.
    transformSlots.clear();
    transformSlotIndex = 0;
    transformedLine = 0;
    const int bonus = bonusSymbol();
    for (int cell = 0; cell < static_cast<int>(game.slots.size()); ++cell) {
        vx::ClipPtr art = cellArt(cell);
        if (game.slots[static_cast<std::size_t>(cell)] != bonus) {
            if (art) {
                art->gotoAndStop("f2");
            }
            continue;
        }
        if (art) {
            art->gotoAndStop("f3");
        }
        // Rounds down to the reel's first cell: cell 7 gives 6, so cells 6 and 8 are queued. This
        // counts on a reel showing the symbol at most once, as a second one would queue cells
        // twice.
        const int top = cell / ROWS * ROWS;
        for (int other = top; other < top + ROWS; ++other) {
            if (other != cell) {
                transformSlots.push_back(other);
            }
        }
    }
    transformedLineWin = action.win;
    showBonusWinAction();
    // Matches the chain's steps: one wait per filled cell and one per line, plus one line wait
    // after the last mark is gone. Two reels to fill and 9 lines give 4 cell waits and 10 line
    // waits.
    return static_cast<int>(transformSlots.size()) * transformSlotTimeout +
           (game.lines + 1) * transformedLineTimeout;
}

// Ignores an index out of range, such as the -1 that the last step of the chain passes when no
// line was shown.
void TessaphinGame::removeLineMark(int lineIndex) {
    if (lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= linesMc.size()) {
        return;
    }
    hideLineMark(static_cast<std::size_t>(lineIndex));
}

// Does one step per call and sets a timeout to call itself again. It first uses up the queued
// cells, then goes through the played lines, and the call after the last line cleans up and sets
// no further timeout.
void TessaphinGame::showBonusWinAction() {
    IntervalsHolder& timers = holder.intervalsHolder();
    timers.removeTimeout(key("BonusWinAction"));
    const int bonus = bonusSymbol();
    if (transformSlotIndex < transformSlots.size()) {
        const int cell = transformSlots[transformSlotIndex];
        // The cell's frame changes first and the art is looked up afterwards, so the mark goes to
        // the art shown on the new frame.
        if (vx::ClipPtr cellMc = getSlotMc(cell / ROWS, cell % ROWS)) {
            cellMc->gotoAndStop(bonus + 1);
        }
        if (vx::ClipPtr art = cellArt(cell)) {
            art->gotoAndStop("f3");
        }
        playSound("SoundTPHBonusTransformSlot");
        ++transformSlotIndex;
        timers.addTimeout(key("BonusWinAction"), transformSlotTimeout,
                          guarded([this] { showBonusWinAction(); }));
        return;
    }
    if (transformedLine < game.lines) {
        // The first line step starts f4 on the whole expanded symbol, both the cells just filled
        // and those drawn. Later steps only remove the previous line's mark, so one mark shows at
        // a time.
        if (transformedLine == 0) {
            for (int cell = 0; cell < static_cast<int>(game.slots.size()); ++cell) {
                const bool filled =
                    std::find(transformSlots.begin(), transformSlots.end(), cell) != transformSlots.end();
                vx::ClipPtr art = cellArt(cell);
                if (art && (filled || game.slots[static_cast<std::size_t>(cell)] == bonus)) {
                    art->gotoAndPlay("f4");
                }
            }
        } else {
            removeLineMark(transformedLine - 1);
        }
        // The paid counter grows by one line's win per step and reaches the full expansion win
        // with the last line.
        winnerPaid += transformedLineWin;
        setText(winActionTypeTxt, "LINE PAYS");
        setText(winActionPaidTxt, std::to_string(transformedLineWin));
        showWinnerPaid();
        // Makes room for a mark on each line before one is stored by index.
        linesMc.resize(static_cast<std::size_t>(lineCount()));
        if (vx::ClipPtr mark = showLineMark(static_cast<std::size_t>(transformedLine))) {
            mark->gotoAndStop(transformedLine + 1);
            if (auto holderMc = mark->numChildren() > 0 ? mark->childAt(0) : nullptr) {
                if (auto lineMc = holderMc->childAs<vx::MovieClip>("line_mc")) {
                    lineMc->gotoAndStop(1);
                }
            }
        }
        ++transformedLine;
        playSound("SoundTPHBonusLineWin");
        timers.addTimeout(key("BonusWinAction"), transformedLineTimeout,
                          guarded([this] { showBonusWinAction(); }));
        return;
    }
    removeLineMark(transformedLine - 1);
    setText(winActionTypeTxt, "");
    setText(winActionPaidTxt, "");
    // showWinAction stopped all sounds, so the series' music has to be started again here.
    loopSound(config().bonusMusic);
}

void TessaphinGame::showBonusWin() {
    setGameStatus(GS_BUSY);
    block(key("Bonus"), true);
    stopAllSounds();
    setMessageFrame(MF_FREE_GAMES);
    if (auto prompt = messageMc ? messageMc->childAs<vx::MovieClip>("message_mc") : nullptr) {
        prompt->gotoAndStop(1);
    }
    IntervalsHolder& timers = holder.intervalsHolder();
    // A retrigger skips the book and needs only the message and the wait; both paths meet again in
    // waitBonus.
    if (isBonusRetrigger()) {
        // The series' symbol and the small book stay; the book is not shown again.
        showBonusMessage(BONUS_MESSAGE_RETRIGGER);
        playSound("SoundTPHBonusStart");
        timers.addTimeout(key("WaitBonus"), waitBonusTimeout, guarded([this] { waitBonus(); }));
        return;
    }
    playSound("SoundTPHBonusInit");
    for (int cell = 0; cell < static_cast<int>(game.slots.size()); ++cell) {
        if (game.slots[static_cast<std::size_t>(cell)] == TessaphinRules::BOOK) {
            if (vx::ClipPtr art = cellArt(cell)) {
                art->gotoAndPlay("f3");
            }
        }
    }
    const std::vector<vx::ClipPtr> parts = backgroundParts();
    for (const vx::ClipPtr& part : parts) {
        const bool side = std::find(FRAME_SIDES.begin(), FRAME_SIDES.end(), part->name) != FRAME_SIDES.end();
        // The frame sides play on from f1, while the separators hold still there.
        if (side) {
            part->gotoAndPlay("f1");
        } else {
            part->gotoAndStop("f1");
        }
    }
    timers.addTimeout(key("OpenBook"), bookAnimationTimeout, guarded([this] { openBook(); }));
}

// Zero means that no listener is connected, so calling this twice does no harm. It runs before
// each connect, which keeps the opening and moving handlers from being attached together.
void TessaphinGame::disconnectBook() {
    if (_book && _bookListener != 0) {
        _book->onEnterFrame.disconnect(_bookListener);
    }
    _bookListener = 0;
}

void TessaphinGame::openBook() {
    holder.intervalsHolder().removeTimeout(key("OpenBook"));
    playSound("SoundTPHBonusBookOpen");
    showBonusMessage(BONUS_MESSAGE_AWARD);
    if (auto background = std::dynamic_pointer_cast<vx::MovieClip>(find("background_mc"))) {
        if (auto top = background->childAs<vx::MovieClip>("top_mc")) {
            top->gotoAndPlay("f0");
        }
    }
    // Without a book clip there is no frame to wait for, so the symbol is settled at once and the
    // award still goes on.
    if (!_book) {
        selectSymbol();
        return;
    }
    _book->visible = true;
    _book->gotoAndPlay(1);
    disconnectBook();
    _bookListener = _book->onEnterFrame.connect(guarded([this] { openBookAnimation(); }));
}

// Runs on the book's frames until it has opened. The book is used without a null test because
// openBook connects this only when the clip exists.
void TessaphinGame::openBookAnimation() {
    if (_book->currentFrame() < bookOpenedFrame) {
        return;
    }
    // Must come off here, or the next frame would start the symbol change and its timeout again.
    disconnectBook();
    _book->gotoAndStop(bookOpenedFrame);
    if (auto symbols = _book->childAs<vx::MovieClip>("bonus_sym_mc")) {
        // The random frame only varies where the display starts; selectSymbol later stops it on
        // the symbol already held in the record.
        symbols->gotoAndPlay(Common::randRange(1, symbols->totalFrames(), true));
    }
    loopSound("SoundTPHBonusSymbolChange");
    holder.intervalsHolder().addTimeout(key("SelectSymbol"), symbolAnimationTimeout,
                                        guarded([this] { selectSymbol(); }));
}

// Ends the symbol change, shows the series' symbol and sends the book on its way. The wait for the
// free spins is timed from here and does not depend on the book reaching its last frame.
void TessaphinGame::selectSymbol() {
    IntervalsHolder& timers = holder.intervalsHolder();
    timers.removeTimeout(key("SelectSymbol"));
    stopAllSounds();
    if (auto background = std::dynamic_pointer_cast<vx::MovieClip>(find("background_mc"))) {
        if (auto top = background->childAs<vx::MovieClip>("top_mc")) {
            top->gotoAndPlay("f2");
        }
    }
    if (_book) {
        if (auto symbols = _book->childAs<vx::MovieClip>("bonus_sym_mc")) {
            symbols->gotoAndStop(bonusSymbol() + 1);
        }
        // Plays on from the frame after the opened one, where openBookAnimation had stopped it.
        _book->gotoAndPlay(bookOpenedFrame + 1);
        disconnectBook();
        _bookListener = _book->onEnterFrame.connect(guarded([this] { moveBookAnimation(); }));
        // Called once directly, so that the small book is filled without waiting for the next
        // frame.
        moveBookAnimation();
    }
    playSound("SoundTPHBonusStart");
    timers.addTimeout(key("WaitBonus"), waitBonusTimeout, guarded([this] { waitBonus(); }));
}

void TessaphinGame::moveBookAnimation() {
    // Repeated on each frame because the call does nothing while book_mc cannot be found, so the
    // contents are set as soon as it can.
    fillSmallBook();
    if (_book->currentFrame() >= _book->totalFrames()) {
        _book->gotoAndStop(_book->totalFrames());
        // Ends the updates at the last frame, the same one that initBonusMessages uses for a
        // waiting series.
        disconnectBook();
    }
}

// The message is made visible again here because it may have been hidden earlier, and this happens
// before the base class continues.
void TessaphinGame::waitBonus() {
    holder.intervalsHolder().removeTimeout(key("WaitBonus"));
    stopAllSounds();
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = true;
    }
    SlotGame::waitBonus();
}

void TessaphinGame::endBonus() {
    SlotGame::endBonus();
    // Cleared only after the base method has run, so the series' symbol is still readable during
    // it.
    record().bonusSymbol = TessaphinRules::NO_BONUS;
}

// Undoes the free-games look by returning the background parts to frame 1 and hiding the book,
// then lets the base class finish.
void TessaphinGame::hideBonus() {
    for (const vx::ClipPtr& part : backgroundParts()) {
        part->gotoAndStop(1);
    }
    if (_book) {
        _book->visible = false;
    }
    SlotGame::hideBonus();
}
