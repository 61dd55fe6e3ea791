// The one design of game ids 3 and 69: the common combination sounds, bonus music looping through the free
// spins and a clip that follows the series' win, under a game's own title, short form and pages.
#pragma once

#include "games/template/SlotGame.h"

#include <string>

SlotGame::Config bonusMusicConfig(const std::string& title, const std::string& shortForm, std::string music);
