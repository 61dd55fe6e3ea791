// The screen of game id 12: the template with the beetle's actions after the line and scatter wins (a wink
// in paid spins, one of three bonus animations that double the series total in free spins), a reel sound
// of its own through free spins, the free-games look on the background's top and an end-of-series message
// frame instead of a main bonus message.
#pragma once

#include "games/template/SlotGame.h"

class GameClient;
class GameProperties;

class SkarvelGame final : public SlotGame {
public:
    static constexpr const char* BEETLE = "beetle";
    // Frames of `background_mc/top_mc` and the message frame of the series' end.
    static constexpr int TOP_PAID = 1;
    static constexpr int TOP_FREE_GAMES = 2;
    static constexpr int MESSAGE_FREE_GAMES_OVER = 9;
    // The beetle's entry in the presentation tables is its mode + this.
    static constexpr int BEETLE_ENTRY = 7;

    static Config skarvelConfig();

    SkarvelGame(GameClient& shell, GameProperties& record);

protected:
    void initBonusMessages() override;
    void startReelSounds() override;
    void endReelSounds() override;
    int fillerSymbol(int reel, std::span<const int> exclude) const override;
    void showWin() override;
    int showWinAction(int index) override;
    void leadOnAfterWin(bool won) override;
    bool isBonusAward() const override;
    void showBonusWin() override;
    void endBonus() override;
    void hideBonus() override;

private:
    void showTop(int frame);
};
