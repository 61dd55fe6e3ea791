// The record's starting values.
#include "games/classic/CrimblyProperties.h"

#include "games/classic/CrimblyRules.h"
#include "games/classic/ThreeReelClassic.h"

// Draws the starting field from CrimblyRules, then sets the line count once the base record is
// constructed.
CrimblyProperties::CrimblyProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, CrimblyRules::getRandomNullSlots()) {
    lines = three_reel::LINES;
}
