// Droskel's screen: the two-half spin start with its frame clips, the presentation with the frames' marks and
// the bonus action, and the free games under the bonus music.
#include "games/odd_reel/DroskelGame.h"

#include "games/odd_reel/DroskelRules.h"
#include "games/odd_reel/OddReelBonus.h"
#include "platform/EventLoop.h"
#include "platform/Runtime.h"
#include "platform/TextField.h"
#include "shell/AssetRegistry.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"
#include "shell/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// Runs a five-reel game in which persons on the field leave frames for the next free spin.
// startScrolling reads them into the record's bonusFrames and starts their clips; after the
// longest has played, continueStartScrolling places the frame clips and starts the reels. showWin
// then turns lines, scatters and caught frames into win actions and sets _freeGamesWin, which the
// award methods read later. An entry in bonusFrames is 0 for no frame, row + 1 for a woman and
// -(row + 1) for a man; cells are numbered reel * ROWS + row.
constexpr int ROWS = SlotRules::ROWS;
constexpr int REELS = 5;

const DroskelRules& droskel() {
    return DroskelRules::instance();
}

bool isPerson(int symbol) {
    return symbol == DroskelRules::MAN || symbol == DroskelRules::WOMAN;
}

// Which bonus-action reels lose their frame clip: one flag per reel in the action's extra values.
std::string hideKey(int reel) {
    return "bonus_hide_slot" + std::to_string(reel);
}

} // namespace

SlotGame::Config DroskelGame::droskelConfig() {
    Config c = OddReelBonus::config("Droskel", "DRK", {});
    c.combsSounds = {"Win0",  "Win1",  "Win2",     "Win3",     "Ring0",
                     "Ring1", "Ring2", "DRKSlot5", "DRKSlot6", "DRKSlot7"};
    // Runs parallel to combsSounds, ten entries each: index 7 is "DRKSlot5" here with 3000. An
    // entry added to or removed from one list must change the other, and shifts the indexes used
    // below.
    c.combsTimeouts = {579, 743, 1718, 4330, 1136, 2591, 3569, 3000, 2900, 9300};
    c.combsTimeoutIndexes = {{-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},   {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
                             {-1, -1, 1, 2, 3}, {-1, 0, 1, 7, 7},    {-1, 0, 1, 8, 8},  {-1, 0, 1, 9, 9},
                             {-1, 0, 1, 9, 9},  {-1, -1, -1, -1, -1}};
    // The second numbers are positions in combsSounds: 6, 5 and 4 are "Ring2", "Ring1" and
    // "Ring0".
    c.rings = {{10000, 6}, {1000, 5}, {100, 4}};
    c.waitShowBonusTimeout = 2900;
    c.waitHideBonusTimeout = 4800;
    // The bonus symbol has one look: no per-reel labels, and fillers follow the series itself.
    c.fillersFollowFreeGamesMode = false;
    // No reel sound and no landing stops the music during a series.
    c.bonusMusic = BONUS_MUSIC;
    c.freeSpinsKeepMusic = true;
    return c;
}

DroskelGame::DroskelGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, DroskelRules::instance(), record, droskelConfig()) {}

// Adds the two frame clips that continueStartScrolling creates by name; the names there and here
// must stay the same.
SlotGame::Assets DroskelGame::impliedAssets() const {
    Assets assets = SlotGame::impliedAssets();
    assets.clips.insert(assets.clips.end(), {"DroskelWomanFrame", "DroskelManFrame"});
    return assets;
}

void DroskelGame::showBackground(int frame) {
    if (auto background = childAs<vx::MovieClip>("background_mc")) {
        background->gotoAndStop(frame);
    }
}

void DroskelGame::showMainMessage(int frame) {
    if (mainBonusMessageMc) {
        mainBonusMessageMc->visible = true;
        mainBonusMessageMc->gotoAndStop(frame);
    }
}

void DroskelGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    showBackground(BACKGROUND_PAID);
}

// Starts the clip at the given label and returns a time in milliseconds, rounded up: 20 frames at
// 24 per second give 834. A missing clip gives 0, so callers can take the maximum without a check
// of their own.
std::int64_t DroskelGame::playAnimation(const vx::ClipPtr& frameMc, const std::string& from) const {
    if (!frameMc) {
        return 0;
    }
    frameMc->gotoAndPlay(from);
    // The whole timeline, so that the reels start once every started animation has played out.
    const int fps = std::max(1, vx::Runtime::current().loop->frameRate());
    return static_cast<std::int64_t>(std::ceil(frameMc->totalFrames() * 1000.0 / fps));
}

// Splits the cell number into reel and row and returns the first child of that cell's clip. The
// result is null when the cell has no clip, no child, or a first child that is not a movie clip,
// so callers test it.
vx::ClipPtr DroskelGame::cellArt(int cell) const {
    vx::ClipPtr cellMc = getSlotMc(cell / ROWS, cell % ROWS);
    return cellMc && cellMc->numChildren() > 0 ? std::dynamic_pointer_cast<vx::MovieClip>(cellMc->childAt(0))
                                               : nullptr;
}

// First half of a spin start. In a free spin it plays out the old frames, records new ones from
// the persons on the field and waits for the longest animation; a paid spin goes through the same
// timer with a wait of 0.
void DroskelGame::startScrolling() {
    const bool freeSpin = game.freeGames > game.freeGame;
    std::int64_t wait = 0;
    if (freeSpin) {
        auto& frames = record().bonusFrames;
        if (frames) {
            for (int reel = 0; reel < REELS; ++reel) {
                const int entry = (*frames)[static_cast<std::size_t>(reel)];
                const vx::ClipPtr& frameMc = bonusFramesSlots[static_cast<std::size_t>(reel)];
                if (entry == 0 || !frameMc) {
                    continue;
                }
                const int cell = reel * ROWS + std::abs(entry) - 1;
                // A frame whose cell now holds a person gets no vanishing animation here; that
                // person's own clip is started in the loop below.
                if (!isPerson(game.slots[static_cast<std::size_t>(cell)])) {
                    wait = std::max(wait, playAnimation(frameMc, "2"));
                }
            }
        }
        // Cleared only after the loop above has read the old entries. Every reel starts at 0
        // again, so a frame lasts beyond this point only if a person stands on its reel now.
        frames = DroskelProperties::Frames{};
        for (int reel = 0; reel < REELS; ++reel) {
            for (int row = 0; row < ROWS; ++row) {
                const int symbol = game.slots[static_cast<std::size_t>(reel * ROWS + row)];
                if (!isPerson(symbol)) {
                    continue;
                }
                // With two persons on one reel both clips play, but the lower row overwrites the
                // entry, since a reel holds one frame. A man in row 2 is stored as -3.
                wait = std::max(wait, playAnimation(cellArt(reel * ROWS + row), "f4"));
                (*frames)[static_cast<std::size_t>(reel)] =
                    symbol == DroskelRules::WOMAN ? row + 1 : -(row + 1);
            }
        }
    }
    // Input is held from the moment the spin is decided, so that no second code starts another spin (and
    // takes a second stake) before the second half runs.
    if (freeSpin || isAffordable(stake())) {
        block(key("Scrolling"), true);
    }
    holder.intervalsHolder().addTimeout(key("ContinueStartScrolling"), wait,
                                        guarded([this] { continueStartScrolling(); }));
}

// Takes the clip off the stage and empties the reel's place, so later code finds no frame there; a
// reel without a clip is left as it is.
void DroskelGame::removeFrameClip(int reel) {
    vx::ClipPtr& frameMc = bonusFramesSlots[static_cast<std::size_t>(reel)];
    if (frameMc) {
        frameMc->removeFromParent();
        frameMc.reset();
    }
}

// Second half, run by the timer. It ends its own timeout, swaps the old frame clips for those in
// the record and only then lets SlotGame start the reels.
void DroskelGame::continueStartScrolling() {
    holder.intervalsHolder().removeTimeout(key("ContinueStartScrolling"));
    const bool freeSpin = game.freeGames > game.freeGame;
    // Affordability is tested again because the timer lies between the halves. Leaving without
    // releasing the block would keep the input held with no spin running.
    if (!freeSpin && !isAffordable(stake())) {
        block(key("Scrolling"), false);
        return;
    }
    if (freeSpin) {
        const auto& frames = record().bonusFrames;
        for (int reel = 0; reel < REELS; ++reel) {
            removeFrameClip(reel);
            const int entry = frames ? (*frames)[static_cast<std::size_t>(reel)] : 0;
            if (entry == 0 || !slotsLayer) {
                continue;
            }
            vx::ClipPtr frameMc =
                AssetRegistry::createClip(entry > 0 ? "DroskelWomanFrame" : "DroskelManFrame");
            frameMc->gotoAndStop(1);
            frameMc->x = (config().slotWidth + config().slotDeltaX) * reel;
            // The magnitude less one is the row: an entry of -3 puts the man's frame two slot
            // heights down.
            frameMc->y = config().slotHeight * (std::abs(entry) - 1);
            slotsLayer->addChild(frameMc);
            bonusFramesSlots[static_cast<std::size_t>(reel)] = frameMc;
        }
    }
    SlotGame::startScrolling();
}

// The base call comes first, because the clips are compared with the frames it leaves in the
// record. A vanishing clip stays in bonusFramesSlots until removeFrameClip runs at the next free
// spin or at the end of the series.
void DroskelGame::getScrollingGameResult() {
    SlotGame::getScrollingGameResult();
    // Frames that lapsed for this spin (they left no losing field) vanish now, so that the screen shows the
    // frames the outcome was read with.
    const auto& frames = record().bonusFrames;
    for (int reel = 0; reel < REELS; ++reel) {
        const vx::ClipPtr& frameMc = bonusFramesSlots[static_cast<std::size_t>(reel)];
        if (frameMc && (!frames || (*frames)[static_cast<std::size_t>(reel)] == 0)) {
            playAnimation(frameMc, "2");
        }
    }
}

// Reads the record's frames at each call, so the barred symbol follows the frames in force on this
// reel at that moment.
int DroskelGame::fillerSymbol(int reel, std::span<const int> exclude) const {
    return droskel().getRandomSlot(exclude, reel, DroskelRules::barredSymbol(record().bonusFrames, reel),
                                   true);
}

// Clears the last presentation, lists the paying lines and then the bonus, and starts the art of
// the winning cells. With nothing to show it releases its block and leads on at once.
void DroskelGame::showWin() {
    block(key("ShowWin"), true);
    winActions.clear();
    winActionIndex = 0;
    winnerPaid = 0;
    showWinStarted = false;
    animationEnded = false;
    const auto& frames = record().bonusFrames;
    const SlotRules::Tables& tables = droskel().tables();
    totalWin = droskel().getWin(game.slots, game.lines, frames) * game.betPerLine;

    // Keyed by cell, so a cell shared by several lines has its art started once.
    std::map<int, bool> winningCells;
    for (int l = 0; l < game.lines && l < lineCount(); ++l) {
        const std::vector<int>& rows = tables.payLines[static_cast<std::size_t>(l)];
        std::array<int, REELS> symbols{};
        std::array<int, REELS> cells{};
        for (int r = 0; r < REELS; ++r) {
            cells[static_cast<std::size_t>(r)] = r * ROWS + rows[static_cast<std::size_t>(r)];
            symbols[static_cast<std::size_t>(r)] =
                game.slots[static_cast<std::size_t>(cells[static_cast<std::size_t>(r)])];
        }
        // The marks come from the same frames that getWin was given, so the single line wins are
        // judged on the same terms as the total.
        const std::array<int, REELS> marks = DroskelRules::lineMarks(frames, rows);
        const SlotRules::LineWin lineWin = droskel().getLineWin(symbols, frames ? &marks : nullptr);
        if (lineWin.pay <= 0) {
            continue;
        }
        WinAction action;
        action.type = WinAction::LINE;
        action.line = l + 1;
        action.win = lineWin.pay * game.betPerLine;
        action.slot = lineWin.symbol;
        action.slots = lineWin.length;
        // Only the paying run is kept: a length of 3 takes the cells of reels 0 to 2.
        action.cells.assign(cells.begin(), cells.begin() + lineWin.length);
        for (int cell : action.cells) {
            winningCells[cell] = true;
        }
        winActions.push_back(std::move(action));
    }

    const bool award = scatterCount() == 3;
    _freeGamesWin = award ? DroskelRules::FREE_GAMES : 0;
    WinAction bonus;
    bonus.type = WinAction::BONUS;
    // Each caught frame adds a full award on top of the scatters' one, so three scatters and two
    // caught frames give three times FREE_GAMES. The loop reads *frames, so caughtFrames must name
    // no reel when the record has none.
    for (int reel : DroskelRules::caughtFrames(frames, game.slots)) {
        _freeGamesWin += DroskelRules::FREE_GAMES;
        bonus.cells.push_back(reel * ROWS + std::abs((*frames)[static_cast<std::size_t>(reel)]) - 1);
        bonus.extra[hideKey(reel)] = 1;
    }
    if (_freeGamesWin > 0) {
        if (award) {
            for (int cell = 0; cell < static_cast<int>(game.slots.size()); ++cell) {
                if (game.slots[static_cast<std::size_t>(cell)] == DroskelRules::BONUS) {
                    winningCells[cell] = true;
                    bonus.cells.push_back(cell);
                }
            }
        }
        // Appended after the lines, so the bonus is the last action in the list.
        winActions.push_back(std::move(bonus));
    }

    if (winActions.empty()) {
        block(key("ShowWin"), false);
        leadOnAfterWin(false);
        return;
    }
    // Within a series only the one-shot sounds are ended, which leaves the bonus music playing.
    if (game.freeGame != 0) {
        SoundManager::removeSimpleSounds();
    }
    for (const auto& [cell, winning] : winningCells) {
        const int reel = cell / ROWS;
        const int symbol = game.slots[static_cast<std::size_t>(cell)];
        // An entry of 0 gives -1 here, which matches no row, so a reel without a frame is never
        // framed.
        const bool framed = frames && std::abs((*frames)[static_cast<std::size_t>(reel)]) - 1 == cell % ROWS;
        // An ordinary symbol under a frame plays "f2"; persons and bonus symbols keep "f1" even
        // when framed.
        const bool asMan = framed && !isPerson(symbol) && symbol != DroskelRules::BONUS;
        if (vx::ClipPtr art = cellArt(cell)) {
            art->gotoAndPlay(asMan ? "f2" : "f1");
        }
    }
    showWinAnimation();
}

// Line actions go to the template. The bonus action shows its text without an amount, plays the
// art of its cells, lets the caught frames vanish and starts the award sound.
int DroskelGame::showWinAction(int index) {
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    if (!action.isBonus()) {
        return SlotGame::showWinAction(index);
    }
    setText(winActionTypeTxt, "BONUS PAYS");
    setText(winActionPaidTxt, "");
    showWinnerPaid();
    for (int cell : action.cells) {
        if (vx::ClipPtr art = cellArt(cell)) {
            art->gotoAndPlay("f2");
        }
    }
    for (int reel = 0; reel < REELS; ++reel) {
        const vx::ClipPtr& frameMc = bonusFramesSlots[static_cast<std::size_t>(reel)];
        if (action.extra.count(hideKey(reel)) != 0 && frameMc) {
            frameMc->gotoAndPlay(2); // the caught frame vanishes now
        }
    }
    stopAllSounds();
    playSound(bonusStartSound());
    // showBonusWin waits waitShowBonusTimeout itself while the sound plays on, so that part is
    // taken off here; the two times add up to START_BONUS_SOUND_TIMEOUT.
    return START_BONUS_SOUND_TIMEOUT - config().waitShowBonusTimeout;
}

// Depends on the count showWin left, so it is also true for a caught frame without three scatters.
bool DroskelGame::isBonusAward() const {
    return _freeGamesWin > 0;
}

void DroskelGame::showBonusWin() {
    showBackground(BACKGROUND_FREE_GAMES);
    setGameStatus(GS_BUSY);
    block(key("Bonus"), true);
    // A total above one award means that the series was already running, so the message names the
    // games just won, not the total.
    if (game.freeGames > DroskelRules::FREE_GAMES) {
        showMainMessage(MESSAGE_AWARD_IN_SERIES);
        setText(mainBonusMessageMc->childAs<vx::TextField>("free_games_txt"), std::to_string(_freeGamesWin));
    } else {
        showMainMessage(MESSAGE_FIRST_AWARD);
    }
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = true;
    }
    setMessageFrame(7);
    if (auto prompt = messageMc ? messageMc->childAs<vx::MovieClip>("message_mc") : nullptr) {
        prompt->gotoAndStop(1);
    }
    // No sound here: the award sound of the bonus action plays on.
    holder.intervalsHolder().addTimeout(key("WaitBonus"), config().waitShowBonusTimeout,
                                        guarded([this] { waitBonus(); }));
}

void DroskelGame::startBonus() {
    // The award sound of the bonus action ends as the prompt closes, before the music starts.
    stopAllSounds();
    SlotGame::startBonus();
}

// Goes through this class's startScrolling, so the frames are renewed before the reels move.
void DroskelGame::startFreeSpin() {
    // Only the one-shot sounds go; the bonus music plays on into the next free spin.
    SoundManager::removeSimpleSounds();
    startScrolling();
}

// Shows the closing message, clears the series' state and leaves the screen to hideBonus after the
// wait.
void DroskelGame::endBonus() {
    block(key("Bonus"), true);
    showMainMessage(MESSAGE_END);
    if (mainBonusMessageMc) {
        setText(mainBonusMessageMc->childAs<vx::TextField>("win_txt"), std::to_string(game.paid()));
        setText(mainBonusMessageMc->childAs<vx::TextField>("free_games_txt"), std::to_string(game.freeGames));
    }
    // Zeroed only after the message texts are written, since free_games_txt reads the total.
    game.freeGame = 0;
    game.freeGames = 0;
    // Emptied, not set to zeros, so that the lines of later paid spins are judged without marks.
    record().bonusFrames.reset();
    setGameStatus(GS_BUSY);
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = false;
    }
    setMessageFrame(1);
    setMessageText("");
    stopAllSounds();
    playSound(bonusEndSound());
    holder.intervalsHolder().addTimeout(key("WaitBonus"), config().waitHideBonusTimeout,
                                        guarded([this] { hideBonus(); }));
}

// Frame clips stay visible under the closing message and go only here, before the template's own
// closing step.
void DroskelGame::hideBonus() {
    for (int reel = 0; reel < REELS; ++reel) {
        removeFrameClip(reel);
    }
    showBackground(BACKGROUND_PAID);
    SlotGame::hideBonus();
}

// Writes pay times bet per line into the fields the page has and skips the others. Symbol 2 with
// count 3 uses "slot_2_3_txt" and payTable[2][2]; a pay of 20 at a bet of 5 shows 100.
void DroskelGame::initPayTable(const vx::ClipPtr& page) {
    if (!page) {
        return;
    }
    const auto& payTable = droskel().tables().payTable;
    for (int symbol = 0; symbol <= DroskelRules::MAN; ++symbol) {
        for (int count = 1; count <= REELS; ++count) {
            const std::string fieldName =
                "slot_" + std::to_string(symbol) + "_" + std::to_string(count) + "_txt";
            if (vx::TextPtr field = fieldNamed(*page, fieldName)) {
                field->setText(std::to_string(
                    payTable[static_cast<std::size_t>(symbol)][static_cast<std::size_t>(count - 1)] *
                    game.betPerLine));
            }
        }
    }
}
