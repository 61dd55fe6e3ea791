// The asset lookup: the shell's drawn names resolve to what the code expects of them, names compare exactly,
// and a name the library lacks fails with an error that names it.
#include "shell/AssetRegistry.h"

#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Looks names up in AssetRegistry and checks the kind, children and measures of what comes back. A
// lookup by name gives an asset that is either a clip, from which create makes instances, or a
// sound with its definition; createClip and sound are the direct ways to each. The tests tie the
// drawn library to the code that uses it: a renamed child or a changed size shows up here. The
// runtime member has to exist before any lookup is made.
class Assets : public ::testing::Test {
protected:
    vx::test::TestRuntime rt;
};

TEST_F(Assets, TheShellsClipsResolveWithTheChildrenTheCodeUses) {
    struct Row {
        std::string name;
        std::vector<std::string> children;
    };
    // Child names are paths from the clip itself, with a slash for each level down.
    const std::vector<Row> rows = {
        {"GameClient",
         {"bgleft_mc", "bgright_mc", "buttons_left_mc/buttons_frame_mc", "buttons_right_mc/buttons_frame_mc",
          "buttons_right_mc/bor1_mc", "buttons_right_mc/bor2_mc", "screen_mc/page_frame_mc",
          "screen_mc/message_box_mc/message_txt"}},
        {"MainCtrlBtn", {"text_mc", "status_mc"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssetRegistry::Asset asset = AssetRegistry::assetByName(row.name);
        ASSERT_TRUE(asset.isClip());
        EXPECT_FALSE(asset.isSound());
        vx::ClipPtr first = asset.create();
        // The second way to an instance; if the two shared one clip, moving or stopping it in one
        // place would change the other.
        vx::ClipPtr second = AssetRegistry::createClip(row.name);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, second) << "every request is an instance of its own";
        for (const std::string& child : row.children) {
            EXPECT_NE(first->find(child), nullptr) << child;
        }
    }
}

TEST_F(Assets, TheControlButtonHasALabelPerButtonAndThreeLampFrames) {
    vx::ClipPtr button = AssetRegistry::createClip("MainCtrlBtn");
    // childAs asks for the type as well as the name, so a child redrawn as another kind fails here
    // even though a plain find would still succeed.
    EXPECT_EQ(button->childAs<vx::MovieClip>("text_mc")->totalFrames(), 10);
    EXPECT_EQ(button->childAs<vx::MovieClip>("status_mc")->totalFrames(), 3);
    EXPECT_DOUBLE_EQ(button->width(), 96);
    EXPECT_DOUBLE_EQ(button->height(), 96);
    EXPECT_NE(AssetRegistry::createClip("GameClient")
                  ->childAs<vx::TextField>("screen_mc/message_box_mc/message_txt"),
              nullptr);
}

TEST_F(Assets, TheShellsDrawnMeasuresAreTheOnesTheLayoutAssumes) {
    vx::ClipPtr shell = AssetRegistry::createClip("GameClient");
    // The sizes are read from fresh instances, before any code has scaled or moved them, so they
    // are the drawn ones.
    EXPECT_DOUBLE_EQ(shell->height(), 480);
    EXPECT_DOUBLE_EQ(shell->find("buttons_left_mc")->width(), 96);
    EXPECT_DOUBLE_EQ(shell->find("buttons_right_mc")->width(), 96);
    EXPECT_DOUBLE_EQ(shell->find("bgleft_mc")->width(), 200);
    EXPECT_DOUBLE_EQ(shell->find("bgright_mc")->width(), 200);
    EXPECT_DOUBLE_EQ(shell->find("screen_mc")->width(), 640);
    EXPECT_DOUBLE_EQ(shell->find("screen_mc")->height(), 480);
}

TEST_F(Assets, ASoundResolvesToItsDefinition) {
    AssetRegistry::Asset asset = AssetRegistry::assetByName("TestFixtureSound");
    ASSERT_TRUE(asset.isSound());
    EXPECT_FALSE(asset.isClip());
    EXPECT_EQ(asset.sound->lengthMs, 250);
    // Unlike a clip, a sound is not made anew for each request: both lookups give the same
    // definition.
    EXPECT_EQ(AssetRegistry::sound("TestFixtureSound"), asset.sound);
}

TEST_F(Assets, AMissingNameFailsWithAnErrorNamingIt) {
    struct Row {
        std::string name;
        std::function<void()> lookup;
    };
    // The near misses rule out a lenient lookup: other case, a trailing space, and "Sound", which
    // is just the end of a real name.
    const std::vector<Row> rows = {
        {"NoSuchAsset", [] { AssetRegistry::assetByName("NoSuchAsset"); }},
        {"gameclient", [] { AssetRegistry::createClip("gameclient"); }},
        {"MainCtrlBtn ", [] { AssetRegistry::createClip("MainCtrlBtn "); }},
        {"Sound", [] { AssetRegistry::sound("Sound"); }},
        // The right name of the wrong kind is missing as well.
        {"MainCtrlBtn", [] { AssetRegistry::sound("MainCtrlBtn"); }},
        {"TestFixtureSound", [] { AssetRegistry::createClip("TestFixtureSound"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.lookup();
            // Reached only when the lookup returned normally; an exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const vx::AssetError& error) {
            // The name is searched for with its quotes, so the trailing space in "MainCtrlBtn "
            // must be visible in the message.
            EXPECT_NE(std::string(error.what()).find("\"" + row.name + "\""), std::string::npos)
                << error.what();
        }
    }
    // Asking with has answers false for an unknown name and raises no error.
    EXPECT_FALSE(AssetRegistry::has("gameclient"));
    EXPECT_TRUE(AssetRegistry::has("GameClient"));
}

} // namespace
