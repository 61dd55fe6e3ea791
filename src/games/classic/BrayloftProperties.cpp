// The record's starting values.
#include "games/classic/BrayloftProperties.h"

#include "games/classic/BrayloftRules.h"

// Draws the starting field from BrayloftRules, then pins the line count to LINES.
BrayloftProperties::BrayloftProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, BrayloftRules::getRandomNullSlots()) {
    lines.pin(LINES);
}
