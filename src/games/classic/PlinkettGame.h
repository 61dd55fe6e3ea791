// The screen of game id 67: the three-reel classic template under Plinkett's title and tables.
#pragma once

#include "games/classic/PlinkettRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class PlinkettGame final : public SlotGame, public RulesFacade<PlinkettRules> {
public:
    static Config plinkettConfig();

    PlinkettGame(GameClient& shell, GameProperties& record);
};
