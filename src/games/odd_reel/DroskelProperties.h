// The record of Droskel: the template's fields plus the frames carried from one free spin to the next.
#pragma once

#include "games/template/GameProperties.h"

#include <array>
#include <functional>
#include <optional>

class DroskelProperties : public GameProperties {
public:
    // Per reel from reel 1: 0 no frame, row + 1 a woman's frame, −(row + 1) a man's frame.
    using Frames = std::array<int, 5>;

    explicit DroskelProperties(std::function<void()> onSave);

    // None outside a free-games series.
    std::optional<Frames> bonusFrames;
};
