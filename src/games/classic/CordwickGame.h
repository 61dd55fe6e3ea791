// The screen of game id 68: the three-reel classic template under Cordwick's title and tables.
#pragma once

#include "games/classic/CordwickRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class CordwickGame final : public SlotGame, public RulesFacade<CordwickRules> {
public:
    static Config cordwickConfig();

    CordwickGame(GameClient& shell, GameProperties& record);
};
