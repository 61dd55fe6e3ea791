// The stage: frame ticks, pointer hit tests and event dispatch, keyboard focus and typing, and the tree dump.
#include "platform/Stage.h"

#include "platform/EventLoop.h"
#include "platform/MovieClip.h"

#include <algorithm>

namespace vx {

namespace {

bool disabledButton(const DisplayObject* o) {
    // A null pointer or an object that isn't a Button casts to null, so both give false.
    auto button = dynamic_cast<const Button*>(o);
    return button != nullptr && !button->enabled;
}

// The deepest target under the point among obj's children, topmost first.
DisplayPtr pick(const DisplayObject& obj, Point p) {
    const auto& kids = obj.children();
    // The first hit is returned, so the backward walk lets a later child win over the siblings it
    // covers.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const DisplayPtr& child = *it;
        // Each of these rules out the whole subtree, not just the child. A zero scale flattens the
        // object and has no inverse, so the point could not be mapped into it.
        if (!child->visible || !child->mouseEnabled || child->scaleX == 0 || child->scaleY == 0) {
            continue;
        }
        Point local = child->globalToLocal(p);
        // The clip is tested in the child's own coordinates and cuts off its descendants as well.
        if (child->clip && !child->clip->contains(local)) {
            continue;
        }
        if (!child->mouseChildren || disabledButton(child.get())) {
            // A disabled button swallows the pointer as a whole, so nothing inside it can be reached.
            if (child->hitTest(p)) {
                return child;
            }
            // A miss goes on to the siblings beneath rather than ending the search.
            continue;
        }
        // Descendants come before the child's own shapes, so a parent is returned only where none
        // of its children takes the point.
        if (DisplayPtr deeper = pick(*child, p)) {
            return deeper;
        }
        if (child->shapesContain(local)) {
            return child;
        }
    }
    return nullptr;
}

// A field is added before its descendants, which gives the order that Tab steps through. A hidden
// parent hides its fields from Tab too.
void collectInputFields(const DisplayObject& o, std::vector<TextPtr>& out) {
    for (const auto& c : o.children()) {
        if (!c->visible) {
            continue;
        }
        if (auto field = std::dynamic_pointer_cast<TextField>(c); field && field->input) {
            out.push_back(field);
        }
        collectInputFields(*c, out);
    }
}

void dumpChildren(const DisplayObject& o, const std::string& prefix, std::string& out) {
    for (std::size_t i = 0; i < o.numChildren(); ++i) {
        const DisplayPtr& c = o.children()[i];
        // The index counts all siblings, named or not: an unnamed child after two named ones is
        // "#2".
        std::string step = c->name.empty() ? "#" + std::to_string(i) : c->name;
        std::string path = prefix.empty() ? step : prefix + "/" + step;
        out += path + " " + c->describe() + "\n";
        dumpChildren(*c, path, out);
    }
}

// Only objects that listen are held: few do, and the frame must not pay for the rest of the tree.
void collectListening(const DisplayObject& o, std::vector<DisplayObject*>& out) {
    for (const auto& c : o.children()) {
        // A zero skips the whole subtree, so the count has to cover descendants as well as the
        // child itself.
        if (c->frameListeners() == 0) {
            continue;
        }
        if (!c->onEnterFrame.empty()) {
            out.push_back(c.get());
        }
        collectListening(*c, out);
    }
}

} // namespace

Stage::Stage(EventLoop& loop, int width, int height) : _loop(loop), _width(width), _height(height) {
    _isStage = true;
}

Stage::~Stage() {
    // Set before the children go, so that a frameWorkChanged call during their removal wants no
    // frames and cannot connect to the loop again.
    _closing = true;
    removeAllChildren();
    _loop.onFrame().disconnect(_frameToken);
    // What is left of it is no stage any more, as a cast would find.
    _isStage = false;
}

// Acts only when the need for frames flips, with _frameToken as the record of the connection, so
// repeated calls are harmless. One playing clip and no listeners give 1 + 0 > 0 and connect; when
// both counts reach 0 the stage disconnects.
void Stage::frameWorkChanged() {
    // The loop skips frames that nobody takes, so an idle stage costs nothing; frames keep their grid.
    const bool wanted = !_closing && playingClips() + frameListeners() > 0;
    if (wanted && _frameToken == 0) {
        _frameToken = _loop.onFrame().connect([this] { tickFrame(); });
    } else if (!wanted && _frameToken != 0) {
        _loop.onFrame().disconnect(_frameToken);
        // Without this reset the next need for frames would take the stage for connected and never
        // subscribe.
        _frameToken = 0;
    }
}

void Stage::resize(int width, int height) {
    _width = width;
    _height = height;
}

DisplayPtr Stage::hitTarget(Point p) const {
    return pick(*this, p);
}

bool Stage::handCursorAt(Point p) const {
    DisplayPtr target = hitTarget(p);
    for (const DisplayObject* o = target.get(); o != nullptr && o != this; o = o->parent()) {
        // Tested before useHandCursor, so a disabled button shows no hand even when it or a parent
        // asks for one.
        if (disabledButton(o)) {
            return false;
        }
        if (o->useHandCursor) {
            return true;
        }
    }
    return false;
}

// Lists the target first and its outermost parent last, leaving out the stage; the list is empty
// when the target is null or the stage. The shared pointers keep the objects alive while handlers
// run.
std::vector<DisplayPtr> Stage::chainOf(DisplayObject* target) const {
    std::vector<DisplayPtr> chain;
    for (DisplayObject* o = target; o != nullptr && o != this; o = o->parent()) {
        if (auto held = o->weak_from_this().lock()) {
            chain.push_back(std::move(held));
        }
    }
    return chain;
}

bool Stage::swallowed(DisplayObject* target) const {
    for (const DisplayObject* o = target; o != nullptr; o = o->parent()) {
        if (disabledButton(o)) {
            return true;
        }
    }
    return false;
}

// Bubbles from the target outwards along a chain fixed before the first handler runs. Each
// listener gets the same event, with the local point in the target's coordinates. The target must
// not be null; callers pass the stage when nothing was hit.
template <class Select> void Stage::dispatch(DisplayObject* target, Point p, Select select) {
    std::vector<DisplayPtr> chain = chainOf(target);
    PointerEvent ev{p, target->globalToLocal(p), target};
    for (const auto& o : chain) {
        select(*o).emit(ev);
    }
    // Looked at after the objects' handlers: if one of them took the outermost object off the
    // stage, the stage does not hear the event.
    if (target == this || (!chain.empty() && chain.back()->parent() == this)) {
        select(*this).emit(ev);
    }
}

// Compares the old and new chains, so parents common to both hear nothing. Moving from B to C
// inside the same A gives chains {B, A} and {C, A}: B gets onMouseOut, C gets onMouseOver, A
// neither.
void Stage::updateOver(Point p) {
    DisplayPtr target = hitTarget(p);
    std::vector<DisplayPtr> now = chainOf(target.get());
    std::vector<DisplayPtr> before;
    for (const auto& w : _overChain) {
        if (auto o = w.lock()) {
            before.push_back(std::move(o));
        }
    }
    // Stored before any handler runs, so a pointer call made from a handler compares with the new
    // chain.
    _overChain.assign(now.begin(), now.end());
    auto in = [](const std::vector<DisplayPtr>& list, const DisplayPtr& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    if (!before.empty()) {
        PointerEvent out{p, before.front()->globalToLocal(p), before.front().get()};
        for (const auto& o : before) {
            // Objects taken off the stage meanwhile are no longer under any pointer.
            if (!in(now, o) && o->stage() == this) {
                o->onMouseOut.emit(out);
            }
        }
    }
    if (!now.empty()) {
        PointerEvent over{p, target->globalToLocal(p), target.get()};
        for (const auto& o : now) {
            // An onMouseOut handler may already have taken the object off the stage.
            if (!in(before, o) && o->stage() == this) {
                o->onMouseOver.emit(over);
            }
        }
    }
}

void Stage::pointerMove(Point p) {
    updateOver(p);
}

void Stage::pointerDown(Point p) {
    updateOver(p);
    // Hit-tested afresh, because the handlers run by updateOver may have changed the tree.
    DisplayPtr hit = hitTarget(p);
    DisplayObject* target = hit ? hit.get() : this;
    _pressed = hit;
    _pressedStage = !hit;
    auto field = std::dynamic_pointer_cast<TextField>(hit);
    // Focus moves before the dispatch, so an onMouseDown handler can still set it elsewhere.
    setFocus(field && field->input ? field : nullptr);
    if (!swallowed(target)) {
        dispatch(
            target, p, [](DisplayObject & o) -> auto& { return o.onMouseDown; });
    }
}

void Stage::pointerUp(Point p) {
    updateOver(p);
    DisplayPtr hit = hitTarget(p);
    DisplayObject* target = hit ? hit.get() : this;
    // The click is decided by where the press and the release fell, before any handler of the release runs:
    // on the pressed object when the release falls within it, else on the innermost button around both.
    DisplayPtr clicked;
    bool clickStage = _pressedStage;
    if (DisplayPtr pressed = _pressed.lock(); pressed && pressed->stage() == this) {
        if (pressed->contains(target)) {
            clicked = pressed;
        } else {
            // Pressing one child of a button and releasing over another clicks the button, since
            // it contains both.
            for (DisplayObject* o = pressed->parent(); o != nullptr && o != this; o = o->parent()) {
                if (o->buttonMode && o->contains(target)) {
                    clicked = o->weak_from_this().lock();
                    break;
                }
            }
        }
    }
    // Cleared before the dispatch, so a press begun inside a handler is not wiped out.
    _pressed.reset();
    _pressedStage = false;
    if (!swallowed(target)) {
        dispatch(
            target, p, [](DisplayObject & o) -> auto& { return o.onMouseUp; });
    }
    // Checked again because an onMouseUp handler may have removed or disabled the object.
    if (clicked && clicked->stage() == this && !swallowed(clicked.get())) {
        dispatch(
            clicked.get(), p, [](DisplayObject & o) -> auto& { return o.onClick; });
    } else if (clickStage) {
        dispatch(
            this, p, [](DisplayObject & o) -> auto& { return o.onClick; });
    }
}

void Stage::textInput(const std::string& utf8) {
    if (auto field = focus(); field && field->input) {
        field->insertText(utf8);
    }
}

void Stage::keyDown(const std::string& key) {
    auto field = focus();
    if (key == "Tab") {
        std::vector<TextPtr> fields;
        collectInputFields(*this, fields);
        if (fields.empty()) {
            return;
        }
        // With fields a, b, c, Tab goes from b to c and from c to a. No focus, or a focused field
        // that is not in the list, leads to a.
        auto it = std::find(fields.begin(), fields.end(), field);
        setFocus(it == fields.end() || it + 1 == fields.end() ? fields.front() : *(it + 1));
        return;
    }
    // Past this point an input field owns the keyboard, and key names not handled below are
    // dropped.
    if (!field || !field->input) {
        onKeyDown.emit(key);
        return;
    }
    if (key == "Return") {
        // Held: a handler may take the field off the stage.
        TextPtr held = field;
        held->onReturn.emit();
    } else if (key == "BackSpace") {
        field->backspace();
    } else if (key == "Left") {
        // The caret is unsigned: 0 - 1 would wrap to a huge value, which setCaret would clamp to
        // the end of the text.
        if (field->caret() > 0) {
            field->setCaret(field->caret() - 1);
        }
    } else if (key == "Right") {
        field->setCaret(field->caret() + 1);
    }
}

void Stage::keyUp(const std::string& key) {
    onKeyUp.emit(key);
}

// A field taken off the stage is hidden here but not forgotten, so it has the focus again if it
// returns before setFocus is called.
std::shared_ptr<TextField> Stage::focus() const {
    auto field = _focus.lock();
    return field && field->stage() == this ? field : nullptr;
}

void Stage::setFocus(const std::shared_ptr<TextField>& field) {
    _focus = field;
}

void Stage::tickFrame() {
    advanceFrame();
    // The list is kept between ticks for its room; a tick run from inside a tick makes its own.
    std::vector<DisplayPtr> listening;
    listening.swap(_listening);
    // Compared after playback, which may itself have changed the tree. The flag forces the first
    // collection, when the counter could still equal the initial 0.
    if (!_listenersKnown || _listenersAt != listenerLayoutChanges()) {
        _listeners.clear();
        collectListening(*this, _listeners);
        _listenersAt = listenerLayoutChanges();
        _listenersKnown = true;
    }
    // All listeners are held before the first handler runs, since a handler may drop the last
    // other reference to one.
    for (DisplayObject* o : _listeners) {
        listening.push_back(o->shared_from_this());
    }
    onEnterFrame.emit();
    for (const auto& o : listening) {
        // Skips objects that an earlier handler of this tick took off the stage.
        if (o->stage() == this) {
            o->onEnterFrame.emit();
        }
    }
    // Emptied before being stored, so the stage does not keep removed objects alive until the next
    // tick.
    listening.clear();
    listening.swap(_listening);
}

std::string Stage::dump() const {
    std::string out;
    dumpChildren(*this, "", out);
    return out;
}

} // namespace vx
