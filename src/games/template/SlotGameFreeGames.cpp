// The template's free-games steps: the award message and its prompt, the start of each free spin, the end
// message and the series' win handed over as a waiting win.
#include "games/template/SlotGame.h"

#include "games/template/GameProperties.h"
#include "platform/TextField.h"

#include <string>

// Until the series' messages exist, an award goes straight to its prompt and the end straight to its win.
void SlotGame::showBonusWin() {
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = true;
    }
    setMessageFrame(7);
    waitBonus();
}

void SlotGame::waitBonus() {
    tmpAutoPlay = autoPlay;
    autoPlay = false;
    setGameStatus(GS_FREE_GAMES);
}

void SlotGame::startBonus() {
    autoPlay = tmpAutoPlay;
    setGameStatus(GS_BUSY);
    if (mainBonusMessageMc) {
        mainBonusMessageMc->visible = false;
    }
    startScrolling();
}

void SlotGame::endBonus() {
    game.freeGame = 0;
    game.freeGames = 0;
    setGameStatus(GS_BUSY);
    if (redBonusMessageMc) {
        redBonusMessageMc->visible = false;
    }
    hideBonus();
}

void SlotGame::hideBonus() {
    setMessageFrame(4);
    if (messageMc) {
        setText(messageMc->childAs<vx::TextField>("multi_txt"), std::to_string(MAX_GAMBLES));
    }
    if (autoPlay) {
        takeWin();
        return;
    }
    stopAllSounds();
    loopSound("SoundWait");
    setGameStatus(GS_WIN);
}
