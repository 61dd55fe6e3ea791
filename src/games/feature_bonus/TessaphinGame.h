// The screen of game id 18: the template with the book that reveals the series' expanding symbol at its
// first award, the expansion of every free spin in which that symbol pays (its reels fill up cell by cell,
// then its pay is counted line by line), the frame's free-games look and the bonus music through the free
// spins.
#pragma once

#include "games/template/SlotGame.h"
#include "platform/Signal.h"

#include <string>
#include <vector>

class GameClient;
class GameProperties;
class TessaphinProperties;

class TessaphinGame final : public SlotGame {
public:
    // Waits in ms and the book's frames.
    static constexpr int bookAnimationTimeout = 10500;
    static constexpr int bookOpenedFrame = 50;
    static constexpr int symbolAnimationTimeout = 4000;
    static constexpr int waitBonusTimeout = 2500;
    static constexpr int waitHideBonusTimeout = 6400;
    static constexpr int transformSlotTimeout = 400;
    static constexpr int transformedLineTimeout = 300;

    static Config tessaphinConfig();

    TessaphinGame(GameClient& shell, GameProperties& record);

protected:
    void initBonusMessages() override;
    void startScrolling() override;
    void enterReelSymbol(int reel, int k, int symbol) override;
    void showWin() override;
    int showWinAction(int index) override;
    int combinationRow(const WinAction& action) const override;
    void showBonusWin() override;
    void waitBonus() override;
    void endBonus() override;
    void hideBonus() override;

    void openBook();
    void openBookAnimation();
    void selectSymbol();
    void moveBookAnimation();
    void showBonusWinAction();

    // The expansion: the cells to fill in order, the next of them, the next line to count and the pay of
    // one line in credits.
    std::vector<int> transformSlots;
    std::size_t transformSlotIndex = 0;
    int transformedLine = 0;
    int transformedLineWin = 0;

private:
    TessaphinProperties& record() const;
    int bonusSymbol() const;
    // The first child of a cell's clip, which carries its looks.
    vx::ClipPtr cellArt(int cell) const;
    // A reel clip's look for the symbol it shows: marked when it is the expanding symbol of a free spin.
    void markReelClip(const vx::ClipPtr& clipMc, int symbol) const;
    // The eight parts of the frame around the reels.
    std::vector<vx::ClipPtr> backgroundParts() const;
    void fillSmallBook();
    void removeLineMark(int lineIndex);
    void disconnectBook();

    vx::ClipPtr _book;
    vx::ListenerToken _bookListener = 0;
};
