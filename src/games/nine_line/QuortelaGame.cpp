// Quortela's configuration, its sound steps and its free-games messages.
#include "games/nine_line/QuortelaGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

SlotGame::Config QuortelaGame::quortelaConfig() {
    Config c = MariviqueGame::referenceConfig();
    c.title = "Quortela";
    c.shortForm = "QTL";
    c.stopScrollingAdd = 7;
    c.addScrollSound = "QTLAddReeling";
    c.combsSounds = {"Win0",         "Win1",          "Win2",      "Win3",         "QTLSlot06",
                     "QTLSlot07",    "QTLSlot08",     "QTLSlot09", "QTLSlot11Low", "QTLSlot11High",
                     "QTLSlot12Low", "QTLSlot12High", "Ring0",     "Ring1",        "Ring2"};
    c.combsTimeouts = {579,  743,  1718, 4330, 2200, 4600, 2200, 2300,
                       8500, 2200, 2000, 4100, 1136, 2591, 3569};
    c.combsTimeoutIndexes = {
        {-1, 0, 1, 2, 3},  {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},    {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3}, {-1, -1, 1, 4, 4}, {-1, -1, 1, 5, 5},    {-1, -1, 1, 6, 6}, {-1, 0, 1, 7, 7},
        {-1, 0, 1, 2, 3},  {-1, 0, 8, 9, 9},  {-1, 10, 11, 11, 11},
    };
    c.rings = {{10000, 14}, {1000, 13}, {100, 12}};
    c.infoPagesClass = {"QuortelaPayTable", "QuortelaInfo"};
    c.bonusMusic = BONUS_MUSIC;
    c.freeSpinsKeepMusic = true;
    c.seriesWinPrefix = "WIN ";
    c.scatterLandingSound = "QTLBonusSlot";
    // The award message has no sound of its own.
    c.bonusAwardSound = false;
    c.waitShowBonusTimeout = 2000;
    c.waitHideBonusTimeout = 4100;
    return c;
}

QuortelaGame::QuortelaGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, QuortelaRules::instance(), record, quortelaConfig()) {}

void QuortelaGame::bonusMessageEnterFrameListener() {
    setText(mainBonusMessageMc->childAs<vx::TextField>("win_txt"), _bonusWinText);
    setText(mainBonusMessageMc->childAs<vx::TextField>("free_games_txt"), _bonusFreeGamesText);
    // Once the segment rests, its fields hold the texts until the message plays again, so the stage need
    // not take frames for them meanwhile.
    if (!mainBonusMessageMc->isPlaying()) {
        mainBonusMessageMc->onEnterFrame.disconnect(_bonusMessageListener);
        _bonusMessageListener = 0;
    }
}

void QuortelaGame::showBonusMessage(int picture) {
    if (!mainBonusMessageMc) {
        return;
    }
    mainBonusMessageMc->visible = true;
    const bool end = picture == BONUS_MESSAGE_END;
    mainBonusMessageMc->gotoAndPlay(end ? "f2" : "f1");
    // Only the end segment has the fields; the award segment leaves them behind.
    if (end && _bonusMessageListener == 0) {
        _bonusMessageListener =
            mainBonusMessageMc->onEnterFrame.connect(guarded([this] { bonusMessageEnterFrameListener(); }));
    }
}

void QuortelaGame::endBonus() {
    _bonusWinText = std::to_string(game.paid());
    _bonusFreeGamesText = std::to_string(game.freeGames);
    SlotGame::endBonus();
}
