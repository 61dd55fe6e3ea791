// The record's starting values.
#include "games/nine_line/FelgardeProperties.h"

#include "games/nine_line/FelgardeRules.h"

// Draws a random starting field from FelgardeRules and hands it to the base record.
FelgardeProperties::FelgardeProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 5, FelgardeRules::getRandomNullSlots()) {}
