// Ambrethil's configuration, its free-games messages and its pay table.
#include "games/nine_line/AmbrethilGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

SlotGame::Config AmbrethilGame::ambrethilConfig() {
    Config c = MariviqueGame::commonSoundsConfig();
    c.title = "Ambrethil";
    c.shortForm = "AMBR";
    c.infoPagesClass = {"AmbrethilPayTable", "AmbrethilInfo"};
    c.seriesWinPrefix = "";
    // A retrigger has its own sound and a shorter wait than the first award.
    c.retriggerSound = "SoundAMBRBonusAdd";
    c.waitShowRetriggerTimeout = waitShowAddBonusTimeout;
    // Plain pays only: the scatter row in total bets, every other row, the wild's included, per line.
    c.doubledPays = false;
    c.waitShowBonusTimeout = 6100;
    c.waitHideBonusTimeout = 3500;
    return c;
}

AmbrethilGame::AmbrethilGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, AmbrethilRules::instance(), record, ambrethilConfig()) {}
