// The record's starting values.
#include "games/feature_bonus/TessaphinProperties.h"

#include "games/feature_bonus/TessaphinRules.h"

// Starts the record on a field that loses on all lines, with no expanding symbol counted.
TessaphinProperties::TessaphinProperties(std::function<void()> onSave)
    : GameProperties(std::move(onSave), 1,
                     TessaphinRules::instance().getRandomNullSlots(TessaphinRules::NO_BONUS)) {}
