// The screen of the reference game, game id 1: the template with the reference configuration.
#pragma once

#include "games/nine_line/MariviqueRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;

class MariviqueGame final : public SlotGame, public RulesFacade<MariviqueRules> {
public:
    // Its configuration is the template's referenceConfig().
    MariviqueGame(GameClient& shell, GameProperties& record);
};
