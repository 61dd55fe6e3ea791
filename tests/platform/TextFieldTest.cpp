// Text fields: UTF-8 editing at the caret, maxChars, the password mask, change events and the draw revision.
#include "platform/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Works a TextField through its public calls and members and checks the text, caret and change
// count that result. Text set from code and text typed at the caret take different paths: setText
// and appendText replace or extend the content as given, while insertText filters, respects the
// limit and fires onChange. Positions and lengths count characters, so a two-byte Cyrillic letter
// counts as one. The later cases cover what is drawn, through the mask and the revision counter,
// and the box that takes hits.
TEST(TextFieldEditing, CyrillicTextIsEditedByCharacterNotByByte) {
    TextField field;
    field.input = true;
    int changes = 0;
    field.onChange.connect([&] { ++changes; });
    field.setText("Привет");
    EXPECT_EQ(changes, 0); // setting from code is no typing
    EXPECT_EQ(field.length(), 6u);
    EXPECT_EQ(field.caret(), 6u);
    field.backspace();
    EXPECT_EQ(field.text(), "Приве");
    field.setCaret(2);
    field.insertText("ё");
    EXPECT_EQ(field.text(), "Прёиве");
    EXPECT_EQ(field.caret(), 3u);
    field.setCaret(0);
    field.backspace(); // nothing before the caret
    EXPECT_EQ(field.text(), "Прёиве");
    // A caret past the end is clamped to the length, here from 100 to 6.
    field.setCaret(100);
    EXPECT_EQ(field.caret(), 6u);
    // The two changes are the first backspace and the insert; the backspace at caret 0 removed
    // nothing and so fired nothing.
    EXPECT_EQ(changes, 2);
}

TEST(TextFieldEditing, TypingHonoursMaxCharsAndDropsControlCharacters) {
    struct Row {
        std::string before;
        std::size_t maxChars;
        bool multiline;
        std::string typed;
        std::string after;
    };
    // A maxChars of 0 means no limit. The limit counts characters: "ab" with a limit of 4 takes
    // two of the three Ж, although each is two bytes long. A line feed survives in a multiline
    // field only, while a carriage return is dropped in both.
    const std::vector<Row> rows = {
        {"abc", 5, false, "defg", "abcde"},
        {"abcde", 5, false, "x", "abcde"},
        {"ab", 4, false, "ЖЖЖ", "abЖЖ"},
        {"", 0, false, "a\tb\nc\r", "abc"},
        {"", 0, true, "a\nb\r", "a\nb"},
        {"abcdef", 3, false, "x", "abcdef"}, // longer than the limit already: nothing more fits
    };
    for (const auto& row : rows) {
        TextField field;
        field.maxChars = row.maxChars;
        field.multiline = row.multiline;
        field.setText(row.before);
        int changes = 0;
        field.onChange.connect([&] { ++changes; });
        field.insertText(row.typed);
        EXPECT_EQ(field.text(), row.after) << "typing \"" << row.typed << "\" into \"" << row.before << "\"";
        // One insertText fires one change however many characters it adds, and none when nothing
        // fits.
        EXPECT_EQ(changes, row.after == row.before ? 0 : 1) << row.typed;
    }
}

TEST(TextFieldEditing, SetTextIsNotLimitedByMaxChars) {
    TextField field;
    field.maxChars = 2;
    field.setText("abcdef");
    EXPECT_EQ(field.text(), "abcdef");
    field.appendText("g");
    EXPECT_EQ(field.text(), "abcdefg");
}

TEST(TextFieldEditing, APasswordFieldShowsOneStarPerCharacter) {
    TextField field;
    field.password = true;
    field.setText("Пароль1");
    EXPECT_EQ(field.displayText(), "*******");
    EXPECT_EQ(field.text(), "Пароль1");
    // The description must carry the mask too, or the password would show up wherever a field is
    // printed.
    EXPECT_NE(field.describe().find("text=\"*******\""), std::string::npos);
    EXPECT_EQ(field.describe().find("Пароль"), std::string::npos);
}

TEST(TextFieldRevision, EveryVisibleChangeBumpsItAndNothingElseDoes) {
    TextField field;
    std::uint64_t r = field.revision();
    EXPECT_EQ(field.revision(), r);
    // Moves r on to the new revision after each check, so every step is compared with the one just
    // before it.
    auto bumped = [&](const char* what) {
        std::uint64_t now = field.revision();
        EXPECT_GT(now, r) << what;
        r = now;
    };
    field.setText("a");
    bumped("setText");
    field.setText("a");
    EXPECT_EQ(field.revision(), r) << "the same text";
    TextFormat f = field.format();
    f.color = 0xFFFF0000;
    field.setFormat(f);
    bumped("setFormat");
    // Assigned as a member, with no setter call such as setText to announce it, yet the next
    // revision() must differ.
    field.boxWidth = 300;
    bumped("boxWidth");
    field.password = true;
    bumped("password");
    field.background = 0xFFFFFFFF;
    bumped("background");
    field.setCaret(0);
    bumped("caret");
    field.name = "renamed";
    field.x = 40;
    EXPECT_EQ(field.revision(), r) << "name and place are not drawn into the field";
}

TEST(TextFieldBox, TheWholeBoxIsItsBoundsAndItsHitArea) {
    TextField field;
    field.boxWidth = 200;
    field.boxHeight = 30;
    field.x = 10;
    EXPECT_DOUBLE_EQ(field.width(), 200);
    EXPECT_DOUBLE_EQ(field.height(), 30);
    // Hits are tested in the parent's coordinates: with x at 10 the box spans 10 to 210, so 205 is
    // inside and 211 outside. The field has no text, so the box alone decides.
    EXPECT_TRUE(field.hitTest({205, 29}));
    EXPECT_FALSE(field.hitTest({211, 5}));
    field.visible = false;
    EXPECT_FALSE(field.hitTest({20, 5}));
}

} // namespace
} // namespace vx
