// The record of game id 6: the template's fields without free games, five lines always played,
// starting on a losing field of Crimbly's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class CrimblyProperties : public GameProperties {
public:
    explicit CrimblyProperties(std::function<void()> onSave);
};
