// Where Vesmira's screen finds its record.
#include "games/altered_reels/VesmiraGame.h"

#include "games/altered_reels/VesmiraProperties.h"
#include "terminal/Terminal.h"

GameProperties& VesmiraNames::record(Terminal& terminal) {
    return *terminal.vesmiraProperties;
}
