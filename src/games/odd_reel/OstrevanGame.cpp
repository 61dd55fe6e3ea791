// Ostrevan's configuration, its win presentation with the multiplier step, and its free-games messages,
// badge and background.
#include "games/odd_reel/OstrevanGame.h"

#include "games/odd_reel/OddReelBonus.h"
#include "games/odd_reel/OstrevanProperties.h"
#include "games/template/GameProperties.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"

namespace {

// Frames of the background's top and bottom parts.
constexpr int LOOK_BASE = 1;
constexpr int LOOK_FREE_GAMES = 2;

} // namespace

SlotGame::Config OstrevanGame::ostrevanConfig() {
    // Every reel names the looks, though only reels 1, 3 and 5 ever show the bonus symbol.
    const BonusLabels looks{"f0", "f1", "f2", "f3"};
    Config c = OddReelBonus::config("Ostrevan", "OSV", {looks, looks, looks, looks, looks});
    c.waitShowBonusTimeout = 5000;
    c.waitHideBonusTimeout = 5000;
    return c;
}

// The base class and _record refer to the same object. A record of another type makes the
// reference cast throw std::bad_cast.
OstrevanGame::OstrevanGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, OstrevanRules::instance(), record, ostrevanConfig()),
      _record(dynamic_cast<OstrevanProperties&>(record)) {}

// Goes by the count of free spins started, so it turns true with the first free spin, not with its
// award, and stays true until endBonus clears the count.
bool OstrevanGame::freeGamesMode() const {
    return _record.freeGamesTotal > 0;
}

void OstrevanGame::setFreeGamesLook(bool on) {
    if (!_background) {
        return;
    }
    for (const char* part : {"top_mc", "bottom_mc"}) {
        if (auto partMc = _background->childAs<vx::MovieClip>(part)) {
            partMc->gotoAndStop(on ? LOOK_FREE_GAMES : LOOK_BASE);
        }
    }
}

// A clip that is absent or of another type leaves its pointer null, and the methods that use these
// clips test for that first.
void OstrevanGame::initBonusMessages() {
    SlotGame::initBonusMessages();
    _background = std::dynamic_pointer_cast<vx::MovieClip>(find("background_mc"));
    _bonusMulti = std::dynamic_pointer_cast<vx::MovieClip>(find("bonus_multi_mc"));
    _bonusMultiAnimation = std::dynamic_pointer_cast<vx::MovieClip>(find("bonus_multi_animation_mc"));
    setFreeGamesLook(false);
    if (_bonusMulti) {
        _bonusMulti->visible = false;
    }
    if (_bonusMultiAnimation) {
        _bonusMultiAnimation->stop();
        _bonusMultiAnimation->visible = false;
    }
}

void OstrevanGame::startScrolling() {
    // With 10 free games and freeGame at 3 the spin counts as free; with both at 10 it does not.
    // Counting before the base call means that freeGamesMode already holds during the start of the
    // first free spin.
    if (game.freeGames > game.freeGame) {
        ++_record.freeGamesTotal;
    }
    SlotGame::startScrolling();
}

int OstrevanGame::spinMultiplier() const {
    return currentBonusMulti;
}

// Ignores the multiplier passed in, so each action carries its face value. The multiplier is
// applied in bonusAnimationOnEnterFrame, and passing it on here would apply it twice.
std::vector<WinAction> OstrevanGame::getWinActions(int) const {
    return SlotGame::getWinActions(1);
}

int OstrevanGame::showWinAction(int index) {
    const int duration = SlotGame::showWinAction(index);
    const WinAction& action = winActions.at(static_cast<std::size_t>(index));
    // Other actions, and lines at a multiplier of 1, keep the base class's timing and skip the
    // multiplier step.
    if (!action.isLine() || currentBonusMulti <= 1) {
        return duration;
    }
    // The line's face value stands for its sound's time; then the multiplier step takes over the chain.
    bonusMultiWin = action.win;
    // From here the chain runs through showBonusMulti to bonusAnimationOnEnterFrame, which sets
    // the WinAnimation timer that moves on to the next action.
    holder.intervalsHolder().addTimeout(key("MultiWinAnimation"), duration,
                                        guarded([this] { showBonusMulti(); }));
    return -1;
}

void OstrevanGame::showWinnerPaid() {
    if (!freeGamesMode()) {
        SlotGame::showWinnerPaid();
        return;
    }
    // During free games each action shows its own win, always in the plural.
    const WinAction& action = winActions.at(static_cast<std::size_t>(winActionIndex));
    setMessageFrame(1);
    setMessageText(std::to_string(action.win) + " CREDITS WON");
    // Takes the spin's whole win off the amount paid and adds the part counted so far: 500 paid, a
    // spin win of 120 and 40 counted show WIN 420.
    setText(winTxt, "WIN " + std::to_string(game.paid() + winnerPaid - totalWin));
}

void OstrevanGame::showBonusMulti() {
    holder.intervalsHolder().removeTimeout(key("MultiWinAnimation"));
    // Without the clip there is nothing to wait for, and the call goes straight on to book the
    // multiplied win.
    if (!_bonusMultiAnimation) {
        bonusAnimationOnEnterFrame();
        return;
    }
    // Rewinding comes first, because a clip left on its last frame by an earlier line would count
    // as finished. On frame 1 of a longer clip, the direct call below only fills in the text and
    // returns.
    _bonusMultiAnimation->gotoAndStop(1);
    bonusAnimationOnEnterFrame();
    _animationListener =
        _bonusMultiAnimation->onEnterFrame.connect(guarded([this] { bonusAnimationOnEnterFrame(); }));
    _bonusMultiAnimation->visible = true;
    _bonusMultiAnimation->play();
}

void OstrevanGame::bonusAnimationOnEnterFrame() {
    const std::string multiText = "x " + std::to_string(currentBonusMulti);
    if (_bonusMultiAnimation) {
        if (auto multiMc = _bonusMultiAnimation->childAs<vx::MovieClip>("multi_mc")) {
            setText(multiMc->childAs<vx::TextField>("multi_txt"), multiText);
        }
        if (_bonusMultiAnimation->currentFrame() < _bonusMultiAnimation->totalFrames()) {
            return;
        }
        // The listener has to go before the win is booked, or the next frame would add the same
        // win again.
        _bonusMultiAnimation->onEnterFrame.disconnect(_animationListener);
        _bonusMultiAnimation->stop();
        _bonusMultiAnimation->visible = false;
    }
    // Only the part above the face value is added: a win of 50 at x 3 adds 100, while the texts
    // show the full 150.
    winnerPaid += bonusMultiWin * (currentBonusMulti - 1);
    const int multiplied = bonusMultiWin * currentBonusMulti;
    setText(winActionPaidTxt, std::to_string(multiplied));
    setMessageText(std::to_string(multiplied) + " CREDITS WON");
    setText(winTxt, "WIN " + std::to_string(game.paid() + winnerPaid - totalWin));
    playSound("SoundOSVBonusWin");
    holder.intervalsHolder().addTimeout(key("WinAnimation"), MULTI_WIN_PAUSE,
                                        guarded([this] { showWinAnimation(); }));
}

// Each award raises the multiplier by one, so the first after a reset to 1 gives 2. The badge
// reads the record's freeGamesMulti, while the line step uses currentBonusMulti, so the two have
// to move together.
void OstrevanGame::showBonusWin() {
    ++currentBonusMulti;
    setFreeGamesLook(true);
    if (_bonusMulti) {
        _bonusMulti->visible = true;
        setText(_bonusMulti->childAs<vx::TextField>("bonus_multi_txt"),
                "x " + std::to_string(_record.freeGamesMulti));
    }
    SlotGame::showBonusWin();
}

void OstrevanGame::showBonusMessage(int picture) {
    // A further award shows the same picture as the first, with the raised multiplier.
    SlotGame::showBonusMessage(picture == BONUS_MESSAGE_END ? BONUS_MESSAGE_END : BONUS_MESSAGE_AWARD);
    // The closing picture carries no multiplier; endBonus writes its text.
    if (!mainBonusMessageMc || picture == BONUS_MESSAGE_END) {
        return;
    }
    if (auto pictureMc = mainBonusMessageMc->childAs<vx::MovieClip>("message_mc")) {
        setText(pictureMc->childAs<vx::TextField>("multi_txt"),
                "All prizes x " + std::to_string(_record.freeGamesMulti));
    }
}

// Only the counters and the message change here. The free-games background and the badge stay up
// until hideBonus.
void OstrevanGame::endBonus() {
    currentBonusMulti = 1;
    SlotGame::endBonus();
    const int total = _record.freeGamesTotal;
    // The system drops the plural only after totals like 21 or 31, never after 1 or 11.
    const bool singular = total % 10 == 1 && total > 11;
    if (mainBonusMessageMc) {
        if (auto pictureMc = mainBonusMessageMc->childAs<vx::MovieClip>("message_mc")) {
            setText(pictureMc->childAs<vx::TextField>("free_games_txt"),
                    std::to_string(total) + " free game" + (singular ? "" : "s") + " played");
        }
    }
    // Cleared last, after the message has used the total. This also ends freeGamesMode, and the
    // next series counts from 0.
    _record.freeGamesTotal = 0;
}

void OstrevanGame::hideBonus() {
    setFreeGamesLook(false);
    if (_bonusMulti) {
        _bonusMulti->visible = false;
    }
    SlotGame::hideBonus();
}
