// The screen of game id 5: the template with added reeling after a second scatter, one scatter landing sound,
// the common combination sounds and bonus music looping through the free spins.
#pragma once

#include "games/nine_line/FelgardeRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

class GameClient;

class FelgardeGame final : public SlotGame, public RulesFacade<FelgardeRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundFLGBonus";

    static Config felgardeConfig();

    FelgardeGame(GameClient& shell, GameProperties& record);

protected:
    // Free spins neither stop a sound nor start the reel sound: the music plays on while the reels turn.
    void startReelSounds() override;
    void endReelSounds() override;
    // The same sound for every scatter reel that can still make an award.
    std::string scatterLandingSound(int scatterNumber) const override;
    // The music starts from its beginning each time a prompt closes: at the first award and after every
    // retrigger message, which stops it.
    void startBonus() override;
};
