// The screen of game id 5: the template with added reeling after a second scatter, one scatter landing sound,
// the common combination sounds and bonus music looping through the free spins.
#pragma once

#include "games/nine_line/FelgardeRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;

class FelgardeGame final : public SlotGame, public RulesFacade<FelgardeRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundFLGBonus";

    static Config felgardeConfig();

    FelgardeGame(GameClient& shell, GameProperties& record);
};
