// The record's starting values.
#include "games/classic/CordwickProperties.h"

#include "games/classic/CordwickRules.h"
#include "games/classic/ThreeReelClassic.h"

// Draws the starting field from CordwickRules, then sets the line count once the base record is
// constructed.
CordwickProperties::CordwickProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, CordwickRules::getRandomNullSlots()) {
    lines = three_reel::LINES;
}
