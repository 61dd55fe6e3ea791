// The screen of game id 10: the template without free games on five fixed lines (no line codes), no
// scatter landing sounds, and the cells of a five-of-a-kind line playing their own animation.
#pragma once

#include "games/classic/BrayloftRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

#include <string>

class GameClient;
class GameProperties;

class BrayloftGame final : public SlotGame, public RulesFacade<BrayloftRules> {
public:
    // The reference game's reels and common sounds under Brayloft's names; Orbisca starts from it.
    static Config brayloftConfig();

    BrayloftGame(GameClient& shell, GameProperties& record);

protected:
    std::string cellAnimationLabel(const WinAction& action) const override;
};
