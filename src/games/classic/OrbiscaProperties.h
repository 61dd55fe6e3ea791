// The record of Orbisca: the template's fields without free games, starting on nine lines and a losing
// field of Orbisca's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class OrbiscaProperties : public GameProperties {
public:
    explicit OrbiscaProperties(std::function<void()> onSave);
};
