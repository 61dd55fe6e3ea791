// Ambrethil's configuration, its free-games messages and its pay table.
#include "games/nine_line/AmbrethilGame.h"

#include "games/nine_line/MariviqueGame.h"
#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

SlotGame::Config AmbrethilGame::ambrethilConfig() {
    Config c = MariviqueGame::commonSoundsConfig();
    c.title = "Ambrethil";
    c.shortForm = "AMBR";
    c.infoPagesClass = {"AmbrethilPayTable", "AmbrethilInfo"};
    c.waitShowBonusTimeout = 6100;
    c.waitHideBonusTimeout = 3500;
    c.seriesWinPrefix = "";
    return c;
}

AmbrethilGame::AmbrethilGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, AmbrethilRules::instance(), record, ambrethilConfig()) {}

std::string AmbrethilGame::bonusStartSound() const {
    return isBonusRetrigger() ? "SoundAMBRBonusAdd" : "SoundAMBRBonusStart";
}

std::int64_t AmbrethilGame::bonusMessageTimeout() const {
    return isBonusRetrigger() ? waitShowAddBonusTimeout : config().waitShowBonusTimeout;
}

void AmbrethilGame::initPayTable(const vx::ClipPtr& page) {
    const SlotRules::Tables& tables = rules().tables();
    for (std::size_t symbol = 0; symbol < tables.payTable.size(); ++symbol) {
        const bool scatter = static_cast<int>(symbol) == tables.bonusSlotIndex;
        const int stake = scatter ? game.betPerLine * game.lines : game.betPerLine;
        const std::vector<int>& pays = tables.payTable[symbol];
        for (std::size_t count = 1; count <= pays.size(); ++count) {
            const std::string field = "slot_" + std::to_string(symbol) + "_" + std::to_string(count) + "_txt";
            setText(fieldNamed(*page, field), std::to_string(pays[count - 1] * stake));
        }
    }
}
