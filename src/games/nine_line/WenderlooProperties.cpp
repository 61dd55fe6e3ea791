// The record's starting values.
#include "games/nine_line/WenderlooProperties.h"

#include "games/nine_line/WenderlooRules.h"

// Asks WenderlooRules for a random starting field and passes it to the base record.
WenderlooProperties::WenderlooProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, WenderlooRules::getRandomNullSlots()) {}
