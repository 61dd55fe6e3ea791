// The record of Bevanesse: the template's fields, starting on a losing field of Bevanesse's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class BevanesseProperties : public GameProperties {
public:
    explicit BevanesseProperties(std::function<void()> onSave);
};
