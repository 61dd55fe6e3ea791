// The record of Wenderloo: the template's fields, starting on a losing field of Wenderloo's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class WenderlooProperties : public GameProperties {
public:
    explicit WenderlooProperties(std::function<void()> onSave);
};
