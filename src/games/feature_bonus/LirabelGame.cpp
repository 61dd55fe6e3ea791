// Lirabel's configuration, its heart sequence and its award message.
#include "games/feature_bonus/LirabelGame.h"

#include "games/feature_bonus/LirabelProperties.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "shell/Common.h"

#include <string>

namespace {

// Adapts the slot screen to spins whose hearts stand as wilds. When the reels stop, stopScrolling
// starts at the last reel, and showNextHeart and bonusAnimationOnEnterFrame hand control to each
// other until no heart is left; only then does showWin run. currentHeartCol is the cursor they
// share, and bonusGamesWin carries an award from getScrollingGameResult to its message.
constexpr int ROWS = SlotRules::ROWS;

} // namespace

SlotGame::Config LirabelGame::lirabelConfig() {
    Config c = SlotGame::commonSoundsConfig();
    c.title = "Lirabel";
    c.shortForm = "LRB";
    c.combsSounds = {"Win0",  "Win1",     "Win2",     "Win3",     "Ring0",    "Ring1",
                     "Ring2", "LRBSlot5", "LRBSlot6", "LRBSlot7", "LRBSlot8", "LRBSlot9"};
    // Twelve entries, matching combsSounds by position; the indexes below reach 11, so inserting
    // an entry shifts them.
    c.combsTimeouts = {579, 743, 1718, 4330, 1136, 2591, 3569, 2100, 1200, 7700, 5800, 7600};
    c.combsTimeoutIndexes = {{-1, -1, 1, 2, 3},  {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
                             {-1, -1, 1, 2, 3},  {-1, -1, 7, 7, 7}, {-1, -1, 8, 8, 8}, {-1, 0, 1, 9, 9},
                             {-1, 0, 1, 10, 10}, {0, 1, 2, 11, 11}, {-1, 0, 1, 2, 3}};
    c.rings = {{10000, 6}, {1000, 5}, {100, 4}};
    c.infoPagesClass = {"LirabelPayTable", "LirabelInfo1", "LirabelInfo2"};
    c.waitShowBonusTimeout = 7700;
    c.waitHideBonusTimeout = 2600;
    c.doubledPays = false;
    return c;
}

LirabelGame::LirabelGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, LirabelRules::instance(), record, lirabelConfig()) {}

// The cast is unchecked, so the record given to the constructor must be a LirabelProperties.
const LirabelGame::Hearts& LirabelGame::hearts() const {
    return static_cast<const LirabelProperties&>(game).hearts;
}

void LirabelGame::initScreen() {
    SlotGame::initScreen();
    _animationMc = std::dynamic_pointer_cast<vx::MovieClip>(find("bonus_animation_mc/animation_mc"));
    // The angel rests until a heart is visited.
    if (_animationMc) {
        _animationMc->gotoAndStop(1);
    }
}

void LirabelGame::getScrollingGameResult() {
    SlotGame::getScrollingGameResult();
    const int award = slotRules().freeGamesAward(game.slots);
    if (award > 0) {
        // Set only for a real award, so a spin without one keeps the last number.
        bonusGamesWin = award;
    }
}

void LirabelGame::stopScrolling() {
    block(key("Scrolling"), false);
    stopAllSounds();
    currentHeartCol = reels() - 1;
    showNextHeart();
}

// With hearts on reels 4 and 1 alone, the cursor stops at 4, then at 1, then falls to -1 and the
// wins are shown.
void LirabelGame::showNextHeart() {
    while (currentHeartCol >= 0 &&
           hearts()[static_cast<std::size_t>(currentHeartCol)] == LirabelRules::NO_HEART) {
        --currentHeartCol;
    }
    if (currentHeartCol < 0) {
        showWin();
        return;
    }
    const int reel = currentHeartCol;
    const int row = hearts()[static_cast<std::size_t>(reel)];
    playSound("SoundLRBBonusAngel");
    if (!_animationMc) {
        // A screen without the angel still shows where the hearts fell.
        landHeart(reel, row);
        --currentHeartCol;
        showNextHeart();
        return;
    }
    _animationMc->gotoAndPlay(heartAnimtionStartFrame[static_cast<std::size_t>(reel * ROWS + row)]);
    _animationListener =
        _animationMc->onEnterFrame.connect(guarded([this] { bonusAnimationOnEnterFrame(); }));
}

void LirabelGame::bonusAnimationOnEnterFrame() {
    const int reel = currentHeartCol;
    const int row = hearts()[static_cast<std::size_t>(reel)];
    const auto cell = static_cast<std::size_t>(reel * ROWS + row);
    const int frame = _animationMc->currentFrame();
    if (auto heart = _animationMc->find("angel_mc/heart_mc")) {
        heart->visible = frame <= heartAnimtionMiddleFrame[cell];
    }
    // Cell 12 (reel 4, row 0) starts at frame 1, has middle frame 10, lands its heart on frame 11
    // and ends on frame 44.
    if (frame == heartAnimtionMiddleFrame[cell] + 1) {
        landHeart(reel, row);
    } else if (frame == heartAnimtionEndFrame[cell]) {
        _animationMc->stop();
        // Must precede showNextHeart, which connects a new listener and overwrites this token.
        _animationMc->onEnterFrame.disconnect(_animationListener);
        // Without this step the same heart would be played again.
        --currentHeartCol;
        showNextHeart();
    }
}

void LirabelGame::landHeart(int reel, int row) {
    playSound("SoundLRBBonusHeart");
    if (vx::ClipPtr cellMc = getSlotMc(reel, row)) {
        // Clip frames count from 1 while symbols count from 0.
        cellMc->gotoAndStop(LirabelRules::WILD + 1);
    }
}

// Lays the hearts over the field without changing game.slots; cell 7, for example, is reel 2, row
// 1.
int LirabelGame::lineCellSymbol(int cell) const {
    return hearts()[static_cast<std::size_t>(cell / ROWS)] == cell % ROWS ? LirabelRules::WILD
                                                                          : SlotGame::lineCellSymbol(cell);
}

// Uses the same hearts as lineCellSymbol, so the amount agrees with the symbols read on the lines.
int LirabelGame::landedSpinWin() const {
    return LirabelRules::getWin(game.slots, game.lines, hearts());
}

// Compares the record's free games, award included, with the award alone: 4 left plus 10 won makes
// 14, more than 10, so it is a retrigger.
bool LirabelGame::isBonusRetrigger() const {
    return game.freeGames > bonusGamesWin;
}

void LirabelGame::showBonusMessage(int picture) {
    // An award and a retrigger share one picture; its text tells them apart.
    SlotGame::showBonusMessage(picture == BONUS_MESSAGE_RETRIGGER ? BONUS_MESSAGE_AWARD : picture);
}

void LirabelGame::showBonusWin() {
    SlotGame::showBonusWin();
    if (!mainBonusMessageMc) {
        return;
    }
    if (auto pictureMc = mainBonusMessageMc->childAs<vx::MovieClip>("message_mc")) {
        // An award of 10 reads "10 free games", or "10 more free games" on a retrigger.
        setText(pictureMc->childAs<vx::TextField>("message_txt"),
                std::to_string(bonusGamesWin) + (isBonusRetrigger() ? " more " : " ") + "free games");
    }
}
