// The reference game's pay-table pages: code 1 slides the pay table in, filled for the current bet and lines,
// then the info page over a fresh pay table, and closes both.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;

// Opens the pay-table pages with code 1 and reads them from their layer, lowest page first. The
// first code slides in a pay table, the second puts a new one in place with the info page sliding
// over it, and the third empties the layer. The pays are worked out when a page is built, so a
// test sets bet and lines before opening.
std::vector<vx::ClipPtr> pages(SlotGameHarness& h) {
    std::vector<vx::ClipPtr> shown;
    for (const vx::DisplayPtr& child : h.find("pay_table_layer_mc")->children()) {
        shown.push_back(std::dynamic_pointer_cast<vx::MovieClip>(child));
    }
    return shown;
}

// Searches the page and everything below it for a text field of that name. A clip with the same
// name does not end the search, and "(none)" tells a missing field from an empty one.
std::string field(const vx::ClipPtr& page, const std::string& name) {
    std::vector<vx::DisplayPtr> open{page};
    while (!open.empty()) {
        vx::DisplayPtr next = open.back();
        open.pop_back();
        if (next->name == name) {
            if (auto text = std::dynamic_pointer_cast<vx::TextField>(next)) {
                return text->text();
            }
        }
        open.insert(open.end(), next->children().begin(), next->children().end());
    }
    return "(none)";
}

// Counts from the start of the log, so the expected numbers add up over a test.
int infoSounds(SlotGameHarness& h) {
    int count = 0;
    for (const auto& [at, sound] : h.startsSince(0)) {
        count += sound == "SoundInfo" ? 1 : 0;
    }
    return count;
}

struct PayCase {
    std::string field;
    std::string shows;
};

TEST(MariviqueGamePayTable, CodeOneShowsThePaysAtTheCurrentBetThenTheInfoPageThenTheGame) {
    SlotGameHarness h(4000); // 400 credits: bet 2 on 9 lines
    h.openFromLobby();
    ASSERT_EQ(h.record().betPerLine, 2);
    h.send(1);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h.input().ctrlBlocking().count("showPayTable"));
    EXPECT_EQ(infoSounds(h), 1);
    ASSERT_EQ(pages(h).size(), 1u);
    // Kept to the end of the test: while this pointer holds the first page, the later comparison
    // cannot mistake a new page for it.
    const vx::ClipPtr payTable = pages(h)[0];
    EXPECT_EQ(payTable->y, -480);
    for (int step = 1; step <= 12; ++step) {
        h->advance(20);
        // The page moves 40 a step, from -440 at step 1 to 0 at step 12; the status follows one
        // step later.
        EXPECT_EQ(payTable->y, -480 * (12 - step) / 12) << "step " << step;
    }
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(20);
    EXPECT_EQ(h.status(), SlotGame::GS_INFO);
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
    std::vector<int> lit(10, InputInterface::LAMP_OFF);
    lit[1] = InputInterface::LAMP_LIT;
    EXPECT_EQ(h->lamps(), lit);

    // Rows 0, 8 and 11 depend on the bet alone: 400 × 2 = 800, with twice that in the doubled
    // field. Row 12 is multiplied by the lines too, 2 × 2 × 9 = 36. Row 11 has no doubled field at
    // all.
    const std::vector<PayCase> pays{
        {"slot_12_2_txt", "36"},
        {"slot_12_3_txt", "90"},
        {"slot_12_4_txt", "360"},
        {"slot_12_5_txt", "9000"},
        {"slot_11_2_txt", "20"},
        {"slot_11_3_txt", "500"},
        {"slot_11_4_txt", "5000"},
        {"slot_11_5_txt", "18000"},
        {"slot_8_3_txt", "40"},
        {"slot_8_4_txt", "200"},
        {"slot_8_5_txt", "800"},
        {"slot_8_3_double_txt", "80"},
        {"slot_8_4_double_txt", "400"},
        {"slot_8_5_double_txt", "1600"},
        {"slot_0_2_txt", "4"},
        {"slot_0_2_double_txt", "8"},
        {"slot_11_2_double_txt", "(none)"},
    };
    for (const PayCase& c : pays) {
        EXPECT_EQ(field(payTable, c.field), c.shows) << c.field;
    }

    h.send(1);
    ASSERT_EQ(pages(h).size(), 2u);
    EXPECT_EQ(infoSounds(h), 2);
    EXPECT_NE(pages(h)[0], payTable) << "a fresh pay table lies beneath";
    EXPECT_EQ(field(pages(h)[0], "slot_8_5_txt"), "800");
    // The new pay table lies in place at once, and the info page alone slides.
    EXPECT_EQ(pages(h)[0]->y, 0);
    EXPECT_EQ(pages(h)[1]->y, -480);
    h->advance(260);
    EXPECT_EQ(h.status(), SlotGame::GS_INFO);
    EXPECT_EQ(pages(h)[1]->y, 0);

    h.send(1);
    EXPECT_TRUE(pages(h).empty());
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(infoSounds(h), 2) << "closing makes no sound";
}

TEST(MariviqueGamePayTable, AnotherBetShowsItsOwnPaysWhenThePagesOpenAgain) {
    SlotGameHarness h(4000);
    h.openFromLobby();
    h.send(3); // 3 lines
    h.send(8); // bet 3
    h.send(1);
    h->advance(260);
    EXPECT_EQ(field(pages(h)[0], "slot_12_3_txt"), "45") << "5 × 3 × 3 lines";
    // 400 × 3 = 1200, doubled to 2400; the 3 lines play no part in this row.
    EXPECT_EQ(field(pages(h)[0], "slot_8_5_double_txt"), "2400");
}

} // namespace
