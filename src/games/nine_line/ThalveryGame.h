// The screen of game id 69: the bonus-music design under the title "Thalvery", on its own rules, record and
// sounds.
#pragma once

#include "games/nine_line/BonusMusicGame.h"
#include "games/nine_line/ThalveryRules.h"
#include "games/template/RulesFacade.h"

class GameClient;

class ThalveryGame final : public BonusMusicGame, public RulesFacade<ThalveryRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundTHVBonusGame";

    static Config thalveryConfig();

    ThalveryGame(GameClient& shell, GameProperties& record);
};
