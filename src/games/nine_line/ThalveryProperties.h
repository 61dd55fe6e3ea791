// The record of Thalvery: the template's fields, starting on a losing field of Thalvery's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class ThalveryProperties : public GameProperties {
public:
    explicit ThalveryProperties(std::function<void()> onSave);
};
