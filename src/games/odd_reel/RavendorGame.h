// The screen of game id 13: the odd-reel bonus design with the bonus symbol's twelve looks (three reels,
// paid and free games, standing and winning), landing sounds for the first two bonus reels and the last,
// and a background of its own from the award message until the series' end message has gone.
#pragma once

#include "games/odd_reel/RavendorRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class RavendorGame final : public SlotGame, public RulesFacade<RavendorRules> {
public:
    // Frames of `background_mc`.
    static constexpr int BACKGROUND_PAID = 1;
    static constexpr int BACKGROUND_FREE_GAMES = 2;

    static Config ravendorConfig();

    RavendorGame(GameClient& shell, GameProperties& record);

protected:
    void initBonusMessages() override;
    // The first two bonus reels sound alike; the third, which completes the award, has its own sound.
    std::string scatterLandingSound(int scatterNumber) const override;
    void showBonusWin() override;
    void hideBonus() override;

private:
    void showBackground(int frame);
};
