// The record of game id 7: the template's fields without free games, five lines always played,
// starting on a losing field of Fembril's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class FembrilProperties : public GameProperties {
public:
    explicit FembrilProperties(std::function<void()> onSave);
};
