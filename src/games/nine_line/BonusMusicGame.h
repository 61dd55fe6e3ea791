// The one design of game ids 3 and 69: the template with a fixed budget share, the common combination sounds,
// bonus music looping through the free spins and a clip that follows the series' win.
#pragma once

#include "games/template/SeriesWinClip.h"
#include "games/template/SlotGame.h"

#include <string>

class GameClient;

class BonusMusicGame : public SlotGame {
protected:
    // The design's tables and waits under a game's own title, short form and pages.
    static Config bonusMusicConfig(const std::string& title, const std::string& shortForm);

    BonusMusicGame(GameClient& shell, const SlotRules& rules, GameProperties& record, Config config,
                   std::string bonusMusic);

    void initBonusMessages() override;
    // Free spins keep the music: they end only the one-shot sounds and start no reel sound.
    void startReelSounds() override;
    // The landing of a free spin stops nothing, so the music plays on into its presentation.
    void endReelSounds() override;
    void showWinnerPaid() override;
    void showBonusWin() override;
    // The music starts from its beginning each time a prompt closes: at the first award and after every
    // retrigger message, which stops it.
    void startBonus() override;
    void endBonus() override;

private:
    std::string _bonusMusic;
    SeriesWinClip _seriesWin;
};
