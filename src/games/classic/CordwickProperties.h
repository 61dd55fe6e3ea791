// The record of game id 68: the template's fields without free games, five lines always played,
// starting on a losing field of Cordwick's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class CordwickProperties : public GameProperties {
public:
    explicit CordwickProperties(std::function<void()> onSave);
};
