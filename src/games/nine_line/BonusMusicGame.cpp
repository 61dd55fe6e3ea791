// The configuration and the free spins' sounds that game ids 3 and 69 share.
#include "games/nine_line/BonusMusicGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/template/GameProperties.h"
#include "shell/SoundManager.h"

#include <utility>

namespace {

// Assembles the shared configuration in two steps: bonusMusicConfig sets titles, pages and waits,
// and the constructor adds the track through withMusic before the template receives the result.
// Once a game runs, startReelSounds treats free and paid spins differently.
SlotGame::Config withMusic(SlotGame::Config config, std::string bonusMusic) {
    config.bonusMusic = std::move(bonusMusic);
    return config;
}

} // namespace

SlotGame::Config BonusMusicGame::bonusMusicConfig(const std::string& title, const std::string& shortForm) {
    Config c = MariviqueGame::commonSoundsConfig();
    c.title = title;
    c.shortForm = shortForm;
    c.infoPagesClass = {title + "PayTable", title + "Info"};
    c.waitShowBonusTimeout = 5700;
    c.waitHideBonusTimeout = 3800;
    c.seriesWinPrefix = "";
    return c;
}

BonusMusicGame::BonusMusicGame(GameClient& shell, const SlotRules& rules, GameProperties& record,
                               Config config, std::string bonusMusic)
    : SlotGame(shell, rules, record, withMusic(std::move(config), std::move(bonusMusic))) {}

void BonusMusicGame::startReelSounds() {
    // A free spin calls removeSimpleSounds and returns early, so the template's reel sounds start
    // only when no free games are left.
    if (game.freeGames > 0) {
        SoundManager::removeSimpleSounds();
        return;
    }
    SlotGame::startReelSounds();
}
