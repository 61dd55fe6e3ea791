// Thalvery's configuration and its sound and series-win steps.
#include "games/nine_line/ThalveryGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/nine_line/ThalveryProperties.h"
#include "shell/GameClient.h"
#include "shell/SoundManager.h"
#include "terminal/Terminal.h"

SlotGame::Config ThalveryGame::thalveryConfig() {
    Config c = MariviqueGame::commonSoundsConfig();
    c.title = "Thalvery";
    c.shortForm = "THV";
    c.infoPagesClass = {"ThalveryPayTable", "ThalveryInfo"};
    c.waitShowBonusTimeout = 5700;
    c.waitHideBonusTimeout = 3800;
    return c;
}

ThalveryGame::ThalveryGame(GameClient& holder)
    : SlotGame(holder, ThalveryRules::instance(), *holder.terminal().thalveryProperties, thalveryConfig()) {
    construct();
}

void ThalveryGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    _seriesWin.attach(*this, "");
    _seriesWin.setVisible(freeSpinPending());
}

void ThalveryGame::startReelSounds() {
    if (game.freeGames > 0) {
        SoundManager::removeSimpleSounds();
        return;
    }
    SlotGame::startReelSounds();
}

void ThalveryGame::endReelSounds() {
    if (game.freeGame > 0) {
        return;
    }
    SlotGame::endReelSounds();
}

void ThalveryGame::showWinnerPaid() {
    SlotGame::showWinnerPaid();
    _seriesWin.showWin(game.paid() + winnerPaid - totalWin);
}

void ThalveryGame::showBonusWin() {
    SlotGame::showBonusWin();
    _seriesWin.setVisible(true);
}

void ThalveryGame::startBonus() {
    loopSound(BONUS_MUSIC);
    SlotGame::startBonus();
}

void ThalveryGame::endBonus() {
    SlotGame::endBonus();
    _seriesWin.setVisible(false);
}
