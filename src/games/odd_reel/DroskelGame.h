// The screen of game id 15: the odd-reel design whose bonus symbol is the wild, with frames carried from one
// free spin's men and women to the next. A free spin's start comes in two halves: the first starts the
// frames' animations (old frames vanishing, men and women turning into frames), the second, a turn later,
// lays the new frame clips over their cells and spins the reels beneath them.
#pragma once

#include "games/odd_reel/DroskelProperties.h"
#include "games/template/SlotGame.h"

#include <array>
#include <cstdint>

class GameClient;
class GameProperties;

class DroskelGame final : public SlotGame {
public:
    // Frames of `background_mc` and of `main_bonus_message_mc`.
    static constexpr int BACKGROUND_PAID = 1;
    static constexpr int BACKGROUND_FREE_GAMES = 2;
    static constexpr int MESSAGE_FIRST_AWARD = 1;
    static constexpr int MESSAGE_AWARD_IN_SERIES = 2;
    static constexpr int MESSAGE_END = 3;
    // The award sound's playing time: the bonus action and the award message's wait share it.
    static constexpr int START_BONUS_SOUND_TIMEOUT = 6900;
    static constexpr const char* BONUS_MUSIC = "SoundDRKBonusMusic";

    static Config droskelConfig();

    DroskelGame(GameClient& shell, GameProperties& record);

    // The first half of the spin start; the second half runs on a later turn of the loop.
    void startScrolling() override;
    void continueStartScrolling();

    // The template's assets and the two frame clips.
    Assets impliedAssets() const override;

    // The free games the spin on show won (three bonus symbols, caught frames).
    int freeGamesWin() const { return _freeGamesWin; }
    // The frame clip standing on a reel, or null.
    vx::ClipPtr frameClip(int reel) const { return bonusFramesSlots[static_cast<std::size_t>(reel)]; }

protected:
    void initBonusMessages() override;
    void getScrollingGameResult() override;
    int fillerSymbol(int reel, std::span<const int> exclude) const override;
    void showWin() override;
    int showWinAction(int index) override;
    bool isBonusAward() const override;
    void showBonusWin() override;
    void startBonus() override;
    void startFreeSpin() override;
    void endBonus() override;
    void hideBonus() override;
    void initPayTable(const vx::ClipPtr& page) override;

private:
    DroskelProperties& record() const { return static_cast<DroskelProperties&>(game); }
    void showBackground(int frame);
    void showMainMessage(int frame);
    // Plays a clip from a frame or label and gives its whole timeline's playing time in ms.
    std::int64_t playAnimation(const vx::ClipPtr& clip, const std::string& from) const;
    void removeFrameClip(int reel);
    vx::ClipPtr cellArt(int cell) const;

    std::array<vx::ClipPtr, 5> bonusFramesSlots{};
    int _freeGamesWin = 0;
};
