// Skarvel's configuration, its beetle actions and its free-games look.
#include "games/feature_bonus/SkarvelGame.h"

#include "games/feature_bonus/SkarvelRules.h"
#include "games/template/GameProperties.h"
#include "platform/MovieClip.h"
#include "shell/Common.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"

#include <string>

namespace {

// Presents spins of a slot game whose middle reel can show a beetle, and switches the look and
// sound between paid spins and free games. showWin turns the drawn field into a list of win
// actions, adds the beetle after the line and scatter wins, and starts the animation;
// showWinAction then presents one entry of that list by its index. The record's freeGames and
// freeGame counters decide the reel sound, the beetle's mode and whether a new series may be
// awarded. endBonus clears both counters, and hideBonus, run by a timer, restores the paid look.
constexpr int ROWS = SlotRules::ROWS;

const SkarvelRules& skarvel() {
    return SkarvelRules::instance();
}

} // namespace

// Static because the constructor needs the result to build its base class, before this object
// exists.
SlotGame::Config SkarvelGame::skarvelConfig() {
    Config c = SlotGame::commonSoundsConfig();
    c.title = "Skarvel";
    c.shortForm = "SKV";
    // Names and durations pair up by index: entry 7 is SKVWink with 90, and entry 8 is
    // SKVBonusType1 with 8800. The two lists must keep the same order, since showWinAction
    // computes indexes into them.
    c.combsSounds = {"Win0",  "Win1",    "Win2",          "Win3",          "Ring0",        "Ring1",
                     "Ring2", "SKVWink", "SKVBonusType1", "SKVBonusType2", "SKVBonusType3"};
    c.combsTimeouts = {579, 743, 1718, 4330, 1136, 2591, 3569, 90, 8800, 3700, 7300};
    c.combsTimeoutIndexes = {{-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},   {-1, -1, 1, 2, 3},
                             {-1, -1, 1, 2, 3}, {-1, 0, 1, 2, 3},  {-1, 0, 1, 2, 3},    {-1, 0, 1, 2, 3},
                             {-1, 0, 1, 2, 3},  {0, 0, 0, 0, 0},   {-1, -1, -1, -1, -1}};
    c.rings = {{10000, 6}, {1000, 5}, {100, 4}};
    c.scatterLandingSounds = false;
    c.infoPagesClass = {"SkarvelPayTable", "SkarvelInfo"};
    c.waitShowBonusTimeout = 3500;
    c.waitHideBonusTimeout = 6500;
    return c;
}

SkarvelGame::SkarvelGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, SkarvelRules::instance(), record, skarvelConfig()) {}

void SkarvelGame::showTop(int frame) {
    if (auto background = childAs<vx::MovieClip>("background_mc")) {
        if (auto top = background->childAs<vx::MovieClip>("top_mc")) {
            top->gotoAndStop(frame);
        }
    }
}

void SkarvelGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    showTop(freeSpinPending() ? TOP_FREE_GAMES : TOP_PAID);
}

// Only freeGames is tested here, so the series' sound starts as soon as a series exists.
void SkarvelGame::startReelSounds() {
    stopAllSounds();
    loopSound(game.freeGames == 0 ? "SoundReeling" : "SoundSKVBonusReeling");
}

void SkarvelGame::endReelSounds() {
    // A free spin's reel sound goes on through its presentation.
    if (game.freeGames == 0 || game.freeGame == 0) {
        stopAllSounds();
    }
}

// Bars the beetle from all but the middle reel and draws from the shorter part of the strip, even
// during free games.
int SkarvelGame::fillerSymbol(int reel, std::span<const int> exclude) const {
    return skarvel().getRandomSlot(exclude, reel == SkarvelRules::MIDDLE_REEL, false, true);
}

void SkarvelGame::showWin() {
    block(key("ShowWin"), true);
    winActions = getWinActions(1);
    winActionIndex = 0;
    winnerPaid = 0;
    showWinStarted = false;
    animationEnded = false;
    // Covers the line and scatter pay only; the beetle's share is added below once it is known.
    totalWin = skarvel().fieldWin(game.slots, game.lines) * game.betPerLine;
    for (WinAction& action : winActions) {
        if (!action.isScatter()) {
            continue;
        }
        // The run's scatters: the one on each reel of the run.
        action.cells.clear();
        // Cells are numbered reel by reel, so with three rows the middle reel holds cells 6, 7 and
        // 8. The break keeps one scatter per reel.
        for (int reel = 0; reel < action.slots; ++reel) {
            for (int row = 0; row < ROWS; ++row) {
                if (game.slots[static_cast<std::size_t>(reel * ROWS + row)] == SkarvelRules::SCATTER) {
                    action.cells.push_back(reel * ROWS + row);
                    break;
                }
            }
        }
    }
    std::vector<int> marked;
    for (const WinAction& action : winActions) {
        marked.insert(marked.end(), action.cells.begin(), action.cells.end());
    }
    for (int row = 0; row < ROWS; ++row) {
        const int cell = SkarvelRules::MIDDLE_REEL * ROWS + row;
        if (game.slots[static_cast<std::size_t>(cell)] != SkarvelRules::BEETLE) {
            continue;
        }
        WinAction beetle;
        beetle.type = BEETLE;
        const int mode = game.freeGame > 0 ? Common::randRange(1, 3, true) : 0;
        beetle.extra["mode"] = mode;
        // The record's total already includes the doubling, so half of it is what the beetle
        // added. With 100 paid before and a spin win of 20, the record holds 240 and the beetle
        // shows 120.
        beetle.win = mode == 0 ? 0 : game.paid() / 2;
        beetle.slot = cell;
        totalWin += beetle.win;
        winActions.push_back(std::move(beetle));
    }
    // Nothing to animate, so the block set at the top must be lifted here before play goes on.
    if (winActions.empty()) {
        block(key("ShowWin"), false);
        leadOnAfterWin(false);
        return;
    }
    for (int cell : marked) {
        startCellWin(cell, "f1");
    }
    showWinAnimation();
}

int SkarvelGame::showWinAction(int index) {
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    if (action.type != BEETLE) {
        return SlotGame::showWinAction(index);
    }
    const int mode = action.extra.at("mode");
    winnerPaid += action.win;
    setText(winActionTypeTxt, mode == 0 ? "" : "BEETLE BONUS PAYS");
    setText(winActionPaidTxt, mode == 0 ? "" : std::to_string(action.win));
    showWinnerPaid();
    // Subtracting the reel's first cell gives the row: cell 7 is row 1 of the middle reel.
    vx::ClipPtr cellMc = getSlotMc(SkarvelRules::MIDDLE_REEL, action.slot - SkarvelRules::MIDDLE_REEL * ROWS);
    if (cellMc && cellMc->numChildren() > 0) {
        if (auto art = std::dynamic_pointer_cast<vx::MovieClip>(cellMc->childAt(0))) {
            art->gotoAndPlay("f" + std::to_string(mode + 1));
        }
    }
    // Mode 0 gives entry 7, the wink, while mode 2 gives entry 9, SKVBonusType2 with 3700.
    return playCombination(mode + BEETLE_ENTRY, action.win);
}

void SkarvelGame::leadOnAfterWin(bool won) {
    // A paid spin whose only action was the wink has nothing to take.
    SlotGame::leadOnAfterWin(won && (game.freeGames > 0 || game.paid() > 0));
}

// Within a series freeGame is above zero, so scatters there do not announce another award.
bool SkarvelGame::isBonusAward() const {
    return game.freeGame == 0 && SlotGame::isBonusAward();
}

void SkarvelGame::showBonusWin() {
    showTop(TOP_FREE_GAMES);
    SlotGame::showBonusWin();
}

void SkarvelGame::endBonus() {
    block(key("Bonus"), true);
    // Both counters go to zero before the wait, so the reel sounds and award checks above treat
    // what follows as paid play.
    game.freeGame = 0;
    game.freeGames = 0;
    setGameStatus(GS_BUSY);
    setMessageFrame(MESSAGE_FREE_GAMES_OVER);
    stopAllSounds();
    playSound(bonusEndSound());
    holder.intervalsHolder().addTimeout(key("WaitBonus"), config().waitHideBonusTimeout,
                                        guarded([this] { hideBonus(); }));
}

void SkarvelGame::hideBonus() {
    showTop(TOP_PAID);
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = false;
    }
    SlotGame::hideBonus();
}
