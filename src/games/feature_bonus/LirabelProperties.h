// The record of Lirabel: the template's fields plus the hearts of the last spin.
#pragma once

#include "games/feature_bonus/LirabelRules.h"
#include "games/template/GameProperties.h"

#include <functional>

class LirabelProperties : public GameProperties {
public:
    explicit LirabelProperties(std::function<void()> onSave);

    // Per reel the row of its heart wild in the last spin; none outside free spins and on losing fields.
    LirabelRules::Hearts hearts = LirabelRules::NO_HEARTS;
};
