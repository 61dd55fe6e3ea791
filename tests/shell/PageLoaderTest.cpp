// The page loader on its own: what loading does, that an unload with no page shown touches nothing, and that
// an unloaded page is released only once the event that removed it has returned.
#include "shell/PageLoader.h"

#include "shell/GameClient.h"
#include "shell/InputInterface.h"
#include "shell/IntervalsHolder.h"
#include "support/AppHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vx::test::AppHarness;

// Has no updateHelp, so a Page made from it carries an empty refresh function.
class PlainPage : public vx::DisplayObject {};

// Counts its refreshes, so a test can tell whether the function carried by the Page reaches this
// very object.
class HelpPage : public vx::DisplayObject {
public:
    void updateHelp() { ++runs; }
    int runs = 0;
};

// No page classes are registered, so the shell starts with an empty screen frame.
class Loader : public ::testing::Test {
protected:
    AppHarness app;
    PageLoader& loader() { return app.shell().pageLoader(); }
};

TEST_F(Loader, APageOfAClassWithAGuideRefreshCarriesIt) {
    auto help = std::make_shared<HelpPage>();
    PageLoader::Page withHelp = PageLoader::Page::of(help);
    ASSERT_TRUE(static_cast<bool>(withHelp.updateHelp));
    withHelp.updateHelp();
    EXPECT_EQ(help->runs, 1);
    EXPECT_FALSE(static_cast<bool>(PageLoader::Page::of(std::make_shared<PlainPage>()).updateHelp));
}

TEST_F(Loader, LoadingShowsThePageRemembersItAndRefreshesTheGuide) {
    ASSERT_FALSE(loader().current_mc());
    auto page = std::make_shared<HelpPage>();
    // One call has three effects, checked in turn: the page becomes the current one, it hangs in
    // the shell's page frame, and its guide refresh runs once.
    loader().loadPage(PageLoader::Page::of(page));
    EXPECT_EQ(loader().current_mc().view, page);
    EXPECT_EQ(page->parent(), app.shell().pageFrame().get());
    EXPECT_EQ(page->runs, 1) << "the first page is an operator page, which is told";
}

TEST_F(Loader, AnUnloadWithNoPageShownTouchesNothing) {
    int ticks = 0;
    // A timer, an enabled button and a control block are set up first, so that a reset done by the
    // unload would show in at least one of them.
    app.shell().intervalsHolder().addInterval("Tick", 40, [&ticks] { ++ticks; });
    app.shell().inputInterface().setCtrlBtnsEnabled({1});
    app.shell().inputInterface().setCtrlBlocking("Busy", true);
    loader().unloadPage();
    // Exactly one period of the timer, so a single tick proves that it survived the unload.
    app.advance(40);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(app.shell().inputInterface().ctrlBtnsEnabled()[0], 1);
    EXPECT_TRUE(app.shell().inputInterface().isCtrlBlocked());
}

TEST_F(Loader, AnUnloadedPageIsOffTheScreenAtOnceAndReleasedAfterTheEvent) {
    auto first = std::make_shared<PlainPage>();
    std::weak_ptr<PlainPage> firstLeft = first;
    // The test gives up its own reference, so from here on the weak pointer shows whether the
    // loader still holds the page.
    loader().loadPage(PageLoader::Page::of(std::move(first)));
    loader().unloadPage();
    auto second = std::make_shared<PlainPage>();
    std::weak_ptr<PlainPage> secondLeft = second;
    loader().loadPage(PageLoader::Page::of(std::move(second)));
    // The second unload comes before pending work has run, so both pages wait together. A loader
    // that kept only the latest page would release the first one too early.
    loader().unloadPage();

    EXPECT_EQ(app.shell().pageFrame()->numChildren(), 0u);
    EXPECT_FALSE(loader().current_mc());
    EXPECT_EQ(loader().retiredPages(), 2u);
    EXPECT_FALSE(firstLeft.expired());
    EXPECT_FALSE(secondLeft.expired());
    // Stands for the return of the event: the deferred release runs here, and both pages lose
    // their last owner.
    app.runPending();
    EXPECT_EQ(loader().retiredPages(), 0u);
    EXPECT_TRUE(firstLeft.expired());
    EXPECT_TRUE(secondLeft.expired());
}

} // namespace
