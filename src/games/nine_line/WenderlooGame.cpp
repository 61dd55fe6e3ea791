// Wenderloo's configuration and its sound and series-win steps.
#include "games/nine_line/WenderlooGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/nine_line/WenderlooProperties.h"
#include "shell/GameClient.h"
#include "shell/SoundManager.h"
#include "terminal/Terminal.h"

SlotGame::Config WenderlooGame::wenderlooConfig() {
    Config c = MariviqueGame::commonSoundsConfig();
    c.title = "Wenderloo";
    c.shortForm = "WDL";
    c.infoPagesClass = {"WenderlooPayTable", "WenderlooInfo"};
    c.waitShowBonusTimeout = 5700;
    c.waitHideBonusTimeout = 3800;
    return c;
}

WenderlooGame::WenderlooGame(GameClient& holder)
    : SlotGame(holder, WenderlooRules::instance(), *holder.terminal().wenderlooProperties,
               wenderlooConfig()) {
    construct();
}

void WenderlooGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    _seriesWin.attach(*this, "");
    _seriesWin.setVisible(freeSpinPending());
}

void WenderlooGame::startReelSounds() {
    if (game.freeGames > 0) {
        SoundManager::removeSimpleSounds();
        return;
    }
    SlotGame::startReelSounds();
}

void WenderlooGame::endReelSounds() {
    if (game.freeGame > 0) {
        return;
    }
    SlotGame::endReelSounds();
}

void WenderlooGame::showWinnerPaid() {
    SlotGame::showWinnerPaid();
    _seriesWin.showWin(game.paid() + winnerPaid - totalWin);
}

void WenderlooGame::showBonusWin() {
    SlotGame::showBonusWin();
    _seriesWin.setVisible(true);
}

void WenderlooGame::startBonus() {
    loopSound(BONUS_MUSIC);
    SlotGame::startBonus();
}

void WenderlooGame::endBonus() {
    SlotGame::endBonus();
    _seriesWin.setVisible(false);
}
