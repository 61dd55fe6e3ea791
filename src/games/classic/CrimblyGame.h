// The screen of game id 6: the three-reel classic template under Crimbly's title and tables.
#pragma once

#include "games/classic/CrimblyRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

#include <vector>

class GameClient;
class GameProperties;

class CrimblyGame final : public SlotGame, public RulesFacade<CrimblyRules> {
public:
    static Config crimblyConfig();
    // Per symbol the presentation sound of a line of it, the same in the whole family.
    static std::vector<int> familyCombsTimeoutIndexes();

    CrimblyGame(GameClient& shell, GameProperties& record);
};
