// The record of Kesterly: the template's fields, starting on a losing field of Kesterly's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class KesterlyProperties : public GameProperties {
public:
    explicit KesterlyProperties(std::function<void()> onSave);
};
