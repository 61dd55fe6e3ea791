// The screen of game id 3: the template with a fixed budget share, the common combination sounds, bonus music
// looping through the free spins and a clip that follows the series' win.
#pragma once

#include "games/nine_line/SeriesWinClip.h"
#include "games/nine_line/WenderlooRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;

class WenderlooGame final : public SlotGame, public RulesFacade<WenderlooRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundWDLBonusGame";

    static Config wenderlooConfig();

    explicit WenderlooGame(GameClient& holder);

protected:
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
    SeriesWinClip _seriesWin;
};
