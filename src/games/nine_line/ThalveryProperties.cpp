// The record's starting values.
#include "games/nine_line/ThalveryProperties.h"

#include "games/nine_line/ThalveryRules.h"

// Draws a random starting field from ThalveryRules and hands it to the base record.
ThalveryProperties::ThalveryProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, ThalveryRules::getRandomNullSlots()) {}
