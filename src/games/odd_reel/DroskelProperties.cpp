// The record's starting values.
#include "games/odd_reel/DroskelProperties.h"

#include "games/odd_reel/DroskelRules.h"

// Starts the record on a losing field drawn from the rules, without frames.
DroskelProperties::DroskelProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, DroskelRules::instance().getRandomNullSlots()) {}
