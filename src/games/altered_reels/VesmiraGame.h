// The screen of game id 66: the staged-reveal design under the title "Vesmira", on its own rules, record,
// assets and sounds.
#pragma once

#include "games/altered_reels/StagedRevealGame.h"
#include "games/altered_reels/VesmiraRules.h"

struct VesmiraNames {
    using Rules = VesmiraRules;
    static constexpr const char* title = "Vesmira";
    static constexpr const char* shortForm = "VSM";
};

using VesmiraGame = StagedRevealGame<VesmiraNames>;
