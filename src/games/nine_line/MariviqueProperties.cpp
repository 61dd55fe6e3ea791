// The record's starting values.
#include "games/nine_line/MariviqueProperties.h"

#include "games/nine_line/MariviqueRules.h"

// Asks MariviqueRules for a random starting field and passes it to the base record.
MariviqueProperties::MariviqueProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, MariviqueRules::getRandomNullSlots()) {}
