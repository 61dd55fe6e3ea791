// The records of the six nine-line games: their starting values and their saving win.
#include "games/nine_line/NineLineGames.h"
#include "games/template/ScriptedRuntime.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The platform's source, remembering every number it served.
class RecordingRandom : public vx::RandomSource {
public:
    // Stores each number before handing it on, so a test can recompute from `values` what the code
    // under test made of it.
    double next() override {
        values.push_back(_source.next());
        return values.back();
    }
    std::vector<double> values;

private:
    vx::SystemRandom _source{11};
};

TEST(NineLineProperties, StartOnALosingFieldWithoutSaving) {
    ScriptedRuntime rt;
    for (const auto& g : nineLineGames()) {
        // The starting field is drawn at random, so one record could lose by luck; twenty per game
        // make a paying start likely to show up.
        for (int i = 0; i < 20; ++i) {
            int saves = 0;
            const auto record = g.makeRecord([&saves] { ++saves; });
            EXPECT_EQ(saves, 0) << g.name;
            EXPECT_EQ(record->gameId, g.recordGameId) << g.name;
            EXPECT_EQ(record->lines, 9) << g.name;
            EXPECT_EQ(record->betPerLine, 1) << g.name;
            EXPECT_TRUE(record->isTaken) << g.name;
            EXPECT_EQ(record->freeGames, 0) << g.name;
            EXPECT_EQ(record->freeGame, 0) << g.name;
            EXPECT_EQ(record->gamble, 0) << g.name;
            EXPECT_EQ(record->paid(), 0) << g.name;
            ASSERT_EQ(record->slots.size(), 15u) << g.name;
            for (int lines : {1, 3, 5, 7, 9}) {
                EXPECT_EQ(g.rules.fieldWin(record->slots, lines), 0) << g.name << " on " << lines;
            }
            EXPECT_LE(g.rules.scatterCount(record->slots), 1) << g.name;
            for (int card : record->gambleIcons) {
                EXPECT_TRUE(card >= 0 && card <= 3) << g.name;
            }
        }
    }
    EXPECT_EQ(Common::randomPoolSize(), 0u); // nothing was drawn from the pool
}

TEST(NineLineProperties, DrawTheirSixCardsFromThePlainSourceAfterTheField) {
    for (const auto& g : nineLineGames()) {
        RecordingRandom random;
        vx::Runtime runtime;
        runtime.random = &random;
        vx::Runtime::install(&runtime);
        Common::resetRandomPool();

        const auto record = g.makeRecord({});

        // A field of 15 cells takes 30 numbers, and the six cards follow it. The total may be
        // higher, so the cards are located from the end of the log and not at index 30.
        ASSERT_GE(random.values.size(), 6u + 30u);
        const std::size_t first = random.values.size() - 6;
        for (std::size_t i = 0; i < 6; ++i) {
            // Scales a number in [0, 1) to a card from 0 to 3: 0.6 gives 2.4 and so card 2.
            EXPECT_EQ(record->gambleIcons[i], static_cast<int>(std::floor(random.values[first + i] * 4)))
                << g.name << " card " << i;
        }
        EXPECT_EQ(Common::randomPoolSize(), 0u);
        // The runtime and its source are locals of this pass, so the global pointer is cleared
        // before they are destroyed.
        vx::Runtime::install(nullptr);
    }
}

TEST(NineLineProperties, SaveOncePerChangeOfTheWin) {
    ScriptedRuntime rt;
    for (const auto& g : nineLineGames()) {
        int saves = 0;
        const auto record = g.makeRecord([&saves] { ++saves; });
        struct Step {
            int value;
            int savesAfter;
        };
        // A record starts with a win of 0, so setting 0 first saves nothing. 45 saves once and its
        // repeats do not, 90 is the second change, the return to 0 the third, and the last 0
        // leaves the count at 3.
        for (const Step s :
             {Step{0, 0}, Step{45, 1}, Step{45, 1}, Step{45 + 0, 1}, Step{90, 2}, Step{0, 3}, Step{0, 3}}) {
            record->setPaid(s.value);
            EXPECT_EQ(record->paid(), s.value) << g.name;
            EXPECT_EQ(saves, s.savesAfter) << g.name << " after " << s.value;
        }
        // Other fields are plain and save nothing.
        record->isTaken = false;
        record->freeGames = 15;
        record->gambleIcons[0] = 3;
        EXPECT_EQ(saves, 3) << g.name;
    }
}

} // namespace
