// The template's autoplay: the request, the first spin a second later, the code-7-only mask while it runs,
// and the stop.
#include "games/template/SlotGame.h"

#include "shell/GameClient.h"
#include "shell/InputInterface.h"
#include "shell/IntervalsHolder.h"

#include <vector>

void SlotGame::startAutoPlay() {
    if (!isAffordable(stake())) {
        return;
    }
    // Every code is off for the second before the first spin, so the request cannot be withdrawn.
    setGameStatus(GS_BUSY);
    if (autoMc) {
        autoMc->visible = true;
    }
    holder.intervalsHolder().addTimeout(key("BeginAutoPlay"), _config.beginAutoPlayTimeout,
                                        guarded([this] { beginAutoPlay(); }));
    playSound("SoundAutoStart");
}

void SlotGame::beginAutoPlay() {
    holder.intervalsHolder().removeTimeout(key("BeginAutoPlay"));
    // The spin's, the presentation's and the take's blocks must not hold back the code that stops autoplay.
    holder.inputInterface().stopCtrlBlocking = true;
    autoPlay = true;
    enableAutoPlayCodes();
    // The credits or the store may have failed the stake during the second of waiting.
    continueOrIdle();
}

void SlotGame::enableAutoPlayCodes() {
    std::vector<int> mask(CTRL_CODES, 0);
    mask[7] = 1;
    holder.inputInterface().setCtrlBtnsEnabled(mask);
}

void SlotGame::endAutoPlay() {
    holder.inputInterface().stopCtrlBlocking = false;
    playSound("SoundAutoStop");
    autoPlay = false;
    if (autoMc) {
        autoMc->visible = false;
    }
    // What is under way goes on as in manual play, under the mask of the status it has reached.
    setGameStatus(_gameStatus);
}
