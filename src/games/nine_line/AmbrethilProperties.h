// The record of Ambrethil: the template's fields, starting on a losing field of Ambrethil's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class AmbrethilProperties : public GameProperties {
public:
    explicit AmbrethilProperties(std::function<void()> onSave);
};
