// The record's starting values.
#include "games/feature_bonus/NoxburyProperties.h"

#include "games/feature_bonus/NoxburyRules.h"

// Starts a record as game 17 on a losing paid-spin field drawn by the rules, with no figures or
// chests, and prints a chest in brackets.
NoxburyProperties::NoxburyProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 17, NoxburyRules::instance().getRandomNullSlots()) {}

std::ostream& operator<<(std::ostream& out, const NoxburyProperties::Chest& chest) {
    return out << "[" << chest.collector << ", " << chest.dx << ", " << chest.dy << ", " << chest.multi
               << "]";
}
