// The screen of game id 3: the bonus-music design under the title "Wenderloo", on its own rules, record and
// sounds.
#pragma once

#include "games/nine_line/WenderlooRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class WenderlooGame final : public SlotGame, public RulesFacade<WenderlooRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundWDLBonusGame";

    static Config wenderlooConfig();

    WenderlooGame(GameClient& shell, GameProperties& record);
};
