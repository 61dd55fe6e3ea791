// The screen of game id 4: the template with the common combination sounds, a retrigger sound and wait of
// its own, a clip that follows the series' win and a pay table without doubled pays.
#pragma once

#include "games/nine_line/AmbrethilRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

#include <cstdint>
#include <string>

class GameClient;

class AmbrethilGame final : public SlotGame, public RulesFacade<AmbrethilRules> {
public:
    // How long a retrigger message stands before its prompt; the first award waits waitShowBonusTimeout.
    static constexpr int waitShowAddBonusTimeout = 2000;

    static Config ambrethilConfig();

    AmbrethilGame(GameClient& shell, GameProperties& record);
};
