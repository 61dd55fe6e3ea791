// The screen of game id 14: the odd-reel bonus design, with line wins of a free spin shown at face value and
// then multiplied step by step on the frames of an animation, the multiplier badge and the free-games
// background from the award message to the end of the series, and an end message that counts every free
// spin of the series.
#pragma once

#include "games/odd_reel/OstrevanRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

#include <string>

class GameClient;
class GameProperties;
class OstrevanProperties;

class OstrevanGame final : public SlotGame, public RulesFacade<OstrevanRules> {
public:
    // How long a multiplied win stays before the presentation goes on, in ms.
    static constexpr int MULTI_WIN_PAUSE = 600;

    static Config ostrevanConfig();

    OstrevanGame(GameClient& shell, GameProperties& record);

    // The multiplier the presentation applies: 1 in the base game, then in step with the record's.
    int currentBonusMulti = 1;
    // The face value of the line win that the multiplier step is multiplying.
    int bonusMultiWin = 0;

protected:
    void initBonusMessages() override;
    void startScrolling() override;
    // From the first free spin until the end message: an award inside the series sets `freeGame` back to
    // 0, but the free spins go on.
    bool freeGamesMode() const override;

    int spinMultiplier() const override;
    // Line wins at face value: the multiplier step follows each of them.
    std::vector<WinAction> getWinActions(int multiplier) const override;
    int showWinAction(int index) override;
    void showWinnerPaid() override;

    void showBonusWin() override;
    void showBonusMessage(int picture) override;
    void endBonus() override;
    void hideBonus() override;

    // Plays the multiplier animation over the line win just shown; the presentation goes on from its last
    // frame.
    void showBonusMulti();
    void bonusAnimationOnEnterFrame();

private:
    void setFreeGamesLook(bool on);

    OstrevanProperties& _record;
    vx::ClipPtr _background;
    vx::ClipPtr _bonusMulti;
    vx::ClipPtr _bonusMultiAnimation;
    vx::ListenerToken _animationListener = 0;
};
