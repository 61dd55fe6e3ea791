// The record's starting values.
#include "games/classic/OrbiscaProperties.h"

#include "games/classic/OrbiscaRules.h"

// Sets no line count here, so the base record's own default stands.
OrbiscaProperties::OrbiscaProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, OrbiscaRules::getRandomNullSlots()) {}
