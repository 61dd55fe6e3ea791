// The record of Quortela: the template's fields, starting on a losing field of Quortela's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class QuortelaProperties : public GameProperties {
public:
    explicit QuortelaProperties(std::function<void()> onSave);
};
