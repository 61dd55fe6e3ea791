// The record's starting values.
#include "games/feature_bonus/LirabelProperties.h"

// Only the base needs arguments; hearts starts as NO_HEARTS by its initialiser.
LirabelProperties::LirabelProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 2, LirabelRules::instance().drawNullSlots()) {}
