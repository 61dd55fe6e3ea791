// The record of Brayloft: the template's fields without free games, on five lines that writes leave as they
// are, starting on a losing field of Brayloft's own rules.
#pragma once

#include "games/template/GameProperties.h"

#include <functional>

class BrayloftProperties : public GameProperties {
public:
    static constexpr int LINES = 5;

    explicit BrayloftProperties(std::function<void()> onSave);
};
