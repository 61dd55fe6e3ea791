// The record of Tessaphin: the template's fields plus the series' expanding symbol.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class TessaphinProperties : public GameProperties {
public:
    explicit TessaphinProperties(std::function<void()> onSave);

    // The expanding symbol of the running series, 0 to 8; -1 while no series runs.
    int bonusSymbol = -1;
};
