// The record of Felgarde: the template's fields, starting on a losing field of Felgarde's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class FelgardeProperties : public GameProperties {
public:
    explicit FelgardeProperties(std::function<void()> onSave);
};
