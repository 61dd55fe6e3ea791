// The screen of game id 9: the template with 45 free games paid at face value, sound tables of its own,
// added reeling after a second scatter, bonus music through the free spins, a free-games message played as
// labelled segments whose texts are written on every frame, and a clip that follows the series' win.
#pragma once

#include "games/nine_line/QuortelaRules.h"
#include "games/template/RulesFacade.h"
#include "games/template/SlotGame.h"

#include <string>

class GameClient;

class QuortelaGame final : public SlotGame, public RulesFacade<QuortelaRules> {
public:
    static constexpr const char* BONUS_MUSIC = "SoundQTLBonus";

    static Config quortelaConfig();

    QuortelaGame(GameClient& shell, GameProperties& record);

    // The win and the free games of the last finished series on this screen, in decimal; empty before.
    const std::string& bonusWinText() const { return _bonusWinText; }
    const std::string& bonusFreeGamesText() const { return _bonusFreeGamesText; }

protected:
    // The message plays its segment from "f1" for an award or a retrigger, from "f2" for the end.
    void showBonusMessage(int picture) override;
    void endBonus() override;

private:
    // Writes both texts into the free-games message on every frame of the end segment that holds their
    // fields, until the segment rests.
    void bonusMessageEnterFrameListener();

    std::string _bonusWinText;
    std::string _bonusFreeGamesText;
    vx::ListenerToken _bonusMessageListener = 0;
};
