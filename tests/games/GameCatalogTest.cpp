// The catalog against what the shell and the terminal build from it: every row opens as its own screen on
// its own record, and the terminal keeps the records in the catalog's order under the rows' ids.
#include "games/GameCatalog.h"

#include "games/template/GameProperties.h"
#include "games/template/SlotGame.h"
#include "games/template/SlotGameHarness.h"
#include "support/AppHarness.h"
#include "terminal/Terminal.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using vx::test::AppHarness;

// Builds a headless app with the catalog's screens registered and compares what comes out of it
// with the catalog's rows. One test opens the rows one after another, the other walks the
// terminal's list of records. Both take their app from the same options, which must hold the
// screens before the harness is constructed. The id 16, which has no row, covers the failing
// lookups.
AppHarness::Options catalogOptions() {
    AppHarness::Options options;
    options.terminalData = vx::test::recordAt(1000, 88);
    GameCatalog::addTo(options.screens);
    return options;
}

TEST(GameCatalog, EveryRowOpensAsItsOwnScreenOnItsOwnRecord) {
    std::set<int> ids;
    for (const GameEntry& row : GameCatalog::all()) {
        SCOPED_TRACE(row.title);
        EXPECT_TRUE(ids.insert(row.id).second) << "ids are unique";
        EXPECT_EQ(GameCatalog::find(row.id), &row);

        AppHarness app(catalogOptions());
        ASSERT_TRUE(app.shell().hasGameScreen(row.id));
        app.shell().initGame(row.id);
        auto* game = dynamic_cast<SlotGame*>(app.page().get());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->config().title, row.title);
        EXPECT_EQ(game->config().shortForm, row.shortForm);
        // Compares addresses, not contents: a screen holding an equal copy of the rules, or of the
        // record below, would fail.
        EXPECT_EQ(&game->slotRules(), &row.rules);
        EXPECT_EQ(&game->record(), &GameProperties::of(app.shell().terminal(), row.id));
        EXPECT_EQ(game->record().gameId, row.recordGameId);
    }
    EXPECT_EQ(GameCatalog::find(16), nullptr) << "an id the lobby does not list";
}

TEST(GameCatalog, TheTerminalKeepsTheRecordsInTheCatalogsOrder) {
    AppHarness app(catalogOptions());
    const Terminal& terminal = app.shell().terminal();
    const auto& records = terminal.records();
    // Stops here on a mismatch, because the loop uses the records' index on the catalog as well.
    ASSERT_EQ(records.size(), GameCatalog::all().size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].first, GameCatalog::all()[i].id);
        EXPECT_EQ(terminal.record(records[i].first), records[i].second.get());
    }
    EXPECT_EQ(terminal.record(16), nullptr);
    EXPECT_THROW(GameProperties::of(terminal, 16), std::out_of_range);
}

} // namespace
