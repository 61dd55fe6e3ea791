// The record's starting values.
#include "games/odd_reel/RavendorProperties.h"

#include "games/odd_reel/RavendorRules.h"

// Takes its starting field from Ravendor's shared rules object, built on first use.
RavendorProperties::RavendorProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, RavendorRules::getRandomNullSlots()) {}
