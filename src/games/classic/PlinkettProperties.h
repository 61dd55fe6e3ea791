// The record of game id 67: the template's fields without free games, five lines always played,
// starting on a losing field of Plinkett's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class PlinkettProperties : public GameProperties {
public:
    explicit PlinkettProperties(std::function<void()> onSave);
};
