// The record's starting values; its id is Bevanesse's, as the field is read nowhere.
#include "games/altered_reels/VesmiraProperties.h"

#include "games/altered_reels/VesmiraRules.h"

VesmiraProperties::VesmiraProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 2, VesmiraRules::getRandomNullSlots()) {}
