// The screen of game id 17: the template with walking figures on a layer above the reels. A ship on reel 1
// releases a figure during its spin's presentation; at each free spin's start every figure walks one reel to
// the right while the reels turn, and the first arrival starts the reel stop. The presentation shows the
// ship, the sharks that eat figures, the chests that figures swim to and open, the lines on which they cheer
// and the scatters, in that order.
#pragma once

#include "games/feature_bonus/NoxburyProperties.h"
#include "games/template/SlotGame.h"

#include <array>
#include <optional>

class GameClient;
class GameProperties;

class NoxburyGame final : public SlotGame {
public:
    static constexpr const char* CORDWICK = "cordwick";
    static constexpr const char* SHARK = "shark";
    static constexpr const char* CHEST = "chest";
    // The figure's walk ends on this frame of its clip.
    static constexpr int BOAT_MOVING_LAST_FRAME = 65;
    static constexpr int CHEST_WIN_TIMEOUT = 2000;
    static constexpr int WAIT_HIDE_BONUS_TIMEOUT = 9300;
    // Entries of the presentation tables for the ship's and the shark's actions.
    static constexpr int SHIP_ENTRY = 10;
    static constexpr int SHARK_ENTRY = 11;
    // A chest under its figure: no swim.
    static constexpr int UNDER_FIGURE = 4;
    static constexpr int FIGURE_SLOTS = 5;
    // Frames of the figure clip's swims to a chest and back, by direction (dy + 1) × 3 + (dx + 1).
    static constexpr std::array<int, 9> cordwickSwimsToChestFirstFrame{66,  142, 218, 294, -1,
                                                                       370, 446, 522, 598};
    static constexpr std::array<int, 9> cordwickSwimsToChestLastFrame{103, 179, 255, 331, -1,
                                                                      407, 483, 559, 635};
    static constexpr std::array<int, 9> cordwickSwimsToBoatFirstFrame{104, 180, 256, 332, -1,
                                                                      408, 484, 560, 636};
    static constexpr std::array<int, 9> cordwickSwimsToBoatLastFrame{141, 217, 293, 369, -1,
                                                                     445, 521, 597, 673};

    static Config noxburyConfig();

    NoxburyGame(GameClient& shell, GameProperties& record);

    // The figure clip on reel `reel` (0 to 4), or null.
    vx::ClipPtr cordwickMc(int reel) const { return cordwicksMc.at(static_cast<std::size_t>(reel)); }
    bool isWalking() const { return !boatMovingEnded; }

protected:
    void initScreen() override;
    void initSlots() override;
    int hiddenSlotSymbol(int reel) const override;
    void enterReelSymbol(int reel, int k, int symbol) override;
    int fillerSymbol(int reel, std::span<const int> exclude) const override;
    void startReelSounds() override;
    void getScrollingGameResult() override;
    void initStopPlan() override;
    void endReelSounds() override;
    void showWin() override;
    void showWinAnimation() override;
    int showWinAction(int index) override;
    void hideWinAction(int index) override;
    void showWinnerPaid() override;
    void initPayTable(const vx::ClipPtr& page) override;
    void showBonusWin() override;
    void endBonus() override;
    void hideBonus() override;

private:
    NoxburyProperties& noxbury() const;
    // Every figure on screen starts its walk one reel to the right.
    void startWalk();
    void cordwicksOnEnterFrame(vx::MovieClip* figure);
    void cordwickLeavesShipOnEnterFrame();
    // Puts the figure that the ship releases onto reel 1 and stops the ship where its release ends.
    void releaseCordwick();
    void showShip(const WinAction& action);
    void showShark(const WinAction& action);
    int showChest(const WinAction& action);
    void cordwickSwimToChestOnEnterFrame();
    void openChest();
    void showChestWinOnEnterFrame();
    void hideChestWin();
    void cordwickSwimToBoatOnEnterFrame();
    void endChestWinAnimation();
    void removeCordwick(int slot);
    void removeAllCordwicks();
    const WinAction& shownAction() const;
    // The art of a cell's symbol clip: its first child.
    vx::ClipPtr cellArt(int reel, int row) const;
    // The look of a symbol clip's first child for the symbol it has just been given.
    void applyChildRule(const vx::ClipPtr& clipMc, int reel, int symbol) const;
    void stopSwimSound();

    std::array<vx::ClipPtr, FIGURE_SLOTS> cordwicksMc{};
    std::array<bool, FIGURE_SLOTS> animatedCordwicks{};
    int cordwickWimSoundID = -1;
    int showWinActionIndex = 0;
    bool boatMovingEnded = true;
    int boatMoveSoundID = -1;
    int bonusMusicID = -1;
    vx::DisplayPtr cordwicksLayer;
    // The ship whose release is still under way, and its row.
    vx::ClipPtr _releasingShip;
    int _releasingRow = -1;
    vx::ClipPtr _openingChest;
};
