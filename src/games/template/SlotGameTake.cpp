// The template's take: the waiting win is credited at once, then counted into the credit display in 40 ms
// steps with a slow and then a fast counting sound.
#include "games/template/SlotGame.h"

#include "games/template/GameProperties.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"
#include "terminal/Terminal.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

void SlotGame::takeWin() {
    Terminal& terminal = holder.terminal();
    // The credit meter is 32 bits wide: only the whole credits that fit below its top are credited, and the
    // budget is charged exactly those; the rest stays a waiting win. Nothing is credited while the store
    // cannot save.
    const std::int64_t room =
        (std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(terminal.credits())) /
        terminal.denomination;
    const int credited = terminal.isSaved() ? static_cast<int>(std::min<std::int64_t>(game.paid(), room)) : 0;
    if (credited <= 0) {
        if (autoPlay) {
            endAutoPlay();
        }
        if (_gameStatus != GS_WIN) {
            awaitWinChoice();
        }
        return;
    }
    setGameStatus(GS_BUSY);
    block(key("TakeWin"), true);
    // The display counts the win in itself; the shell must not show the full credits meanwhile.
    holder.showCredits = [] {};
    const int rest = game.paid() - credited;
    game.isTaken = rest == 0;
    const std::int64_t units = static_cast<std::int64_t>(credited) * terminal.denomination;
    terminal.setMaxWin(terminal.maxWin() - static_cast<double>(units));
    terminal.setCredits(static_cast<std::int32_t>(terminal.credits() + units));
    if (rest > 0) {
        game.setPaid(rest);
    }
    takeSlow = true;
    setMessageFrame(MF_TEXT);
    setMessageText("");
    stopAllSounds();
    loopSound("SoundTakeSlow");
    takeWinCollected = 0;
    takeWinPaid = credited;
    holder.intervalsHolder().addInterval(key("TakeWin"), _config.takeInterval,
                                         guarded([this] { takeWinAnimation(); }));
}

void SlotGame::takeWinAnimation() {
    const Terminal& terminal = holder.terminal();
    if (takeWinCollected != takeWinPaid) {
        const int remainder = takeWinPaid - takeWinCollected;
        const int step = std::min(remainder, (remainder + _config.takeVolume - 1) / _config.takeVolume);
        setText(creditsTxt,
                std::to_string(terminal.credits() / terminal.denomination - takeWinPaid + takeWinCollected));
        setText(winTxt, "WIN " + std::to_string(remainder));
        takeWinCollected += step;
        if (takeSlow && takeWinCollected >= 0.9 * takeWinPaid) {
            stopAllSounds();
            loopSound("SoundTakeFast");
            takeSlow = false;
        }
        return;
    }
    stopAllSounds();
    // The win is on the meter by now, so the idle frame is never the one without credits.
    setMessageFrame(idleMessageFrame());
    holder.intervalsHolder().removeInterval(key("TakeWin"));
    setText(winTxt, "WINNER PAID " + std::to_string(takeWinPaid));
    holder.showCredits = guarded([this] { showCredits(); });
    holder.showCredits();
    block(key("TakeWin"), false);
    if (!game.isTaken) {
        // What did not fit below the meter's top waits to be taken or doubled up.
        awaitWinChoice();
        return;
    }
    continueOrIdle();
}

void SlotGame::continueOrIdle() {
    if (autoPlay && isAffordable(stake())) {
        startScrolling();
        return;
    }
    if (autoPlay) {
        endAutoPlay();
    }
    setGameStatus(GS_IDLE);
}
