// The record of Marivique: the template's fields, starting on a losing field of Marivique's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class MariviqueProperties : public GameProperties {
public:
    explicit MariviqueProperties(std::function<void()> onSave);
};
