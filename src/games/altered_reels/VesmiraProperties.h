// The record of Vesmira: the template's fields, starting on a losing field of Vesmira's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class VesmiraProperties : public GameProperties {
public:
    explicit VesmiraProperties(std::function<void()> onSave);
};
