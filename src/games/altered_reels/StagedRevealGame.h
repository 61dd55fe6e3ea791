// The one design of game ids 2 and 66: the template's paid game, and free spins that reveal their cells one
// by one under covers instead of spinning, with the template's bonus music and series-win clip. Each game is
// this screen under its own names (title, short form, rules, record), so the two share every step and keep
// their own strips, records, assets and sounds.
#pragma once

#include "games/altered_reels/StagedReveal.h"
#include "games/template/RulesFacade.h"
#include "games/template/SeriesWinClip.h"
#include "games/template/SlotGame.h"

#include <string>

class GameClient;
class GameProperties;

// `Names` gives the game's `Rules`, its `title` and its sounds' `shortForm`.
template <class Names>
class StagedRevealGame final : public SlotGame, public RulesFacade<typename Names::Rules> {
public:
    static Config stagedRevealConfig();

    StagedRevealGame(GameClient& client, GameProperties& record);

    const StagedReveal& reveal() const { return _reveal; }

protected:
    // A free spin moves no reel: its cells are covered instead.
    void startReelSounds() override;
    void getScrollingGameResult() override;

private:
    // The spin under way is one of a series (the trigger spin is not).
    bool isFreeSpin() const;

    StagedReveal _reveal;
};
