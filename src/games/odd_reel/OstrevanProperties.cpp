// The record's starting values.
#include "games/odd_reel/OstrevanProperties.h"

#include "games/odd_reel/OstrevanRules.h"

// Draws the losing start field through the shared rules object, which the first use builds.
OstrevanProperties::OstrevanProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, OstrevanRules::getRandomNullSlots()) {}
