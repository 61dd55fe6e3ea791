// The record's starting values.
#include "games/classic/PlinkettProperties.h"

#include "games/classic/PlinkettRules.h"
#include "games/classic/ThreeReelClassic.h"

// The line count is assigned after the base constructor has run, so five replaces whatever it set.
PlinkettProperties::PlinkettProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, PlinkettRules::getRandomNullSlots()) {
    lines = three_reel::LINES;
}
