// The template's pay-table pages: each page slides down over the one before it, the pay table is filled for
// the current bet and lines, and the code after the last page closes them.
#include "games/template/SlotGame.h"

#include "games/template/GameProperties.h"
#include "shell/AssetRegistry.h"
#include "shell/GameClient.h"
#include "shell/IntervalsHolder.h"

#include <cmath>
#include <string>

namespace {

// Pay-table pages are built one at a time as clips and slid down from above the layer by a
// repeating interval. initInfoPage builds the page and starts the interval, and
// infoPageAppearanceAnimation moves it and then hands over to GS_INFO. initNextInfoPage opens
// another page or, after the last, removes both clips and returns to GS_IDLE. They share
// infoPageNum, which between calls holds the index of the page to open next, so it also counts the
// pages opened so far.
constexpr const char* SHOW_PAY_TABLE = "showPayTable";

// Halves go up: 2.5 gives 3. The slide rounds the positive distance and negates it afterwards, so
// a page 2.5 above its place is put at -3.
double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

} // namespace

// The search goes depth first and does not test the parent itself. A child with the right name
// that is no text field does not end it: its own children are searched next. The result is null
// when nothing matches.
vx::TextPtr SlotGame::fieldNamed(const vx::DisplayObject& parent, const std::string& name) {
    for (const vx::DisplayPtr& child : parent.children()) {
        if (child->name == name) {
            if (auto field = std::dynamic_pointer_cast<vx::TextField>(child)) {
                return field;
            }
        }
        if (vx::TextPtr found = fieldNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// infoPageNum must be a valid index into infoPagesClass here, as at() throws otherwise.
void SlotGame::initInfoPage() {
    setGameStatus(GS_BUSY);
    // The block holds until the slide's last tick lifts it under the same key.
    block(SHOW_PAY_TABLE, true);
    stopAllSounds();
    playSound("SoundInfo");
    for (vx::ClipPtr* page : {&prevInfoPage, &currentInfoPage}) {
        if (*page) {
            (*page)->removeFromParent();
            page->reset();
        }
    }
    const std::vector<std::string>& pages = _config.infoPagesClass;
    const std::string payTableClass = _config.title + "PayTable";
    auto makePage = [&](int index) {
        const std::string& pageClass = pages.at(static_cast<std::size_t>(index));
        vx::ClipPtr page = AssetRegistry::createClip(pageClass);
        if (payTableLayerMc) {
            payTableLayerMc->addChild(page);
        }
        // The check runs for the page underneath too, so the pay table keeps its figures while the
        // next page slides over it.
        if (pageClass == payTableClass) {
            initPayTable(page);
        }
        return page;
    };
    // The page before is built anew and added first, so that the new page lies above it.
    if (infoPageNum > 0) {
        prevInfoPage = makePage(infoPageNum - 1);
    }
    currentInfoPage = makePage(infoPageNum);
    // The page starts with its lower edge at 0, just out of view.
    currentInfoPage->y = -currentInfoPage->height();
    ++infoPageNum;
    infoPageAnimationCurrentFrame = 0;
    holder.intervalsHolder().addInterval(key("InfoPageAnimation"), _config.infoPageAnimationInterval,
                                         guarded([this] { infoPageAppearanceAnimation(); }));
}

void SlotGame::infoPageAppearanceAnimation() {
    const int total = _config.infoPageAnimationTotalFrames;
    // With 4 frames and a height of 100 the ticks put the page at -75, -50, -25 and 0, and the
    // fifth tick finishes. A total of 0 finishes on the first tick, before the division is
    // reached.
    if (infoPageAnimationCurrentFrame < total) {
        ++infoPageAnimationCurrentFrame;
        if (currentInfoPage) {
            currentInfoPage->y =
                -roundHalfUp(currentInfoPage->height() * (total - infoPageAnimationCurrentFrame) / total);
        }
        return;
    }
    holder.intervalsHolder().removeInterval(key("InfoPageAnimation"));
    if (currentInfoPage) {
        currentInfoPage->y = 0;
    }
    infoPageAnimationCurrentFrame = 0;
    setGameStatus(GS_INFO);
    block(SHOW_PAY_TABLE, false);
}

// With three pages, calls at 1 and 2 open the second and third page, and the call at 3 closes
// them.
void SlotGame::initNextInfoPage() {
    if (infoPageNum < static_cast<int>(_config.infoPagesClass.size())) {
        initInfoPage();
        return;
    }
    infoPageNum = 0;
    for (vx::ClipPtr* page : {&prevInfoPage, &currentInfoPage}) {
        if (*page) {
            (*page)->removeFromParent();
            page->reset();
        }
    }
    setGameStatus(GS_IDLE);
}

// Fields are found by name: the pay of symbol 3 for a run of 5 goes to slot_3_5_txt.
void SlotGame::initPayTable(const vx::ClipPtr& page) {
    const SlotRules::Tables& tables = _rules.tables();
    for (std::size_t symbol = 0; symbol < tables.payTable.size(); ++symbol) {
        const std::vector<int>& pays = tables.payTable[symbol];
        const bool scatter = static_cast<int>(symbol) == tables.bonusSlotIndex;
        const bool wild = static_cast<int>(symbol) == tables.wildSlotIndex;
        for (std::size_t count = 1; count <= pays.size(); ++count) {
            const std::string stem = "slot_" + std::to_string(symbol) + "_" + std::to_string(count);
            // A scatter pays for each line played, as in SlotRules::scatterPay. A pay of 5 at 2
            // per line on 9 lines shows 90 for the scatter and 10 for another symbol.
            const int pay = pays[count - 1] * game.betPerLine * (scatter ? static_cast<int>(game.lines) : 1);
            setText(fieldNamed(*page, stem + "_txt"), std::to_string(pay));
            // Wilds on their own keep multiplier 1 and the scatter is passed over on lines, so
            // neither has a doubled pay to show.
            if (_config.doubledPays && !scatter && !wild) {
                setText(fieldNamed(*page, stem + "_double_txt"), std::to_string(pay * 2));
            }
        }
    }
    if (_config.payLabels) {
        showPayLabels(*page);
    }
}
