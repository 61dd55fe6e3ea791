// The staged-reveal design's configuration and the steps where its free games differ from the template,
// built for both games that follow it.
#include "games/altered_reels/StagedRevealGame.h"

#include "games/altered_reels/BevanesseGame.h"
#include "games/altered_reels/VesmiraGame.h"
#include "games/template/GameProperties.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"
#include "terminal/Terminal.h"

namespace {

// Replaces the scrolling of a free spin with a staged reveal and leaves other spins to SlotGame.
// On a free spin startReelSounds lays the covers, and getScrollingGameResult then decides the
// outcome, sets the symbols beneath them and starts the reveal, whose end callback calls
// stopScrolling. The covers have to be laid first, or the outcome would show at once.
constexpr int ROWS = SlotRules::ROWS;

} // namespace

template <class Names> SlotGame::Config StagedRevealGame<Names>::stagedRevealConfig() {
    Config c = SlotGame::commonSoundsConfig();
    c.title = Names::title;
    c.shortForm = Names::shortForm;
    c.infoPagesClass = {c.title + "PayTable", c.title + "Info"};
    c.waitShowBonusTimeout = 5500;
    c.waitHideBonusTimeout = 3700;
    c.bonusMusic = "Sound" + c.shortForm + "Bonus";
    c.freeSpinsKeepMusic = true;
    c.seriesWinPrefix = "";
    return c;
}

// The base is constructed before _reveal, so config() can already supply the title, the cue prefix
// and the cell sizes here.
template <class Names>
StagedRevealGame<Names>::StagedRevealGame(GameClient& client, GameProperties& record)
    : SlotGame(client, Names::Rules::instance(), record, stagedRevealConfig()),
      _reveal(client.intervalsHolder(),
              StagedReveal::Settings{config().title, config().shortForm + "BonusSlot",
                                     Names::Rules::instance().tables().bonusSlotIndex,
                                     static_cast<double>(config().slotWidth + config().slotDeltaX),
                                     static_cast<double>(config().slotHeight)}) {}

// Both counters must be above zero: free games awarded while freeGame is still 0 do not count as a
// free spin.
template <class Names> bool StagedRevealGame<Names>::isFreeSpin() const {
    return game.freeGames > 0 && game.freeGame > 0;
}

template <class Names> void StagedRevealGame<Names>::startReelSounds() {
    SlotGame::startReelSounds();
    if (isFreeSpin()) {
        _reveal.layCovers(*slotsLayer);
    }
}

template <class Names> void StagedRevealGame<Names>::getScrollingGameResult() {
    if (!isFreeSpin()) {
        SlotGame::getScrollingGameResult();
        return;
    }
    holder.intervalsHolder().removeInterval(key("RunScrolling"));
    const Terminal& terminal = holder.terminal();
    // The outcome must be decided before the loop below, which reads the symbols from game.slots.
    slotRules().decideOutcome(game, terminal.percentage, terminal.maxWin(), terminal.denomination);
    // The outcome goes under the covers at once; no clip moves, so the next paid spin starts from the reels
    // as the last one left them.
    for (int reel = 0; reel < reels(); ++reel) {
        for (int row = 0; row < ROWS; ++row) {
            if (vx::ClipPtr cell = getSlotMc(reel, row)) {
                // Frames count from 1 and symbols from 0, so symbol 0 stops at frame 1.
                cell->gotoAndStop(game.slots[static_cast<std::size_t>(reel * ROWS + row)] + 1);
            }
        }
    }
    _reveal.start(game.slots, guarded([this] { stopScrolling(); }));
}

// The member definitions are in this source file, so each set of names needs an explicit
// instantiation here; without one, its game would not link.
template class StagedRevealGame<BevanesseNames>;
template class StagedRevealGame<VesmiraNames>;
