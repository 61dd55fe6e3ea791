// The template's autoplay: the request, the first spin after a second, and the stop.
#include "games/template/SlotGame.h"

#include "shell/GameClient.h"
#include "shell/InputInterface.h"

void SlotGame::startAutoPlay() {}

void SlotGame::beginAutoPlay() {}

void SlotGame::endAutoPlay() {
    holder.inputInterface().stopCtrlBlocking = false;
    autoPlay = false;
    if (autoMc) {
        autoMc->visible = false;
    }
    setGameStatus(_gameStatus);
}
