// The screen of game id 11: the template without free games on one to nine lines, no scatter landing
// sounds, and each line action's mark showing the cells of its own run.
#pragma once

#include "games/classic/OrbiscaRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class OrbiscaGame final : public SlotGame, public RulesFacade<OrbiscaRules> {
public:
    static Config orbiscaConfig();

    OrbiscaGame(GameClient& shell, GameProperties& record);

protected:
    int lineMarkFrame(const WinAction& action) const override;
};
