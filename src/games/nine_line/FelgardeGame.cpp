// Felgarde's configuration and its sound steps.
#include "games/nine_line/FelgardeGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

// Copies the reference game's common-sounds configuration and overrides only what differs, so a
// change to that base reaches this game too. The constructor hands the result to SlotGame with the
// shared rules instance and the caller's record.
SlotGame::Config FelgardeGame::felgardeConfig() {
    Config c = MariviqueGame::commonSoundsConfig();
    c.title = "Felgarde";
    c.shortForm = "FLG";
    c.stopScrollingAdd = 7;
    c.addScrollSound = "FLGAddReeling";
    c.infoPagesClass = {"FelgardePayTable", "FelgardeInfo"};
    c.bonusMusic = BONUS_MUSIC;
    c.freeSpinsKeepMusic = true;
    c.scatterLandingSound = "FLGBonusSlot";
    c.waitShowBonusTimeout = 6900;
    c.waitHideBonusTimeout = 3500;
    return c;
}

FelgardeGame::FelgardeGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, FelgardeRules::instance(), record, felgardeConfig()) {}
