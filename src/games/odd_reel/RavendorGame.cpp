// Ravendor's configuration, its background and its landing sounds.
#include "games/odd_reel/RavendorGame.h"

#include "games/odd_reel/OddReelBonus.h"
#include "platform/MovieClip.h"

// Configures the shared odd-reel screen and wraps three template steps so that the background
// follows the series: showBonusWin puts up the free-games frame, while initBonusMessages and
// hideBonus put the paid one back. Each of these overrides has to go on calling the SlotGame
// version, since it adds only the background change.
SlotGame::Config RavendorGame::ravendorConfig() {
    Config c = OddReelBonus::config(
        "Ravendor", "RVD",
        {{"f1", "f2", "f3", "f4"}, {}, {"f5", "f6", "f7", "f8"}, {}, {"f9", "f10", "f11", "f12"}});
    c.waitShowBonusTimeout = 4700;
    c.waitHideBonusTimeout = 9100;
    return c;
}

RavendorGame::RavendorGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, RavendorRules::instance(), record, ravendorConfig()) {}

void RavendorGame::showBackground(int frame) {
    // When the lookup yields no clip, the call does nothing and the game runs on without a
    // background change.
    if (auto background = childAs<vx::MovieClip>("background_mc")) {
        background->gotoAndStop(frame);
    }
}

void RavendorGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    showBackground(BACKGROUND_PAID);
}

std::string RavendorGame::scatterLandingSound(int scatterNumber) const {
    return scatterNumber < SCATTERS_FOR_BONUS ? "RVDBonusSlot" : "RVDBonusSlotLast";
}

void RavendorGame::showBonusWin() {
    showBackground(BACKGROUND_FREE_GAMES);
    SlotGame::showBonusWin();
}

void RavendorGame::hideBonus() {
    showBackground(BACKGROUND_PAID);
    SlotGame::hideBonus();
}
