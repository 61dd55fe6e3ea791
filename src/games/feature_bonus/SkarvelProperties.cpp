// The record's starting values.
#include "games/feature_bonus/SkarvelProperties.h"

#include "games/feature_bonus/SkarvelRules.h"

// Passes on the save callback and a field from drawNullSlots, so a new record starts without a
// win.
SkarvelProperties::SkarvelProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1, SkarvelRules::instance().drawNullSlots()) {}
