// The record's starting values.
#include "games/altered_reels/KesterlyProperties.h"

#include "games/altered_reels/KesterlyRules.h"

// Passes the save callback to the base record and fills its field from a draw by KesterlyRules.
KesterlyProperties::KesterlyProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, KesterlyRules::getRandomNullSlots()) {}
