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
    setGameStatus(GS_BUSY);
    block(key("TakeWin"), true);
    // The display counts the win in itself; the shell must not show the full credits meanwhile.
    holder.showCredits = [] {};
    game.isTaken = true;
    Terminal& terminal = holder.terminal();
    const std::int64_t units = static_cast<std::int64_t>(game.paid()) * terminal.denomination;
    terminal.setMaxWin(terminal.maxWin() - static_cast<double>(units));
    // The credit meter is 32 bits wide; a win that would carry it past its top leaves it at the top.
    const std::int64_t credited = std::min<std::int64_t>(
        static_cast<std::int64_t>(terminal.credits()) + units, std::numeric_limits<std::int32_t>::max());
    terminal.setCredits(static_cast<std::int32_t>(credited));
    takeSlow = true;
    setMessageFrame(MF_TEXT);
    setMessageText("");
    stopAllSounds();
    loopSound("SoundTakeSlow");
    takeWinCollected = 0;
    takeWinPaid = game.paid();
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
