// The screen of game id 69: the template with a fixed budget share, the common combination sounds, bonus
// music looping through the free spins and a clip that follows the series' win.
#pragma once

#include "games/nine_line/SeriesWinClip.h"
#include "games/nine_line/ThalveryRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;

class ThalveryGame final : public SlotGame, public RulesFacade<ThalveryRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundTHVBonusGame";

    static Config thalveryConfig();

    explicit ThalveryGame(GameClient& holder);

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
