// Text fields: UTF-8 text with line breaks, alignment, colour and size; editable input fields with a caret
// and an optional password mask.
#pragma once

#include "platform/DisplayObject.h"

#include <cstdint>
#include <string>

namespace vx {

struct TextFormat {
    double size = 16;
    Color color = 0xFF000000;
    bool bold = false;
    int align = 0; // 0 left, 1 centre, 2 right
};

class TextField : public DisplayObject {
public:
    TextField();
    const char* kind() const override { return "text"; }

    const std::string& text() const { return _text; }
    // Sets the text as it stands (maxChars limits typing only) and puts the caret at its end.
    void setText(const std::string& utf8);
    void appendText(const std::string& utf8); // keeps the caret

    TextFormat format() const { return _format; }
    void setFormat(const TextFormat& f);

    // The field's box in own coordinates; text that does not fit is clipped by the renderer.
    double boxWidth = 100;
    double boxHeight = 20;
    bool multiline = true;
    bool wordWrap = false;
    Color background = 0; // 0 alpha means none
    Color border = 0;

    // Input fields take focus from a click and edit their text from typed input.
    bool input = false;
    bool password = false;    // shows one "*" per character
    std::size_t maxChars = 0; // 0 means no limit, counted in characters

    // Caret position in characters (not bytes), 0..length.
    std::size_t caret() const { return _caret; }
    void setCaret(std::size_t c);
    std::size_t length() const; // in characters
    // The editing steps of typing: each raises onChange when it changed the text. insertText puts the text at
    // the caret, drops control characters (line breaks too, unless the field is multiline) and what does
    // not fit in maxChars; backspace removes the whole character before the caret.
    void insertText(const std::string& utf8);
    void backspace();

    // What is drawn: the text, or its mask for a password field.
    std::string displayText() const;
    // Changes with every change of what is drawn (text, format, box, colours, flags, caret), also through the
    // public fields, so renderers can cache one texture per field.
    std::uint64_t revision() const;

    // Raised after the user's typing changed the text (not after setText).
    Signal<> onChange;
    // Raised when Return is pressed while the field has the focus.
    Signal<> onReturn;

    // The whole box counts: its bounds, and where the pointer hits it.
    Rect localBounds() const override;
    bool hitTest(Point stagePoint) const override;
    bool shapesContain(Point local) const override;
    std::string describe() const override;

private:
    struct Look {
        std::string text;
        TextFormat format;
        double boxWidth = 0, boxHeight = 0;
        bool multiline = false, wordWrap = false, input = false, password = false;
        Color background = 0, border = 0;
        std::size_t caret = 0;
        bool operator==(const Look& o) const;
    };
    Look look() const;

    std::string _text;
    TextFormat _format;
    std::size_t _caret = 0;
    mutable Look _seen;
    mutable std::uint64_t _revision = 1;
};

using TextPtr = std::shared_ptr<TextField>;

} // namespace vx
