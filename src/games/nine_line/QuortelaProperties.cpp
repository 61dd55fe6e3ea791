// The record's starting values.
#include "games/nine_line/QuortelaProperties.h"

#include "games/nine_line/QuortelaRules.h"

// Takes a random starting field from QuortelaRules and passes it to the base record.
QuortelaProperties::QuortelaProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 5, QuortelaRules::getRandomNullSlots()) {}
