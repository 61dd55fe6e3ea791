// The screen of game id 20: the template with the heart sequence of a free spin (an angel carries a heart to
// each reel's heart cell, from reel 5 to reel 1, and the cell takes the wild's picture before the wins are
// shown), the lines read with the hearts as wilds, and one award message that names the free games won.
#pragma once

#include "games/feature_bonus/LirabelRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"
#include "platform/Signal.h"

#include <array>

class GameClient;
class GameProperties;
class LirabelProperties;

class LirabelGame final : public SlotGame, public RulesFacade<LirabelRules> {
public:
    using Field = SlotRules::Field;
    using Hearts = LirabelRules::Hearts;
    // The angel animation's segment of each cell (reel × 3 + row): its first frame, the frame on which the
    // heart lands and its last frame.
    static constexpr std::array<int, 15> heartAnimtionStartFrame{180, 405, 630, 135, 360, 585, 90, 315,
                                                                 540, 45,  270, 495, 1,   225, 450};
    static constexpr std::array<int, 15> heartAnimtionMiddleFrame{213, 438, 663, 163, 389, 614, 112, 337,
                                                                  562, 59,  287, 510, 10,  236, 460};
    static constexpr std::array<int, 15> heartAnimtionEndFrame{224, 449, 674, 179, 404, 629, 134, 359,
                                                               584, 89,  314, 539, 44,  269, 494};

    static Config lirabelConfig();

    LirabelGame(GameClient& shell, GameProperties& record);

    static Hearts genHearts(const Field& field, bool plain = true) {
        return LirabelRules::genHearts(field, plain);
    }
    static int getWin(const Field& field, int lines, const Hearts& hearts = LirabelRules::NO_HEARTS) {
        return LirabelRules::getWin(field, lines, hearts);
    }

    // The reel the heart sequence visits next, counting down; below 0 when it is over.
    int currentHeartCol = -1;
    // The free games of the last award, as its message names them.
    int bonusGamesWin = 0;

protected:
    void initScreen() override;
    void getScrollingGameResult() override;
    void stopScrolling() override;
    int lineCellSymbol(int cell) const override;
    int landedSpinWin() const override;
    bool isBonusRetrigger() const override;
    void showBonusMessage(int picture) override;
    void showBonusWin() override;

private:
    const Hearts& hearts() const;
    void showNextHeart();
    void bonusAnimationOnEnterFrame();
    // Shows the wild's picture on the heart's cell, with its sound.
    void landHeart(int reel, int row);

    vx::ClipPtr _animationMc;
    vx::ListenerToken _animationListener = 0;
};
