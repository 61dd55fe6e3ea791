// The screen of game id 69: the bonus-music design under the title "Thalvery", on its own rules, record and
// sounds.
#pragma once

#include "games/nine_line/ThalveryRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class ThalveryGame final : public SlotGame, public RulesFacade<ThalveryRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundTHVBonusGame";

    static Config thalveryConfig();

    ThalveryGame(GameClient& shell, GameProperties& record);
};
