// The record of Ravendor: the template's fields, starting on a losing field of Ravendor's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class RavendorProperties : public GameProperties {
public:
    explicit RavendorProperties(std::function<void()> onSave);
};
