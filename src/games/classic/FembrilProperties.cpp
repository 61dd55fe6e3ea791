// The record's starting values.
#include "games/classic/FembrilProperties.h"

#include "games/classic/FembrilRules.h"
#include "games/classic/ThreeReelClassic.h"

// The base constructor runs first, so the line count set in the body replaces the base's own
// default.
FembrilProperties::FembrilProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, FembrilRules::getRandomNullSlots()) {
    lines = three_reel::LINES;
}
