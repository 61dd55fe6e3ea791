// The screen of game id 14: the template with the bonus symbol's idle and winning looks on the reels, line
// wins of a free spin shown at face value and then multiplied step by step, a bonus action of 0 ms, the
// multiplier badge and the free-games background from the award message to the end of the series.
#pragma once

#include "games/odd_reel/OstrevanRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

#include <span>
#include <string>

class GameClient;
class OstrevanProperties;

class OstrevanGame final : public SlotGame, public RulesFacade<OstrevanRules> {
public:
    // How long a multiplied win stays before the presentation goes on, in ms.
    static constexpr int MULTI_WIN_PAUSE = 600;

    static Config ostrevanConfig();

    explicit OstrevanGame(GameClient& holder);

    // The multiplier the presentation applies: 1 in the base game, then in step with the record's.
    int currentBonusMulti = 1;
    // The face value of the line win that the multiplier step is multiplying.
    int bonusMultiWin = 0;

protected:
    void initBonusMessages() override;
    void startScrolling() override;
    // Passing symbols keep the reel rule and draw from the free-games strip while a free spin is on show;
    // the hidden symbols at construction from the base strip.
    int reelFiller(int reel, std::span<const int> exclude, bool turning) const override;
    // The bonus symbol stands in its base-game look ("f0") or, during free games, as the wild ("f2").
    void showReelSymbol(const vx::ClipPtr& clipMc, int symbol) override;
    void initStopPlan() override;

    int spinMultiplier() const override;
    // Line wins at face value, valued with the bonus symbol as the wild during free games, then the bonus
    // action when three bonus symbols stand.
    std::vector<WinAction> getWinActions(int multiplier) const override;
    int landedFieldWin() const override;
    std::string cellWinLabel(int cell) const override;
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
    // A free spin is on show from its start until the series' end text is written.
    bool inFreeGames() const;
    void setFreeGamesLook(bool on);

    OstrevanProperties& _record;
    vx::ClipPtr _background;
    vx::ClipPtr _bonusMulti;
    vx::ClipPtr _bonusMultiAnimation;
    vx::ListenerToken _animationListener = 0;
};
