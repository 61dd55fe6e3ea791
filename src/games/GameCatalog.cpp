// The rows of the catalog. A row's position is the game's place in the terminal's building order: each
// record draws its starting field from the random source, so a later game slots in at its own place.
#include "games/GameCatalog.h"

#include "games/altered_reels/BevanesseGame.h"
#include "games/altered_reels/BevanesseProperties.h"
#include "games/altered_reels/KesterlyGame.h"
#include "games/altered_reels/KesterlyProperties.h"
#include "games/altered_reels/VesmiraGame.h"
#include "games/altered_reels/VesmiraProperties.h"
#include "games/classic/BrayloftGame.h"
#include "games/classic/BrayloftProperties.h"
#include "games/classic/CordwickGame.h"
#include "games/classic/CordwickProperties.h"
#include "games/classic/CrimblyGame.h"
#include "games/classic/CrimblyProperties.h"
#include "games/classic/FembrilGame.h"
#include "games/classic/FembrilProperties.h"
#include "games/classic/OrbiscaGame.h"
#include "games/classic/OrbiscaProperties.h"
#include "games/classic/PlinkettGame.h"
#include "games/classic/PlinkettProperties.h"
#include "games/feature_bonus/LirabelGame.h"
#include "games/feature_bonus/LirabelProperties.h"
#include "games/feature_bonus/LirabelRules.h"
#include "games/feature_bonus/NoxburyGame.h"
#include "games/feature_bonus/NoxburyProperties.h"
#include "games/feature_bonus/NoxburyRules.h"
#include "games/feature_bonus/SkarvelGame.h"
#include "games/feature_bonus/SkarvelProperties.h"
#include "games/feature_bonus/SkarvelRules.h"
#include "games/feature_bonus/TessaphinGame.h"
#include "games/feature_bonus/TessaphinProperties.h"
#include "games/feature_bonus/TessaphinRules.h"
#include "games/nine_line/AmbrethilGame.h"
#include "games/nine_line/AmbrethilProperties.h"
#include "games/nine_line/FelgardeGame.h"
#include "games/nine_line/FelgardeProperties.h"
#include "games/nine_line/MariviqueGame.h"
#include "games/nine_line/MariviqueProperties.h"
#include "games/nine_line/QuortelaGame.h"
#include "games/nine_line/QuortelaProperties.h"
#include "games/nine_line/ThalveryGame.h"
#include "games/nine_line/ThalveryProperties.h"
#include "games/nine_line/WenderlooGame.h"
#include "games/nine_line/WenderlooProperties.h"
#include "games/odd_reel/DroskelGame.h"
#include "games/odd_reel/DroskelProperties.h"
#include "games/odd_reel/DroskelRules.h"
#include "games/odd_reel/OstrevanGame.h"
#include "games/odd_reel/OstrevanProperties.h"
#include "games/odd_reel/OstrevanRules.h"
#include "games/odd_reel/RavendorGame.h"
#include "games/odd_reel/RavendorProperties.h"
#include "games/template/GameProperties.h"

#include <memory>

namespace {

// Keeps one static table of games and answers lookups from it. Each row ties a lobby id to a rules
// object and to two factories, one for the record and one for the screen, so listing the games
// creates neither records nor screens. The templates here turn a game's three classes into such a
// row, and the catalog's methods walk the finished table: to find a row, to collect the record
// factories, or to register everything with the shell. The table is built on the first call and
// stays unchanged afterwards.
template <class Record> GameRecord::Factory recordOf() {
    return [](GameRecord::SaveHandler onSave) { return std::make_unique<Record>(std::move(onSave)); };
}

// The screen on the record the terminal keeps for `id`, constructed in full before the shell loads it.
template <class Screen> GameEntry::ScreenFactory screenOf(int id) {
    // Only the id is captured; the record is looked up when the screen is opened, so the
    // terminal's records need not exist while the table is being built.
    return [id](GameClient& holder) {
        auto screen = std::make_shared<Screen>(holder, GameProperties::of(holder.terminal(), id));
        // Called once the constructor has finished, when virtual calls reach the overrides of the
        // concrete screen, which they would not do from a base constructor.
        screen->construct();
        return PageLoader::Page::of(screen);
    };
}

// Screen, Record and Rules are given explicitly, since no argument lets the compiler deduce them.
// A mismatched trio would still compile wherever the constructors fit, so keep the three names of
// a row in step.
template <class Screen, class Record, class Rules>
GameEntry row(int id, std::string title, std::string shortForm, int recordGameId,
              GameFamily family = GameFamily::Unspecified) {
    // The values follow the member order of GameEntry. The rules member is a reference, so
    // instance() has to return an object that outlives the table, not a temporary.
    return {id,
            std::move(title),
            std::move(shortForm),
            recordGameId,
            Rules::instance(),
            recordOf<Record>(),
            screenOf<Screen>(id),
            family};
}

} // namespace

const std::vector<GameEntry>& GameCatalog::all() {
    // Built on the first call, which also fetches the rules instance of each row. The order is not
    // that of the ids: 18 stands before 17, and 7 follows 20. Sorting the rows would change the
    // order in which records are built and so the random fields they start with. The fourth value
    // is separate from the id and may repeat: Wenderloo has id 3 but record value 1, Quortela has
    // 9 and 5.
    static const std::vector<GameEntry> games = {
        row<MariviqueGame, MariviqueProperties, MariviqueRules>(1, "Marivique", "MVQ", 1,
                                                                GameFamily::NineLine),
        row<BevanesseGame, BevanesseProperties, BevanesseRules>(2, "Bevanesse", "BVN", 2,
                                                                GameFamily::AlteredReels),
        row<WenderlooGame, WenderlooProperties, WenderlooRules>(3, "Wenderloo", "WDL", 1,
                                                                GameFamily::NineLine),
        row<AmbrethilGame, AmbrethilProperties, AmbrethilRules>(4, "Ambrethil", "AMBR", 1,
                                                                GameFamily::NineLine),
        row<FelgardeGame, FelgardeProperties, FelgardeRules>(5, "Felgarde", "FLG", 5, GameFamily::NineLine),
        row<CrimblyGame, CrimblyProperties, CrimblyRules>(6, "Crimbly", "", 1, GameFamily::Classic),
        row<KesterlyGame, KesterlyProperties, KesterlyRules>(8, "Kesterly", "KST", 1,
                                                             GameFamily::AlteredReels),
        row<QuortelaGame, QuortelaProperties, QuortelaRules>(9, "Quortela", "QTL", 5, GameFamily::NineLine),
        row<BrayloftGame, BrayloftProperties, BrayloftRules>(10, "Brayloft", "", 1, GameFamily::Classic),
        row<OrbiscaGame, OrbiscaProperties, OrbiscaRules>(11, "Orbisca", "", 1, GameFamily::Classic),
        row<SkarvelGame, SkarvelProperties, SkarvelRules>(12, "Skarvel", "SKV", 1, GameFamily::FeatureBonus),
        row<TessaphinGame, TessaphinProperties, TessaphinRules>(18, "Tessaphin", "TPH", 1,
                                                                GameFamily::FeatureBonus),
        row<NoxburyGame, NoxburyProperties, NoxburyRules>(17, "Noxbury", "NXB", 17, GameFamily::FeatureBonus),
        row<RavendorGame, RavendorProperties, RavendorRules>(13, "Ravendor", "RVD", 1, GameFamily::OddReel),
        row<OstrevanGame, OstrevanProperties, OstrevanRules>(14, "Ostrevan", "OSV", 1, GameFamily::OddReel),
        row<LirabelGame, LirabelProperties, LirabelRules>(20, "Lirabel", "LRB", 2, GameFamily::FeatureBonus),
        row<FembrilGame, FembrilProperties, FembrilRules>(7, "Fembril", "", 1, GameFamily::Classic),
        row<DroskelGame, DroskelProperties, DroskelRules>(15, "Droskel", "DRK", 1, GameFamily::OddReel),
        row<VesmiraGame, VesmiraProperties, VesmiraRules>(66, "Vesmira", "VSM", 2, GameFamily::AlteredReels),
        row<PlinkettGame, PlinkettProperties, PlinkettRules>(67, "Plinkett", "", 1, GameFamily::Classic),
        row<CordwickGame, CordwickProperties, CordwickRules>(68, "Cordwick", "", 1, GameFamily::Classic),
        row<ThalveryGame, ThalveryProperties, ThalveryRules>(69, "Thalvery", "THV", 1, GameFamily::NineLine),
    };
    return games;
}

// The pointer leads into the static table, so it stays valid until the program ends and the caller
// must not delete it.
const GameEntry* GameCatalog::find(int id) {
    for (const GameEntry& game : all()) {
        // Compares the lobby id, not recordGameId: find(3) gives Wenderloo, although its record
        // value is 1. Ids are unique in the table, so the first match is the only one; a gap such
        // as 16 ends in null.
        if (game.id == id) {
            return &game;
        }
    }
    return nullptr;
}

// No record is made here; the result pairs ids with factories in table order, and whoever runs
// them in that order keeps the building order.
GameRecordFactories GameCatalog::records() {
    GameRecordFactories records;
    for (const GameEntry& game : all()) {
        // Keyed by the lobby id, the same number the screen factory later uses to look the record
        // up. The table is const, so its own factory stays in place for further calls.
        records.emplace_back(game.id, game.record);
    }
    return records;
}

// Screens and record factories come from the same rows, so a game added to the table is registered
// for both and neither list can name a game the other lacks.
void GameCatalog::addTo(GameClient::Screens& screens) {
    for (const GameEntry& game : all()) {
        screens.addGame(game.id, game.screen);
    }
    // Assigned as a whole, so record factories already present in screens are replaced, not
    // extended.
    screens.records = records();
}
