// The record of Skarvel: the template's fields, starting on a losing field of Skarvel's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class SkarvelProperties : public GameProperties {
public:
    explicit SkarvelProperties(std::function<void()> onSave);
};
