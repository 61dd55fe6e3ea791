// The screen of game id 2: the staged-reveal design under the title "Bevanesse", on its own rules, record,
// assets and sounds.
#pragma once

#include "games/altered_reels/BevanesseRules.h"
#include "games/altered_reels/StagedRevealGame.h"

struct BevanesseNames {
    using Rules = BevanesseRules;
    static constexpr const char* title = "Bevanesse";
    static constexpr const char* shortForm = "BVN";
};

using BevanesseGame = StagedRevealGame<BevanesseNames>;
