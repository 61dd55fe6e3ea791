// Where Bevanesse's screen finds its record.
#include "games/altered_reels/BevanesseGame.h"

#include "games/altered_reels/BevanesseProperties.h"
#include "terminal/Terminal.h"

GameProperties& BevanesseNames::record(Terminal& terminal) {
    return *terminal.bevanesseProperties;
}
