// The configuration and the sound and series-win steps that game ids 3 and 69 share.
#include "games/nine_line/BonusMusicGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/template/GameProperties.h"
#include "shell/SoundManager.h"

#include <utility>

SlotGame::Config BonusMusicGame::bonusMusicConfig(const std::string& title, const std::string& shortForm) {
    Config c = MariviqueGame::commonSoundsConfig();
    c.title = title;
    c.shortForm = shortForm;
    c.infoPagesClass = {title + "PayTable", title + "Info"};
    c.waitShowBonusTimeout = 5700;
    c.waitHideBonusTimeout = 3800;
    return c;
}

BonusMusicGame::BonusMusicGame(GameClient& shell, const SlotRules& rules, GameProperties& record,
                               Config config, std::string bonusMusic)
    : SlotGame(shell, rules, record, std::move(config)), _bonusMusic(std::move(bonusMusic)) {}

void BonusMusicGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    _seriesWin.attach(*this, "");
    _seriesWin.setVisible(freeSpinPending());
}

void BonusMusicGame::startReelSounds() {
    if (game.freeGames > 0) {
        SoundManager::removeSimpleSounds();
        return;
    }
    SlotGame::startReelSounds();
}

void BonusMusicGame::endReelSounds() {
    if (game.freeGame > 0) {
        return;
    }
    SlotGame::endReelSounds();
}

void BonusMusicGame::showWinnerPaid() {
    SlotGame::showWinnerPaid();
    _seriesWin.showWin(game.paid() + winnerPaid - totalWin);
}

void BonusMusicGame::showBonusWin() {
    SlotGame::showBonusWin();
    _seriesWin.setVisible(true);
}

void BonusMusicGame::startBonus() {
    loopSound(_bonusMusic);
    SlotGame::startBonus();
}

void BonusMusicGame::endBonus() {
    SlotGame::endBonus();
    _seriesWin.setVisible(false);
}
