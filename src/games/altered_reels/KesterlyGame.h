// The screen of game id 8: the template with a stacked wild that runs through the reels as a block of three
// parts and always lands whole, lower parts first; its parts' own win animations; 20 free games at four
// times in a look of their own, with the series' win at the top of the screen.
#pragma once

#include "games/altered_reels/KesterlyRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

#include <string>
#include <vector>

class GameClient;

class KesterlyGame final : public SlotGame, public RulesFacade<KesterlyRules> {
public:
    // A clip's part of the wild block: none, or counted from the block's lowest cell.
    static constexpr int NO_PART = -1;
    static constexpr int LOWEST_PART = 0;
    static constexpr int TOP_PART = 2;
    // Frames of the eight parts of the screen's frame.
    static constexpr int PAID_LOOK = 1;
    static constexpr int FREE_GAMES_LOOK = 2;

    static Config kesterlyConfig();

    KesterlyGame(GameClient& shell, GameProperties& record);

    // The four symbol clips of every reel, index reel × 4 + k; clip (k + 1) mod 4 stands below clip k.
    const std::vector<vx::ClipPtr>& symbolClips() const { return slotsMc; }
    // The wild block's part that symbol clip i shows.
    int position(std::size_t clipIndex) const { return _positions.at(clipIndex); }
    // The frame the screen's frame stands on.
    int backgroundLook() const;

protected:
    void initSlots() override;
    int hiddenSlotSymbol(int reel) const override;
    void enterReelSymbol(int reel, int k, int symbol) override;
    int nextReelSymbol(int reel, int counter) override;
    std::string scatterLandingSound(int scatterNumber) const override;
    void startCellWin(int cell, const std::string& actionLabel) override;
    void initBonusMessages() override;
    void showWinnerPaid() override;
    void showBonusWin() override;
    void endBonus() override;
    void hideBonus() override;

private:
    // A clip that takes the wild shows its part at rest.
    void showWildPart(std::size_t clipIndex);
    int positionOf(const vx::ClipPtr& clipMc) const;
    bool excludesWild(int counter, const int* result) const;
    void setBackgroundLook(int frame);
    // The series' win in the top part's text, which only the free-games look has.
    void showSeriesWin(int win);

    std::vector<int> _positions;
};
