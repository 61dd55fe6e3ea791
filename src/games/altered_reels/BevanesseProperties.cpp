// The record's starting values.
#include "games/altered_reels/BevanesseProperties.h"

#include "games/altered_reels/BevanesseRules.h"

// Hands the template the save handler, record value 2 and a randomly drawn field.
BevanesseProperties::BevanesseProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 2, BevanesseRules::getRandomNullSlots()) {}
