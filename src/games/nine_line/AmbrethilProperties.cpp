// The record's starting values.
#include "games/nine_line/AmbrethilProperties.h"

#include "games/nine_line/AmbrethilRules.h"

// Hands the template a freshly drawn losing field as the record's starting field.
AmbrethilProperties::AmbrethilProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, AmbrethilRules::getRandomNullSlots()) {}
