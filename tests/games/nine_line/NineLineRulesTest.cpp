// The tables of the six nine-line games: their symbol strips, free-games cuts, forced-loss thresholds and
// budget shares.
#include "games/nine_line/MariviqueRules.h"
#include "games/nine_line/NineLineGames.h"
#include "games/nine_line/QuortelaRules.h"
#include "games/template/GameProperties.h"
#include "games/template/ScriptedRuntime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Index in the strip at which each symbol's run begins, with the symbol as position. In the
// template, symbol 0 fills entries 0 to 39 and symbol 12, the scatter, fills 336 to 354, which is
// 19 entries. Quortela's scatter fills 328 to 340, which is 13.
const std::vector<int> TEMPLATE_FIRST = {0, 40, 80, 120, 160, 190, 220, 245, 270, 292, 308, 324, 336};
const std::vector<int> QUORTELA_FIRST = {0, 40, 80, 120, 160, 190, 220, 244, 268, 288, 302, 316, 328};

// The reference points into the static list of nineLineGames(), so it stays valid after the call.
// An unknown name throws, so a misspelt table row cannot pass unnoticed.
const NineLineGame& game(const std::string& name) {
    for (const auto& g : nineLineGames()) {
        if (g.name == name) {
            return g;
        }
    }
    throw std::invalid_argument(name);
}

// No line pays: reels 1 and 2 share no symbol and hold no wild.
const SlotRules::Field LOSING = {1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 1, 2, 3, 4};

struct TestRecord : GameProperties {
    TestRecord() : GameProperties({}, 1, SlotRules::Field(15, 0)) {}
};

// Checks only the edges of each run: its first entry, its last, and the entry just before it. For
// symbol 1 in the template these are 40, 79 and 39, where 39 must still hold symbol 0.
TEST(NineLineStrips, ListEverySymbolByItsWeightWithTheScatterRaisedOnce) {
    for (const auto& g : nineLineGames()) {
        const bool quortela = g.name == "Quortela";
        const std::vector<int>& first = quortela ? QUORTELA_FIRST : TEMPLATE_FIRST;
        const std::size_t size = quortela ? 341 : 355;
        // Asking again must not raise the scatter a second time.
        g.rules.strip();
        const std::vector<int>& strip = g.rules.strip();
        ASSERT_EQ(strip.size(), size) << g.name;
        for (int symbol = 0; symbol < 13; ++symbol) {
            // The scatter has no following run to take its end from, so its last entry is the end
            // of the strip.
            const int last =
                symbol == 12 ? static_cast<int>(size) - 1 : first[static_cast<std::size_t>(symbol + 1)] - 1;
            EXPECT_EQ(strip[static_cast<std::size_t>(first[static_cast<std::size_t>(symbol)])], symbol)
                << g.name;
            EXPECT_EQ(strip[static_cast<std::size_t>(last)], symbol) << g.name;
            if (first[static_cast<std::size_t>(symbol)] > 0) {
                EXPECT_EQ(strip[static_cast<std::size_t>(first[static_cast<std::size_t>(symbol)] - 1)],
                          symbol - 1)
                    << g.name;
            }
        }
        EXPECT_EQ(g.rules.tables().distributionArray[12], quortela ? 13 : 19) << g.name;
    }
}

// The template's cut grows by one for each further 15 games: 15 gives 0, 30 gives 1, 285 gives 18.
// Quortela's grows by one per 90. Both stop where a single scatter is left, at 18 and 12. A total
// of 0 has its own cut, 10 or 4, which leaves nine scatters in either strip.
TEST(NineLineStrips, CutTheScatterByTheSeriesTotal) {
    struct Case {
        std::string game;
        int total;
        int cut;
        int scatterEntries;
        int entries;
    };
    const std::vector<Case> cases = {
        {"Marivique", 0, 10, 9, 345},   {"Marivique", 15, 0, 19, 355},  {"Marivique", 30, 1, 18, 354},
        {"Marivique", 45, 2, 17, 353},  {"Marivique", 285, 18, 1, 337}, {"Marivique", 600, 18, 1, 337},
        {"Felgarde", 15, 0, 19, 355},   {"Wenderloo", 0, 10, 9, 345},   {"Quortela", 0, 4, 9, 337},
        {"Quortela", 45, 0, 13, 341},   {"Quortela", 90, 1, 12, 340},   {"Quortela", 135, 1, 12, 340},
        {"Quortela", 180, 2, 11, 339},  {"Quortela", 225, 2, 11, 339},  {"Quortela", 270, 3, 10, 338},
        {"Quortela", 1350, 12, 1, 329}, {"Quortela", 4500, 12, 1, 329},
    };
    ScriptedRuntime rt;
    for (const auto& c : cases) {
        const SlotRules& rules = game(c.game).rules;
        const std::string row = c.game + " at " + std::to_string(c.total);
        EXPECT_EQ(rules.stripCut(c.total), c.cut) << row;
        // The cut comes off the end of the strip, where the scatters lie, so the other symbols
        // keep their counts. Marivique at 0 keeps 355 - 10 = 345 entries, and 336 to 344 are its
        // nine scatters.
        const int entries = static_cast<int>(rules.strip().size()) - rules.stripCut(c.total);
        EXPECT_EQ(entries, c.entries) << row;
        const int scatters =
            static_cast<int>(std::count(rules.strip().begin(), rules.strip().begin() + entries, 12));
        EXPECT_EQ(scatters, c.scatterEntries) << row;
        // The highest number of the source reaches the last entry left, and no further.
        rt.random.push(std::nextafter(1.0, 0.0));
        EXPECT_EQ(rules.drawSlot({}, c.total, true), 12) << row;
    }
}

TEST(NineLineForcedLoss, StartsBelowOneMinusThePercentageOverTheDivisor) {
    struct Case {
        std::string game;
        double percentage;
        double numerator;
        double divisor;
    };
    std::vector<Case> cases;
    for (const auto& g : nineLineGames()) {
        // The divisor sets the threshold: at 88 percent it is 43/131, about 0.328, for the
        // template games and 45/133, about 0.338, for Quortela.
        const double d = g.name == "Quortela" ? 133 : 131;
        cases.push_back({g.name, 88, d - 88, d});
        cases.push_back({g.name, 96, d - 96, d});
    }
    ScriptedRuntime rt;
    TestRecord record;
    for (const auto& c : cases) {
        const SlotRules& rules = game(c.game).rules;
        const std::string row = c.game + " at " + std::to_string(static_cast<int>(c.percentage));
        const double threshold = rules.forcedLossThreshold(c.percentage);
        EXPECT_NEAR(threshold, c.numerator / c.divisor, 1e-15) << row;
        EXPECT_EQ(rules.tables().nullSlotsDivisor, c.divisor) << row;

        struct Draw {
            double p;
            int freeGames;
            bool forced;
        };
        // The first two draws pin the comparison as strictly below: the nearest double under the
        // threshold forces a loss, the threshold itself does not. The third shows that even 0.0
        // forces nothing while free games are held.
        for (const Draw d : {Draw{std::nextafter(threshold, 0.0), 0, true}, Draw{threshold, 0, false},
                             Draw{0.0, rules.tables().freeGames, false}}) {
            // The forced-loss number is read first and the candidate's field after it, so the pool
            // has to be filled in that order.
            std::vector<double> pool{d.p};
            const auto candidate = numbersForField(rules, LOSING, d.freeGames);
            pool.insert(pool.end(), candidate.begin(), candidate.end());
            rt.scriptPool(pool);
            // decideOutcome writes its result into the record, which all cases share, so the
            // inputs are set again before each draw.
            record.freeGames = d.freeGames;
            record.lines = 9;
            record.betPerLine = 1;
            const auto poolBefore = Common::randomPoolSize();
            const auto outcome = rules.decideOutcome(record, c.percentage, 1e9, 10);
            EXPECT_EQ(outcome.forcedLoss, d.forced) << row << " p " << d.p << " free " << d.freeGames;
            EXPECT_EQ(outcome.candidates, d.forced ? 0 : 1) << row;
            // A forced loss uses up one number and tries no candidate. Otherwise the same number
            // is followed by the 30 of the one field, 31 in all.
            EXPECT_EQ(poolBefore - Common::randomPoolSize(), d.forced ? 1u : 31u) << row;
        }
    }
}

// Quortela grants three times the free games of the others but multiplies by 1 where they multiply
// by 3. The pay table is the same for all six.
TEST(NineLineAwards, FollowEachGamesTable) {
    struct Case {
        std::string game;
        int freeGames;
        int bonusMulti;
    };
    const std::vector<Case> cases = {
        {"Marivique", 15, 3}, {"Wenderloo", 15, 3}, {"Thalvery", 15, 3},
        {"Ambrethil", 15, 3}, {"Felgarde", 15, 3},  {"Quortela", 45, 1},
    };
    for (const auto& c : cases) {
        const auto& t = game(c.game).rules.tables();
        EXPECT_EQ(t.freeGames, c.freeGames) << c.game;
        EXPECT_EQ(t.bonusMulti, c.bonusMulti) << c.game;
        EXPECT_EQ(t.bonusSlotIndex, 12) << c.game;
        EXPECT_EQ(t.wildSlotIndex, 11) << c.game;
        EXPECT_EQ(t.payLines.size(), 9u) << c.game;
        EXPECT_EQ(t.payTable, MariviqueRules::payTable()) << c.game;
    }
    EXPECT_EQ(QuortelaRules::freeGames(), 45);
    // Equal to Quortela's strip cut at a total of 0, which takes its 13 scatters down to 9.
    EXPECT_EQ(QuortelaRules::bonusSlotAdd(), 4);
}

// Wenderloo and Thalvery give 95 percent of the stake whatever the percentage, 85.5 of 90; the
// other games follow the percentage. The comparison is exact, so the order of the arithmetic
// counts: 90 * (96 / 100) rounds to 86.39999999999999, while 90 * 96 / 100 gives 86.4.
TEST(NineLineBudget, ShareOfAPaidSpinFollowsEachGamesRule) {
    struct Case {
        std::string game;
        double stake;
        double percentage;
        double share;
    };
    const std::vector<Case> cases = {
        {"Marivique", 90, 88, 90 * (88.0 / 100)},
        {"Marivique", 90, 96, 86.39999999999999},
        {"Wenderloo", 90, 88, 85.5},
        {"Wenderloo", 90, 96, 85.5},
        {"Thalvery", 90, 90, 85.5},
        {"Ambrethil", 90, 96, 86.4},
        {"Felgarde", 90, 96, 86.4},
        {"Quortela", 90, 96, 86.4},
        {"Felgarde", 50, 88, 44},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game(c.game).rules.budgetShare(c.stake, c.percentage), c.share)
            << c.game << " " << c.stake << " at " << c.percentage;
    }
    EXPECT_DOUBLE_EQ(game("Marivique").rules.budgetShare(90, 88), 79.2);
}

// Starts in the middle of a series with 45 already won. The scatters add 45 unmultiplied, which
// makes 90; a factor of 3 would make 180. They also grant another 45 free games on top of the 45
// held.
TEST(NineLineFreeSpins, QuortelaPaysThemAtFaceValue) {
    ScriptedRuntime rt;
    TestRecord record;
    record.freeGames = 45;
    record.freeGame = 3;
    record.setPaid(45);
    record.lines = 9;
    // Three scatters on reels 1 to 3 and no line win: 45 bets per line.
    const SlotRules::Field threeScatters = {12, 1, 2, 3, 12, 5, 6, 7, 12, 0, 8, 9, 1, 2, 3};
    // The leading number is used up by the forced-loss draw even in a free spin. Without it the
    // field's numbers would shift by one and a different field would land.
    std::vector<double> pool{0.5};
    const auto n = numbersForField(QuortelaRules::instance(), threeScatters, 45);
    pool.insert(pool.end(), n.begin(), n.end());
    rt.scriptPool(pool);
    QuortelaRules::instance().decideOutcome(record, 96, 900, 10);
    EXPECT_EQ(record.slots, threeScatters);
    EXPECT_EQ(record.paid(), 90);
    EXPECT_EQ(record.freeGames, 90);
}

} // namespace
