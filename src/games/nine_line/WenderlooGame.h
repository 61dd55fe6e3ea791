// The screen of game id 3: the bonus-music design under the title "Wenderloo", on its own rules, record and
// sounds.
#pragma once

#include "games/nine_line/BonusMusicGame.h"
#include "games/nine_line/WenderlooRules.h"
#include "games/template/RulesFacade.h"

class GameClient;

class WenderlooGame final : public BonusMusicGame, public RulesFacade<WenderlooRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundWDLBonusGame";

    static Config wenderlooConfig();

    WenderlooGame(GameClient& shell, GameProperties& record);
};
