// The screen of game id 7: the three-reel classic template under Fembril's title and tables.
#pragma once

#include "games/classic/FembrilRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class FembrilGame final : public SlotGame, public RulesFacade<FembrilRules> {
public:
    static Config fembrilConfig();

    FembrilGame(GameClient& shell, GameProperties& record);
};
