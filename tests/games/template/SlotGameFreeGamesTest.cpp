// A free-games series of the reference game on the virtual clock: the trigger spin at face value, the award
// message and its prompt, free spins from the free-games strip at three times, retriggers, the budget of a
// free spin, the end message and the series' win waiting to be taken.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;
using Field = SlotRules::Field;

// The key under which the bonus messages block input; blocked() looks for this one alone, so
// blocks held under other names do not affect it.
constexpr const char* BONUS_BLOCK = "MariviqueBonus";
// 200 credits: the starting bet per line is 1 on nine lines, a stake of 90 units.
constexpr std::int32_t CREDITS = 2000;

const SlotRules& rules() {
    return MariviqueRules::instance();
}

// Three scatters on reels 1 to 3 and nothing else that pays: 5 × the total bet.
Field triggerField() {
    return {12, 1, 2, 12, 4, 5, 12, 7, 8, 1, 2, 0, 4, 5, 3};
}

// Three 0s on line 1: 5 bets per line.
Field lineField() {
    return {1, 0, 2, 3, 0, 5, 6, 0, 8, 1, 2, 4, 4, 5, 3};
}

// Three 4s on line 1: 10 bets per line.
Field tenField() {
    return {1, 4, 2, 3, 4, 5, 6, 4, 8, 1, 2, 0, 0, 5, 3};
}

// The pooled numbers of a free spin that takes `field` as its first candidate. Its forced-loss number is 0,
// which would force a loss in a paid spin.
std::vector<double> freeSpin(const Field& field, int freeGamesTotal) {
    std::vector<double> numbers{0.0};
    // The numbers fit the strip as it is cut for `freeGamesTotal`; with another total the same
    // numbers may land on other symbols.
    const std::vector<double> cells = numbersForField(rules(), field, freeGamesTotal);
    numbers.insert(numbers.end(), cells.begin(), cells.end());
    return numbers;
}

// Keeps playing order, because the pool hands the numbers out one after another and has no notion
// of where a spin begins.
std::vector<double> joined(const std::vector<std::vector<double>>& spins) {
    std::vector<double> all;
    for (const auto& spin : spins) {
        all.insert(all.end(), spin.begin(), spin.end());
    }
    return all;
}

// The trigger spin and then `free` free spins of a first series.
std::vector<double> series(const std::vector<Field>& free) {
    std::vector<std::vector<double>> spins{vx::test::spinOf(rules(), triggerField())};
    for (const Field& field : free) {
        // The total stays 15 for the whole list, so `free` must not hold a retriggering field
        // before its last entry; the spins after it would be drawn from a shorter strip than their
        // numbers were made for.
        spins.push_back(freeSpin(field, 15));
    }
    return joined(spins);
}

// Moves the clock 10 ms at a time until `done` holds; false when it did not within `limitMs`.
bool runUntil(SlotGameHarness& h, const std::function<bool()>& done, std::int64_t limitMs = 300000) {
    // The condition is tested before the clock moves and once more when the limit is reached, so a
    // state that already holds is accepted without spending time.
    for (std::int64_t spent = 0; !done(); spent += 10) {
        if (spent >= limitMs) {
            return false;
        }
        h->advance(10);
    }
    return true;
}

// When a sound last started, -1 when never.
std::int64_t lastStart(SlotGameHarness& h, const std::string& sound) {
    // The log is read to its end and later entries overwrite earlier ones, leaving the last start.
    // Its time is on the same clock as loop().now(), which lets tests aim at an exact moment after
    // a sound began.
    std::int64_t when = -1;
    for (const auto& entry : h->runtime().sounds.entries()) {
        if (entry.event == "start" && entry.libraryName == sound) {
            when = entry.timeMs;
        }
    }
    return when;
}

bool messageShows(SlotGameHarness& h, int picture) {
    return h.visible("main_bonus_message_mc") && h.frame("main_bonus_message_mc/message_mc") == picture;
}

bool blocked(SlotGameHarness& h) {
    return h.input().ctrlBlocking().count(BONUS_BLOCK) > 0;
}

std::vector<int> allLit() {
    return std::vector<int>(10, InputInterface::LAMP_LIT);
}

TEST(SlotGameFreeGames, TheTriggerSpinPaysOnceAndItsAwardIgnoresEveryCodeUntilThePrompt) {
    // Five times the total bet of 9 is 45. Checking the rules first separates a changed pay table
    // from a fault in the game's flow.
    ASSERT_EQ(rules().fieldWin(triggerField(), 9), 45);
    SlotGameHarness h(CREDITS);
    h.openFromLobby();
    ASSERT_EQ(h.record().betPerLine, 1);
    vx::test::scriptPool(h->runtime().random, series({vx::test::quietField()}));
    ASSERT_TRUE(h->press(7));
    // Read after the press, so the stake is already accounted for; what follows must leave this
    // budget untouched until the win is taken.
    const double budget = h.terminal().maxWin();
    // The outcome is in the record as soon as the spin starts, before any reel has stopped.
    EXPECT_EQ(h.record().paid(), 45) << "the trigger spin is valued at face value";
    EXPECT_EQ(h.record().freeGames, 15);
    EXPECT_EQ(h.record().freeGame, 0);

    ASSERT_TRUE(runUntil(h, [&] { return messageShows(h, SlotGame::BONUS_MESSAGE_AWARD); }));
    const std::int64_t shown = lastStart(h, "SoundMVQBonusStart");
    ASSERT_GE(shown, 0);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(blocked(h));
    EXPECT_TRUE(h.visible("red_bonus_message_mc"));
    EXPECT_EQ(h.frame("message_mc"), 7);
    EXPECT_EQ(h.frame("message_mc/message_mc"), 1) << "the prompt stands still during the message";
    EXPECT_EQ(h->runtime().sounds.playing(), std::vector<std::string>{"SoundMVQBonusStart"});
    EXPECT_EQ(h.text("win_txt"), "WIN 45");
    EXPECT_EQ(h.terminal().credits(), CREDITS - 90) << "the trigger spin's win is neither taken nor doubled";
    EXPECT_EQ(h.terminal().maxWin(), budget);

    // runUntil may notice the message up to 10 ms late, so the target is counted from the logged
    // start of its sound. This lands 1 ms before the 3100 ms are over, the last moment at which
    // codes must still be ignored.
    h->advance(shown + 3099 - h->loop().now());
    for (int code = 0; code < SlotGame::CTRL_CODES; ++code) {
        h.send(code);
    }
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_EQ(h.record().freeGame, 0) << "every code is ignored while the award message stands";
    EXPECT_EQ(h->lamps(), std::vector<int>(10, InputInterface::LAMP_OFF));

    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    EXPECT_FALSE(blocked(h));
    EXPECT_EQ(h->lamps(), allLit());
    EXPECT_TRUE(messageShows(h, SlotGame::BONUS_MESSAGE_AWARD)) << "the award stays on show at the prompt";
    // The prompt is a clip nested in message_mc. The cast gives null when the object is missing or
    // is no movie clip, and the assertion then stops the test before it is used.
    const auto prompt = std::dynamic_pointer_cast<vx::MovieClip>(h.find("message_mc/message_mc"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isPlaying());
    EXPECT_EQ(prompt->currentFrame(), prompt->frameOfLabel("f1"));
    EXPECT_EQ(h.text("win_txt"), "WIN 45");
}

// `send` returns an AssertionResult, so an input that cannot be made, such as a button that does
// not take the press, fails the test with its own reason.
struct PromptCode {
    std::string name;
    std::function<::testing::AssertionResult(SlotGameHarness&)> send;
};

std::ostream& operator<<(std::ostream& out, const PromptCode& c) {
    return out << c.name;
}

class SlotGameFreeGamesPrompt : public ::testing::TestWithParam<PromptCode> {};

TEST_P(SlotGameFreeGamesPrompt, StartsTheFirstFreeSpin) {
    SlotGameHarness h(CREDITS);
    h.openFromLobby();
    vx::test::scriptPool(h->runtime().random, series({vx::test::quietField()}));
    ASSERT_TRUE(h->press(7));
    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    // Taken at the prompt, so the comparison below covers the free spin alone and not the paid
    // trigger spin before it.
    const double budget = h.terminal().maxWin();

    ASSERT_TRUE(GetParam().send(h));
    ASSERT_NE(h.game(), nullptr) << "no code leaves the game from the prompt";
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_EQ(h.record().freeGame, 1);
    EXPECT_EQ(h.messageText(), "1 OF 15 FREE GAMES");
    EXPECT_FALSE(h.visible("main_bonus_message_mc"));
    EXPECT_TRUE(h.visible("red_bonus_message_mc"));
    // The first free spin is scripted with the quiet field, so the trigger's 45 must still be on
    // show.
    EXPECT_EQ(h.text("win_txt"), "WIN 45");
    EXPECT_EQ(h.terminal().credits(), CREDITS - 90) << "a free spin costs nothing";
    EXPECT_EQ(h.terminal().maxWin(), budget) << "and adds nothing to the budget";
}

// The cases cover short presses of two buttons, a long press and a click on a screen button, all
// of which must have the same effect at the prompt.
INSTANTIATE_TEST_SUITE_P(
    AnyCode, SlotGameFreeGamesPrompt,
    ::testing::Values(PromptCode{"button0", [](SlotGameHarness& h) { return h->press(0); }},
                      PromptCode{"button7", [](SlotGameHarness& h) { return h->press(7); }},
                      PromptCode{"button9Held", [](SlotGameHarness& h) { return h->hold(9, 2100); }},
                      PromptCode{"denominationButton",
                                 [](SlotGameHarness& h) {
                                     return h->click(std::string(SlotGameHarness::GAME) + "denomination_btn");
                                 }}),
    [](const ::testing::TestParamInfo<PromptCode>& tested) { return tested.param.name; });

TEST(SlotGameFreeGames, AWholeSeriesTriplesEveryFreeSpinAndOffersItsTotalAsOneWin) {
    ASSERT_EQ(rules().fieldWin(lineField(), 9), 5);
    // One paying spin among fifteen keeps the sum easy to follow: its 5 credits count as 15, and
    // with the trigger's 45 the series comes to 60.
    std::vector<Field> free(15, vx::test::quietField());
    free[0] = lineField();
    SlotGameHarness h(CREDITS);
    h.openFromLobby();
    vx::test::scriptPool(h->runtime().random, series(free));
    ASSERT_TRUE(h->press(7));
    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    h.send(7);

    // The text of spin 1 is stored here, since code 7 has already started it. A further text is
    // added whenever freeGame exceeds the number stored, and the reset to 0 at the end adds
    // nothing, so exactly fifteen are expected.
    std::vector<std::string> counts{h.messageText()};
    ASSERT_TRUE(runUntil(h, [&] {
        if (h.record().freeGame > static_cast<int>(counts.size())) {
            counts.push_back(h.messageText());
        }
        return messageShows(h, SlotGame::BONUS_MESSAGE_END);
    }));
    ASSERT_EQ(counts.size(), 15U);
    EXPECT_EQ(counts[1], "2 OF 15 FREE GAMES");
    EXPECT_EQ(counts[14], "15 OF 15 FREE GAMES");
    EXPECT_EQ(h.record().slots, vx::test::quietField()) << "free spins draw from the free-games strip";

    const std::int64_t shown = lastStart(h, "SoundMVQBonusEnd");
    ASSERT_GE(shown, 0);
    EXPECT_EQ(h.record().paid(), 45 + 3 * 5)
        << "the trigger at face value, the free spin's line at three times";
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), "60");
    EXPECT_EQ(h.record().freeGames, 0);
    EXPECT_EQ(h.record().freeGame, 0);
    EXPECT_FALSE(h.visible("red_bonus_message_mc"));
    EXPECT_EQ(h.frame("message_mc"), 1);
    EXPECT_EQ(h.messageText(), "");
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(blocked(h));
    EXPECT_EQ(h->runtime().sounds.playing(), std::vector<std::string>{"SoundMVQBonusEnd"});

    // The end message lasts 5700 ms from the start of its sound. Code 7 is sent 1 ms before that
    // and must not take the win early.
    h->advance(shown + 5699 - h->loop().now());
    h.send(7);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY) << "the end message ignores every code";
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_FALSE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(h.frame("message_mc"), 4);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
    EXPECT_EQ(h->runtime().sounds.playing(), std::vector<std::string>{"SoundWait"});
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
    EXPECT_EQ(h.terminal().credits(), CREDITS - 90);

    // Read before the take, because the budget pays for the win when it is taken and not when it
    // is drawn.
    const double budget = h.terminal().maxWin();
    ASSERT_TRUE(h->press(7));
    // 60 credits are 600 units, so the terminal goes from 1910 to 2510 at the press, while the
    // game still needs time to return to idle.
    EXPECT_EQ(h.terminal().credits(), CREDITS - 90 + 600) << "the take credits the whole series' win";
    EXPECT_DOUBLE_EQ(h.terminal().maxWin(), budget - 600);
    ASSERT_TRUE(runUntil(
        h, [&] { return h.status() == SlotGame::GS_IDLE; }, 10000));
    EXPECT_EQ(h.text("win_txt"), "WINNER PAID 60");
}

TEST(SlotGameFreeGames, RetriggersAddFifteenEachAndTheCountGoesOnAgainstTheNewTotal) {
    ASSERT_EQ(rules().fieldWin(triggerField(), 9), 45);
    SlotGameHarness h(CREDITS);
    // The record is filled in before the game opens, so it resumes an unfinished series at the
    // prompt, with 14 of 15 spins played and the trigger's 45 not yet taken. That saves playing
    // fourteen spins first.
    h.record().freeGames = 15;
    h.record().freeGame = 14;
    h.record().setPaid(45);
    h.record().isTaken = false;
    h.openFromLobby();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    // The totals 15, 30 and 45 are those in force when each spin starts; the fifteen games a spin
    // adds count from the next one.
    vx::test::scriptPool(h->runtime().random,
                         joined({freeSpin(triggerField(), 15), freeSpin(triggerField(), 30),
                                 freeSpin(vx::test::quietField(), 45)}));
    // Marks the time before the spin, so that an award sound logged earlier cannot pass for that
    // of the retrigger.
    const std::int64_t started = h->loop().now();
    h.send(7);
    EXPECT_EQ(h.messageText(), "15 OF 15 FREE GAMES");
    // The new total is in the record at once, while the text still counts against the old 15 until
    // the next spin starts.
    EXPECT_EQ(h.record().freeGames, 30);
    EXPECT_EQ(h.record().paid(), 45 + 3 * 45) << "a retrigger pays at three times";

    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    EXPECT_TRUE(messageShows(h, SlotGame::BONUS_MESSAGE_RETRIGGER));
    EXPECT_GT(lastStart(h, "SoundMVQBonusStart"), started) << "the retrigger message has the award sound";
    EXPECT_EQ(h.text("win_txt"), "WIN 180");
    h.send(2);
    EXPECT_EQ(h.messageText(), "16 OF 30 FREE GAMES");
    EXPECT_EQ(h.record().slots, triggerField()) << "drawn with one entry cut from the strip";
    EXPECT_EQ(h.record().freeGames, 45);

    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    EXPECT_TRUE(messageShows(h, SlotGame::BONUS_MESSAGE_RETRIGGER));
    h.send(0);
    EXPECT_EQ(h.messageText(), "17 OF 45 FREE GAMES");
    EXPECT_EQ(h.record().slots, vx::test::quietField()) << "drawn with two entries cut from the strip";
    // Two retriggers at three times add 270 to the first 45, which makes 315; the quiet third spin
    // adds nothing.
    EXPECT_EQ(h.record().paid(), 45 + 2 * 3 * 45);
}

// `maxWin` is in terminal units, whereas `paid` is in credits, as the record keeps it.
struct BudgetCase {
    double maxWin;
    Field result;
    int paid;
};

std::ostream& operator<<(std::ostream& out, const BudgetCase& c) {
    return out << "maxWin " << c.maxWin;
}

class SlotGameFreeSpinBudget : public ::testing::TestWithParam<BudgetCase> {};

// Paid 50 so far at 2 per line: a candidate of 10 bets per line is worth (50 + 3 × 2 × 10) × 10 = 1100 units.
TEST_P(SlotGameFreeSpinBudget, CoversTheSeriesWinSoFar) {
    ASSERT_EQ(rules().fieldWin(tenField(), 9), 10);
    SlotGameHarness h(4000);
    h.record().freeGames = 15;
    h.record().setPaid(50);
    h.record().isTaken = false;
    h.openFromLobby();
    // The worth of 1100 units rests on a bet of 2 per line, which the game sets on opening with
    // these credits, so it is checked before the budget is scripted.
    ASSERT_EQ(h.record().betPerLine, 2);
    // Set after opening and just before the spin, so that the candidate is measured against
    // exactly this figure.
    h.terminal().setMaxWin(GetParam().maxWin);
    // The second candidate is a redraw within the same spin, so its cells follow directly without
    // another leading number.
    vx::test::scriptPool(h->runtime().random, joined({freeSpin(tenField(), 15),
                                                      numbersForField(rules(), vx::test::quietField(), 15)}));
    h.send(7);
    EXPECT_EQ(h.record().slots, GetParam().result);
    EXPECT_EQ(h.record().paid(), GetParam().paid);
    // A free spin leaves the budget as it was, whether its candidate was kept or replaced.
    EXPECT_EQ(h.terminal().maxWin(), GetParam().maxWin);
}

// The limit is inclusive. At 1100 the candidate fits exactly and adds 3 × 2 × 10 = 60 to the 50;
// at 1099 it is one unit too dear, the quiet field takes its place and the 50 stands.
INSTANTIATE_TEST_SUITE_P(WorkedNumbers, SlotGameFreeSpinBudget,
                         ::testing::Values(BudgetCase{1100, tenField(), 110},
                                           BudgetCase{1099, vx::test::quietField(), 50}));

} // namespace
