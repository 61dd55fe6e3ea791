// The asset library: the fixture page, errors that name their entry and file, inheritance of entries, sounds,
// and a check of every entry of the real library.
#include "platform/AssetLibrary.h"

#include "platform/TextField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace vx {
namespace {

namespace fs = std::filesystem;

// A library of its own in a fresh folder, removed afterwards.
class TempLibrary {
public:
    // Two random numbers go into the folder name because create_directories accepts a folder that
    // exists already: on a name clash two test runs would quietly share their files.
    TempLibrary() {
        std::random_device rd;
        _dir = fs::temp_directory_path() / ("vx-assets-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_dir);
    }
    // The error_code form keeps a failed removal from throwing; an exception leaving a destructor
    // would end the whole test program.
    ~TempLibrary() {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    // The name may hold folders: "sub/b.json" needs "sub" made first, since an ofstream creates no
    // folders. The stream is a temporary, so the file is written and closed before the call
    // returns and a load() chained to it sees the full text.
    TempLibrary& file(const std::string& name, const std::string& json) {
        fs::create_directories((_dir / name).parent_path());
        std::ofstream(_dir / name) << json;
        return *this;
    }
    // Files have to be written before this call. Errors in the files' form are thrown from here,
    // while errors inside an entry wait until the entry is used.
    AssetLibrary load() const { return AssetLibrary(_dir); }
    const fs::path& dir() const { return _dir; }

private:
    fs::path _dir;
};

// Catches AssetError alone, so an exception of another type still fails the test. When nothing is
// thrown the fixed text comes back; it holds none of the expected fragments, so the caller's
// search fails and can print it.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(AssetFixture, TheTestPageHasItsButtonFieldsFramesAndLabels) {
    AssetLibrary lib(AssetLibrary::defaultDir());
    ASSERT_TRUE(lib.isClip("TestFixturePage"));
    ClipPtr page = lib.createClip("TestFixturePage");
    EXPECT_EQ(page->totalFrames(), 4);
    EXPECT_EQ(page->currentFrame(), 1);
    EXPECT_FALSE(page->isPlaying()); // the stop on its first frame
    EXPECT_DOUBLE_EQ(page->width(), 640);
    EXPECT_DOUBLE_EQ(page->height(), 480);

    auto button = page->childAs<Button>("ok_btn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->totalFrames(), 3);
    EXPECT_DOUBLE_EQ(button->x, 20);
    auto label = button->childAs<TextField>("label_txt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "OK");
    EXPECT_FALSE(label->mouseEnabled);

    auto title = page->childAs<TextField>("title_txt");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "TEST PAGE");
    EXPECT_EQ(title->format().align, 1);
    EXPECT_EQ(title->format().color, 0xFFFFFFFFu);
    EXPECT_FALSE(title->input);
    auto name = page->childAs<TextField>("name_txt");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->input);
    EXPECT_FALSE(name->password);
    EXPECT_EQ(name->maxChars, 12u);
    auto secret = page->childAs<TextField>("secret_txt");
    ASSERT_NE(secret, nullptr);
    EXPECT_TRUE(secret->input && secret->password);

    // Lookups see only the children of the current frame. The badge is absent on frame 1 and
    // appears at "f1", so the jump has to come between the two checks.
    EXPECT_EQ(page->childByName("badge_mc"), nullptr);
    EXPECT_TRUE(page->gotoAndStop("f1"));
    EXPECT_NE(page->childByName("badge_mc"), nullptr);
    // A string is tried as a label first: read as a number, "2" would have led to frame 2 instead
    // of 3.
    EXPECT_TRUE(page->gotoAndStop("2")); // the digit label, on frame 3
    EXPECT_EQ(page->currentFrame(), 3);
    // The frame's action runs inside the call, so the playhead is on frame 2 when gotoAndStop
    // returns, with no event loop involved.
    page->gotoAndStop(4); // the action of the last frame returns to f1
    EXPECT_EQ(page->currentFrame(), 2);

    // Made after the first page was moved to frame 2, so a playhead or child shared between
    // instances of one entry would show here.
    ClipPtr again = lib.createClip("TestFixturePage");
    EXPECT_NE(again, page);
    EXPECT_NE(again->childByName("ok_btn"), page->childByName("ok_btn"));
    EXPECT_EQ(again->currentFrame(), 1);
}

TEST(AssetFixture, SoundEntriesGiveTheirLengthAndTone) {
    AssetLibrary lib(AssetLibrary::defaultDir());
    ASSERT_TRUE(lib.isSound("TestFixtureSound"));
    auto s = lib.sound("TestFixtureSound");
    EXPECT_EQ(s->name, "TestFixtureSound");
    EXPECT_EQ(s->lengthMs, 250);
    EXPECT_DOUBLE_EQ(s->frequency, 440);
    EXPECT_DOUBLE_EQ(s->endFrequency, 660);
    EXPECT_DOUBLE_EQ(s->volume, 0.2);
    EXPECT_EQ(s->wave, "square");
    // The kinds exclude each other: an entry that is a sound answers no to isClip.
    EXPECT_FALSE(lib.isClip("TestFixtureSound"));
}

TEST(AssetErrors, AMissingEntryOrReferenceIsNamed) {
    TempLibrary temp;
    temp.file("page.json",
              R"({"Page": {"type": "clip", "children": [{"name": "ok_btn", "ref": "MissingButton"}]},
                               "Derived": {"base": "MissingBase"}})");
    // Loading succeeds although both entries point to something absent, because references are
    // followed only when an entry is created.
    AssetLibrary lib = temp.load();
    EXPECT_NE(errorOf([&] { lib.createClip("NoSuchPage"); }).find("\"NoSuchPage\""), std::string::npos);
    EXPECT_NE(errorOf([&] { lib.sound("NoSuchSound"); }).find("\"NoSuchSound\""), std::string::npos);
    // The message has to name three things: the missing target, the entry that refers to it and
    // the file that entry stands in.
    std::string ref = errorOf([&] { lib.createClip("Page"); });
    EXPECT_NE(ref.find("\"MissingButton\""), std::string::npos) << ref;
    EXPECT_NE(ref.find("\"Page\""), std::string::npos) << ref;
    EXPECT_NE(ref.find("page.json"), std::string::npos) << ref;
    std::string base = errorOf([&] { lib.createClip("Derived"); });
    EXPECT_NE(base.find("\"MissingBase\""), std::string::npos) << base;
    // has() answers for an unknown name without throwing, and says yes to "Page" although that
    // entry cannot be built.
    EXPECT_FALSE(lib.has("NoSuchPage"));
    EXPECT_TRUE(lib.has("Page"));
}

TEST(AssetErrors, MalformedFilesAreReportedWithTheirFileName) {
    struct Row {
        const char* what;
        std::map<std::string, std::string> files;
        std::string expected;
    };
    // These faults stop the load itself. 5E8888 is valid in form but far beyond the largest
    // double, about 1.8E308, and counts as malformed instead of turning into infinity. The last
    // row needs two files, one in a subfolder, so it also shows that subfolders are read and share
    // one set of names.
    const std::vector<Row> rows = {
        {"syntax", {{"bad.json", R"({"A": {"type": "clip",}})"}}, "bad.json: malformed JSON"},
        {"a number out of range", {{"big.json", R"({"A": {"x": 5E8888}})"}}, "big.json: malformed JSON"},
        {"not an object", {{"list.json", R"([1, 2])"}}, "list.json: must hold one JSON object"},
        {"an entry that is no object", {{"num.json", R"({"A": 5})"}}, "num.json: entry \"A\" must be"},
        {"twice",
         {{"a.json", R"({"A": {"type": "clip"}})"}, {"sub/b.json", R"({"A": {"type": "clip"}})"}},
         "entry \"A\" is defined already in"},
    };
    for (const auto& row : rows) {
        TempLibrary temp;
        for (const auto& [name, json] : row.files) {
            temp.file(name, json);
        }
        // The loaded library is dropped at once; only what the load throws matters here.
        std::string error = errorOf([&] { temp.load(); });
        EXPECT_NE(error.find(row.expected), std::string::npos) << row.what << ": " << error;
    }
    EXPECT_NE(errorOf([] { AssetLibrary(fs::path("/nonexistent/vx-assets")); }).find("does not exist"),
              std::string::npos);
}

TEST(AssetErrors, BadEntriesNameTheirFileEntryAndProblem) {
    struct Row {
        std::string entry;
        std::string expected;
    };
    // Each text is the body of one entry, and the second string is the part of the message that
    // tells this problem from the others. With "on": [3, 2], for example, both frames exist in the
    // clip of 3, so only their order is wrong.
    const std::vector<Row> rows = {
        {R"({"type": "clip", "colour": "#fff"})", "unknown key \"colour\""},
        {R"({"type": "movie"})", "unknown type \"movie\""},
        {R"({"frames": 2})", "needs a \"type\""},
        {R"({"type": "clip", "graphics": [{"rect": [0, 0, 1, 1], "fill": "red"}]})",
         "\"fill\" must be a colour"},
        {R"({"type": "clip", "graphics": [{"rect": [0, 0, 1]}]})", "\"rect\" must be a list of four numbers"},
        {R"({"type": "clip", "frames": 2, "labels": {"f1": 3}})", "names frame 3 of a clip with 2 frames"},
        {R"({"type": "clip", "frames": 2, "actions": {"1": "jump 2"}})", "action \"jump 2\" must be"},
        {R"({"type": "clip", "frames": 2, "actions": {"1": "gotoAndPlay win"}})", "neither a label"},
        {R"({"type": "clip", "frames": 3, "children": [{"type": "clip", "on": [3, 2]}]})",
         "ends before it starts"},
        {R"({"type": "clip", "children": [{"name": "s", "type": "sound"}]})", "a sound cannot be a child"},
        {R"({"type": "text", "align": "middle"})", "\"align\" must be"},
        {R"({"type": "clip", "children": [{"name": "a/b", "type": "clip"}]})", "cannot hold \"/\""},
    };
    for (const auto& row : rows) {
        TempLibrary temp;
        // Gives every body the same entry name, so the check of the message's beginning can be the
        // same for all rows.
        temp.file("entries.json", "{\"Broken\": " + row.entry + "}");
        AssetLibrary lib = temp.load(); // entries are checked when first used
        // Uses create rather than createClip because the rows also hold a text entry, an unknown
        // type and an entry without a type.
        std::string error = errorOf([&] { lib.create("Broken"); });
        EXPECT_NE(error.find("entries.json: entry \"Broken\""), std::string::npos)
            << row.entry << ": " << error;
        EXPECT_NE(error.find(row.expected), std::string::npos) << row.entry << ": " << error;
    }
}

class AssetInheritance : public ::testing::Test {
protected:
    // Has to stay above lib: members are initialised in the order of their declaration, and lib's
    // initialiser writes its file through temp.
    TempLibrary temp;
    // The faulty entries at the end can share a file with the good ones because an entry is
    // checked only when it is used. The chain under test is Screen, then GameScreen, then
    // SwappedScreen, with Label and Message brought in by reference.
    AssetLibrary lib{temp.file("screens.json", R"({
        "Label": {"type": "text", "text": "LABEL", "color": "#FFFFFF", "width": 200},
        "Message": {"type": "clip", "frames": 8, "children": [{"name": "message_txt", "ref": "Label"}]},
        "OtherMessage": {"type": "clip", "frames": 2},
        "Screen": {"type": "clip", "frames": 2, "labels": {"idle": 1},
            "children": [
                {"name": "bg_mc", "type": "clip", "graphics": [{"rect": [0, 0, 640, 480], "fill": "#000000"}]},
                {"name": "title_txt", "ref": "Label", "x": 10, "y": 5},
                {"name": "message_mc", "ref": "Message", "x": 0, "y": 300, "on": 2},
                {"name": "win_txt", "type": "text", "text": "WIN"},
                {"name": "old_btn", "type": "button"}
            ]},
        "GameScreen": {"base": "Screen", "frames": 3,
            "children": [
                {"name": "bg_mc", "graphics": [{"rect": [0, 0, 640, 480], "fill": "#102030"}]},
                {"name": "title_txt", "text": "MARIVIQUE", "color": "#FFD54F"},
                {"name": "message_mc/message_txt", "text": "PRESS START"},
                {"name": "win_txt", "remove": true},
                {"name": "old_btn", "rename": "back_btn", "x": 30},
                {"name": "extra_mc", "type": "clip", "x": 7}
            ]},
        "SwappedScreen": {"base": "GameScreen",
            "children": [{"name": "message_mc", "ref": "OtherMessage"}]},
        "Loop1": {"base": "Loop2"},
        "Loop2": {"type": "clip", "children": [{"name": "a", "ref": "Loop1"}]},
        "Misspelt": {"base": "Screen", "children": [{"name": "titel_txt", "text": "X"}]},
        "GhostRemoval": {"base": "Screen", "children": [{"name": "ghost", "remove": true}]},
        "TypeChange": {"base": "Screen", "type": "button"}
    })")
                         .load()};

    // Gives "(none)" where no text field is found at the path, so a comparison fails with a
    // readable value instead of following a null pointer.
    std::string textOf(const ClipPtr& clip, const std::string& path) {
        auto field = clip->childAs<TextField>(path);
        return field ? field->text() : "(none)";
    }
};

TEST_F(AssetInheritance, ADerivedEntryChangesRenamesRemovesAndAddsChildren) {
    // Both are built from the same library so that the checks can show that deriving an entry
    // leaves its base as it was.
    ClipPtr base = lib.createClip("Screen");
    ClipPtr game = lib.createClip("GameScreen");
    EXPECT_EQ(base->totalFrames(), 2);
    EXPECT_EQ(game->totalFrames(), 3); // a plain key replaces the base's
    EXPECT_EQ(game->frameOfLabel("idle"), 1);

    EXPECT_EQ(textOf(game, "title_txt"), "MARIVIQUE");
    // A colour of six digits becomes opaque: "#FFD54F" gets FF in front as its alpha byte.
    EXPECT_EQ(game->childAs<TextField>("title_txt")->format().color, 0xFFFFD54Fu);
    EXPECT_DOUBLE_EQ(game->childByName("title_txt")->x, 10);        // kept from the base
    // Three layers meet in this one child: the width of 200 comes from Label, x of 10 from Screen
    // and the text from GameScreen.
    EXPECT_DOUBLE_EQ(game->childByName("title_txt")->width(), 200); // kept from the referenced entry
    EXPECT_EQ(textOf(base, "title_txt"), "LABEL");
    // A list of graphics replaces the inherited one. Had it been appended, the base's black
    // rectangle would still be at index 0.
    EXPECT_EQ(game->childByName("bg_mc")->graphics.at(0).fill, 0xFF102030u);
    EXPECT_EQ(base->childByName("bg_mc")->graphics.at(0).fill, 0xFF000000u);

    EXPECT_EQ(game->childByName("win_txt"), nullptr);
    EXPECT_NE(base->childByName("win_txt"), nullptr);
    EXPECT_EQ(game->childByName("old_btn"), nullptr);
    // The renamed child is still a button, and the x given beside "rename" is applied in the same
    // step.
    auto back = game->childAs<Button>("back_btn");
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->x, 30);
    // A name unknown to the base is accepted here because the child brings its own type; it goes
    // above the inherited children.
    EXPECT_EQ(game->childAt(game->numChildren() - 1)->name, "extra_mc");

    // The message is placed on frame 2 only, so both clips have to go there before its text can be
    // read.
    game->gotoAndStop(2);
    EXPECT_EQ(textOf(game, "message_mc/message_txt"), "PRESS START"); // a path into a referenced child
    auto message = game->childAs<MovieClip>("message_mc");
    EXPECT_EQ(message->totalFrames(), 8);
    EXPECT_DOUBLE_EQ(message->y, 300);
    base->gotoAndStop(2);
    EXPECT_EQ(textOf(base, "message_mc/message_txt"), "LABEL");
}

TEST_F(AssetInheritance, NewContentForAChildKeepsItsNamePlaceAndFrames) {
    // Two levels deep: GameScreen has already changed the text inside message_mc, and this entry
    // now replaces what that child is made of.
    ClipPtr swapped = lib.createClip("SwappedScreen");
    EXPECT_EQ(swapped->childByName("message_mc"), nullptr); // still only on frame 2
    swapped->gotoAndStop(2);
    auto message = swapped->childAs<MovieClip>("message_mc");
    ASSERT_NE(message, nullptr);
    // 2 frames come from OtherMessage, where Message had 8; y stays 300 because the placement
    // belongs to the child in Screen.
    EXPECT_EQ(message->totalFrames(), 2);
    EXPECT_DOUBLE_EQ(message->y, 300);
    // The text GameScreen set at message_mc/message_txt goes with the old content; it neither
    // creates a field in the new clip nor counts as an error.
    EXPECT_EQ(message->childByName("message_txt"), nullptr);
    EXPECT_EQ(textOf(swapped, "title_txt"), "MARIVIQUE"); // the rest of its base stays
}

TEST_F(AssetInheritance, MistakesInInheritanceAreErrors) {
    struct Row {
        std::string entry;
        std::string expected;
    };
    // Loop1 takes Loop2 as its base, and Loop2 has a child that refers to Loop1, so the circle
    // runs through both kinds of link and has to end in an error, not in endless recursion.
    // "titel_txt" gives neither type nor ref, so it can only be meant as a change to an inherited
    // child.
    const std::vector<Row> rows = {
        {"Loop1", "is built on itself"},
        {"Misspelt", "child \"titel_txt\": names no inherited child"},
        {"GhostRemoval", "child \"ghost\": no inherited child"},
        {"TypeChange", "gives both \"base\" and \"type\""},
    };
    for (const auto& row : rows) {
        std::string error = errorOf([&] { lib.createClip(row.entry); });
        EXPECT_NE(error.find(row.expected), std::string::npos) << row.entry << ": " << error;
    }
}

TEST(AssetLibraryContents, EveryEntryOfTheLibraryLoads) {
    AssetLibrary lib(AssetLibrary::defaultDir());
    auto names = lib.names();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    EXPECT_NE(std::find(names.begin(), names.end(), "TestFixturePage"), names.end());
    for (const auto& name : names) {
        // Building each entry is what checks it; loading alone does not. The try stands inside the
        // loop so that one bad entry is reported and the rest are still tried.
        try {
            if (lib.isSound(name)) {
                lib.sound(name);
            } else {
                lib.create(name);
            }
        } catch (const AssetError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(AssetLibraryContents, TheEnvironmentCanPointToAnotherLibrary) {
    TempLibrary temp;
    temp.file("only.json", R"({"OnlyEntry": {"type": "clip"}})");
    const char* before = std::getenv("VANTORIX_ASSETS");
    // Copied before setenv, which may invalidate the pointer from getenv. After that the pointer
    // serves only to tell a variable that was unset from one that was empty.
    std::string saved = before ? before : "";
    setenv("VANTORIX_ASSETS", temp.dir().c_str(), 1);
    // The variable is read at each call, so a change takes effect within the running process.
    EXPECT_EQ(AssetLibrary::defaultDir(), temp.dir());
    EXPECT_EQ(AssetLibrary(AssetLibrary::defaultDir()).names(), std::vector<std::string>{"OnlyEntry"});
    // An empty value counts as not set and leads back to the folder compiled in as
    // VANTORIX_ASSET_DIR.
    setenv("VANTORIX_ASSETS", "", 1);
    EXPECT_EQ(AssetLibrary::defaultDir(), fs::path(VANTORIX_ASSET_DIR));
    // Other tests of this process call defaultDir() too; without this they would look in a folder
    // that is removed when this test ends.
    if (before) {
        setenv("VANTORIX_ASSETS", saved.c_str(), 1);
    } else {
        unsetenv("VANTORIX_ASSETS");
    }
}

} // namespace
} // namespace vx
