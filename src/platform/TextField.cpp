// Text fields: UTF-8 text, format, caret editing with maxChars and a password mask, and the draw revision.
#include "platform/TextField.h"

#include "platform/DumpText.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace vx {

// revision() notices a change only through this comparison, so a property left out of it would
// change without raising the number.
bool TextField::Look::operator==(const Look& o) const {
    return text == o.text && format.size == o.format.size && format.color == o.format.color &&
           format.bold == o.format.bold && format.align == o.format.align && boxWidth == o.boxWidth &&
           boxHeight == o.boxHeight && multiline == o.multiline && wordWrap == o.wordWrap &&
           input == o.input && password == o.password && background == o.background && border == o.border &&
           caret == o.caret;
}

TextField::TextField() {
    _seen = look();
}

// Replaces the text as given: the character filter, maxChars and onChange belong to insertText.
void TextField::setText(const std::string& utf8) {
    _text = utf8;
    _caret = length();
}

// The caret stays where it was, which remains valid because the text only grows.
void TextField::appendText(const std::string& utf8) {
    _text += utf8;
}

void TextField::setFormat(const TextFormat& f) {
    _format = f;
}

// Positions count characters, not bytes, and anything past the end becomes the end.
void TextField::setCaret(std::size_t c) {
    _caret = std::min(c, length());
}

std::size_t TextField::length() const {
    return utf8::length(_text);
}

void TextField::insertText(const std::string& utf8) {
    std::string clean;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t next = utf8::nextChar(utf8, i);
        auto c = static_cast<unsigned char>(utf8[i]);
        // Only one-byte characters can be controls, so a tab is dropped while multi-byte text
        // passes.
        bool control = next == i + 1 && (c < 0x20 || c == 0x7F);
        if (!control || (c == '\n' && multiline)) {
            clean.append(utf8, i, next - i);
            ++chars;
        }
        i = next;
    }
    if (maxChars > 0) {
        std::size_t have = length();
        // Text set by setText may already exceed the limit, and the unsigned subtraction would
        // then wrap. With maxChars 10 and 8 present, room is 2, so a paste of 5 keeps its first 2.
        // A maxChars of 0 means no limit.
        std::size_t room = have >= maxChars ? 0 : maxChars - have;
        if (chars > room) {
            clean.resize(utf8::offset(clean, room));
            chars = room;
        }
    }
    if (chars == 0) {
        return;
    }
    _caret = std::min(_caret, length());
    // The caret is turned into a byte offset: after a two-byte "é", caret 1 is byte 2.
    _text.insert(utf8::offset(_text, _caret), clean);
    _caret += chars;
    onChange.emit();
}

void TextField::backspace() {
    _caret = std::min(_caret, length());
    if (_caret == 0) {
        return;
    }
    std::size_t from = utf8::offset(_text, _caret - 1);
    // Removes all bytes of the character, so no broken sequence is left.
    _text.erase(from, utf8::nextChar(_text, from) - from);
    --_caret;
    onChange.emit();
}

// One star per character keeps caret positions valid in the mask.
std::string TextField::displayText() const {
    return password ? std::string(length(), '*') : _text;
}

// Changes are found by comparing on demand, so properties can be assigned directly. Several
// changes between two calls raise the number once, and a change undone in between not at all.
std::uint64_t TextField::revision() const {
    Look now = look();
    if (!(now == _seen)) {
        _seen = std::move(now);
        ++_revision;
    }
    return _revision;
}

TextField::Look TextField::look() const {
    return {displayText(), _format,  boxWidth,   boxHeight, multiline, wordWrap,
            input,         password, background, border,    _caret};
}

Rect TextField::localBounds() const {
    return Rect{0, 0, boxWidth, boxHeight}.united(DisplayObject::localBounds());
}

// The whole box takes the pointer, even where it shows no text.
bool TextField::shapesContain(Point local) const {
    return Rect{0, 0, boxWidth, boxHeight}.contains(local) || DisplayObject::shapesContain(local);
}

bool TextField::hitTest(Point stagePoint) const {
    return DisplayObject::hitTest(stagePoint);
}

std::string TextField::describe() const {
    // Uses the displayed text, so a dump shows a password only as stars.
    return DisplayObject::describe() + " text=" + dumptext::quoted(displayText());
}

} // namespace vx
