// The staged reveal of a free spin: the reels stand still, every cell lies under a cover with a chase-light,
// and the covers are lifted one cell at a time in anti-diagonal order, with a cue for the scatters that can
// still be part of an award. The staged-reveal games hold one each; it owns the covers and the reveal's
// timers, the game owns the symbols underneath and what follows the last step.
#pragma once

#include "games/template/SlotRules.h"
#include "platform/MovieClip.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IntervalsHolder;

class StagedReveal {
public:
    static constexpr int CELLS = 15;
    // The cell uncovered at each step: by ascending anti-diagonal (reel + row), within one by ascending reel.
    static constexpr std::array<int, CELLS> bonusSpinOrder{0, 1, 3, 2, 4, 6, 5, 7, 9, 8, 10, 12, 11, 13, 14};
    // ms between two steps, and from the removal of the last cover to the end of the spin.
    static constexpr std::int64_t bonusSpinEndInterval = 250;
    // ms from a step to its scatter cue.
    static constexpr std::int64_t bonusSpinSoundInterval = 200;
    // ms from a step to the removal of its cover, and what the last step of an anti-diagonal adds.
    static constexpr std::int64_t bonusSpinMaskHideInterval = 450;
    static constexpr std::int64_t bonusSpinDeltaInterval = 200;

    struct Settings {
        std::string title;        // prefix of the timer keys and of the cover clip (title + "SlotMask")
        std::string scatterSound; // the cue's name without "Sound", followed by the scatter's number
        int scatter = -1;
        double cellWidth = 0; // reel pitch
        double cellHeight = 0;
    };

    StagedReveal(IntervalsHolder& timers, Settings settings);
    StagedReveal(const StagedReveal&) = delete;
    StagedReveal& operator=(const StagedReveal&) = delete;

    // Lays one cover over each cell, on top of `layer`'s symbols: stopped at "1", its lights running.
    void layCovers(vx::DisplayObject& layer);
    // Plans the cues of `field`, then lifts a cover every bonusSpinEndInterval; `onEnd` runs
    // bonusSpinEndInterval after the last cover has gone.
    void start(const SlotRules::Field& field, std::function<void()> onEnd);

    // A scatter at `step` after `earlier` scatters is cued while it can still be one of three: always up to
    // step 9, at steps 10 to 12 after one, at steps 13 and 14 after two (reel 4's last two cells).
    static bool isCued(int step, int earlier);
    // Per step the cue's name ("" for none), numbered by the scatter's place among the field's scatters.
    static std::array<std::string, CELLS> planSounds(const SlotRules::Field& field, int scatter,
                                                     const std::string& scatterSound);
    // The frame a cover's lights start from: the same along an anti-diagonal, stepping 1, 3, 5.
    static int lightsFrame(int cell);
    // ms from a step to the removal of its cover.
    static std::int64_t hideDelay(int step);

    int bonusSpinIndex() const { return _bonusSpinIndex; }
    const std::array<std::string, CELLS>& bonusSpinSounds() const { return _bonusSpinSounds; }
    const std::array<vx::ClipPtr, CELLS>& bonusSlotsMasksMc() const { return _bonusSlotsMasksMc; }

private:
    void endBonusSpin();
    void hideSlotMask(int step, int cell);
    std::string key(const std::string& role) const { return _settings.title + role; }
    std::function<void()> guarded(std::function<void()> step) const;

    IntervalsHolder& _timers;
    Settings _settings;
    int _bonusSpinIndex = 0;
    std::array<std::string, CELLS> _bonusSpinSounds{};
    std::array<vx::ClipPtr, CELLS> _bonusSlotsMasksMc{};
    std::function<void()> _onEnd;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
