// Laying the covers, planning the cues and the steps of the reveal.
#include "games/altered_reels/StagedReveal.h"

#include "shell/AssetRegistry.h"
#include "shell/IntervalsHolder.h"
#include "shell/SoundManager.h"

#include <utility>

namespace {

// Drives the reveal of a free spin through a chain of timers over the cells laid out by layCovers.
// start plans the cues from the field and sets a repeating interval; each tick of endBonusSpin
// takes one step, plays that cell's cover and schedules its cue and removal. The removal at the
// last step schedules the end callback. The shared state is the step index, the planned cues and
// the cover pointers, so covers belong in place before start.
constexpr int ROWS = SlotRules::ROWS;
constexpr int LAST_STEP = StagedReveal::CELLS - 1;

} // namespace

StagedReveal::StagedReveal(IntervalsHolder& timers, Settings settings)
    : _timers(timers), _settings(std::move(settings)) {}

// The closure holds only a weak pointer to _alive, which expires with this object, so a timer that
// outlives the reveal does nothing instead of using a dangling `this`.
std::function<void()> StagedReveal::guarded(std::function<void()> step) const {
    return [alive = std::weak_ptr<bool>(_alive), step = std::move(step)] {
        if (!alive.expired()) {
            step();
        }
    };
}

bool StagedReveal::isCued(int step, int earlier) {
    if (step <= 9) {
        return true;
    }
    // Steps 10 to 12 uncover cells 10, 12 and 11, all on reels 3 and 4. With one scatter per reel
    // at most two more can come, so one must already be met.
    if (step <= 12) {
        return earlier >= 1;
    }
    return earlier >= 2;
}

std::array<std::string, StagedReveal::CELLS>
StagedReveal::planSounds(const SlotRules::Field& field, int scatter, const std::string& scatterSound) {
    std::array<std::string, CELLS> sounds{};
    int met = 0;
    for (int step = 0; step < CELLS; ++step) {
        const auto cell = static_cast<std::size_t>(bonusSpinOrder[static_cast<std::size_t>(step)]);
        // A field shorter than the order leaves its absent cells without a cue instead of being
        // read past its end.
        if (cell >= field.size() || field[cell] != scatter) {
            continue;
        }
        // The count is taken before this scatter is added, and it includes silent ones: a first
        // scatter at step 10 gets no cue, and a second at step 11 is then cued as number 2.
        if (isCued(step, met)) {
            sounds[static_cast<std::size_t>(step)] = scatterSound + std::to_string(met + 1);
        }
        ++met;
    }
    return sounds;
}

// Cell 5 (reel 1, row 2) and cell 7 (reel 2, row 1) both sum to 3, giving frame 1; cell 4 sums to
// 2, giving frame 5.
int StagedReveal::lightsFrame(int cell) {
    return ((cell / ROWS + cell % ROWS) % 3) * 2 + 1;
}

std::int64_t StagedReveal::hideDelay(int step) {
    // The last step of each anti-diagonal but the single-cell last one stays a little longer.
    const bool lastOfDiagonal = step == 0 || step == 2 || step == 5 || step == 8 || step == 11 || step == 13;
    // Step 5 waits 650 ms and step 6 waits 450 ms from a tick 250 ms later, so their covers go 50
    // ms apart and still in order.
    return bonusSpinMaskHideInterval + (lastOfDiagonal ? bonusSpinDeltaInterval : 0);
}

void StagedReveal::layCovers(vx::DisplayObject& layer) {
    const std::string coverClass = _settings.title + "SlotMask";
    for (int cell = 0; cell < CELLS; ++cell) {
        vx::ClipPtr cover = AssetRegistry::createClip(coverClass);
        cover->x = (cell / ROWS) * _settings.cellWidth;
        cover->y = (cell % ROWS) * _settings.cellHeight;
        cover->gotoAndStop("1");
        if (auto lights = cover->childAs<vx::MovieClip>("lights_mc")) {
            lights->gotoAndPlay(lightsFrame(cell));
        }
        layer.addChild(cover);
        _bonusSlotsMasksMc[static_cast<std::size_t>(cell)] = std::move(cover);
    }
}

void StagedReveal::start(const SlotRules::Field& field, std::function<void()> onEnd) {
    _onEnd = std::move(onEnd);
    _bonusSpinIndex = 0;
    _bonusSpinSounds = planSounds(field, _settings.scatter, _settings.scatterSound);
    _timers.addInterval(key("EndBonusSpin"), bonusSpinEndInterval, guarded([this] { endBonusSpin(); }));
}

void StagedReveal::endBonusSpin() {
    // Every timer made here carries its own step and cell, so none depends on the index moving on.
    const int step = _bonusSpinIndex;
    // A tick past the last step would index beyond the arrays of cues and covers.
    if (step > LAST_STEP) {
        return;
    }
    const std::string suffix = std::to_string(step);
    const std::string& sound = _bonusSpinSounds[static_cast<std::size_t>(step)];
    if (!sound.empty()) {
        const std::string name = key("PlayBonusSpinSoundsAtIndex") + suffix;
        _timers.addTimeout(name, bonusSpinSoundInterval, guarded([this, name, sound] {
                               _timers.removeTimeout(name);
                               SoundManager::initSimpleSound(AssetRegistry::sound("Sound" + sound));
                           }));
    }
    ++_bonusSpinIndex;
    const int cell = bonusSpinOrder[static_cast<std::size_t>(step)];
    if (const vx::ClipPtr& cover = _bonusSlotsMasksMc[static_cast<std::size_t>(cell)]) {
        cover->gotoAndPlay("f1");
    }
    // The delay is longer than the tick interval, so several removals are pending at once; the
    // step in the key keeps them apart.
    _timers.addTimeout(key("PlayBonusHideSlotMask") + suffix, hideDelay(step),
                       guarded([this, step, cell] { hideSlotMask(step, cell); }));
    if (step == LAST_STEP) {
        _timers.removeInterval(key("EndBonusSpin"));
    }
}

void StagedReveal::hideSlotMask(int step, int cell) {
    _timers.removeTimeout(key("PlayBonusHideSlotMask") + std::to_string(step));
    vx::ClipPtr& cover = _bonusSlotsMasksMc[static_cast<std::size_t>(cell)];
    if (cover) {
        cover->removeFromParent();
        cover.reset();
    }
    // Step 14 is also the last to be removed: its cover goes 700 ms after step 13's tick, step
    // 13's own after 650 ms.
    if (step == LAST_STEP) {
        const std::string name = key("StopScrolling");
        _timers.addTimeout(name, bonusSpinEndInterval, guarded([this, name] {
                               _timers.removeTimeout(name);
                               if (_onEnd) {
                                   _onEnd();
                               }
                           }));
    }
}
