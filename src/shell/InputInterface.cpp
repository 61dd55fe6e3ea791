// Presses, releases and roll-outs of the control buttons, the enable mask, the named blocks and the lamps.
#include "shell/InputInterface.h"

#include "platform/EventLoop.h"
#include "platform/Runtime.h"
#include "shell/Log.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace {

// Turns presses of numbered buttons, by pointer or digit key, into control codes: the button's
// index for a short press, the index plus the button count for a long one. Both inputs meet in
// ctrlBtnOnPress, which notes the time, and ctrlBtnOnRelease, which measures the hold and hands a
// code to ctrlInput. The enable mask and the named blocks are consulted at press, at release and
// again at delivery. Each change of either runs updateCtrlBtns, which repaints the lamps and also
// forgets a press in progress.
std::string number(double value) {
    std::ostringstream out;
    out.precision(15);
    out << value;
    return out.str();
}

// The messages are built only when the log writes them: the control path traces every step.
template <class Message> void trace(Message message) {
    // The name asked about here must equal the text before "->" in the messages, since Log::write
    // filters by that text.
    if (Log::writes("InputInterface")) {
        Log::write(message());
    }
}

// A null button gives a null clip, so callers may pass an empty slot of the button list.
vx::ClipPtr childClip(const vx::ClipPtr& button, const char* name) {
    return button ? button->childAs<vx::MovieClip>(name) : nullptr;
}

} // namespace

// Dereferences the installed runtime's loop, so a runtime with a loop must be in place before this
// form is used.
InputInterface::InputInterface(std::vector<vx::ClipPtr> ctrlBtns, double stickTime)
    : InputInterface(std::move(ctrlBtns), stickTime, *vx::Runtime::current().loop) {}

// The mask is sized from the member _ctrlBtns, not from the moved-from parameter, so _ctrlBtns
// must stay declared before _ctrlBtnsEnabled in the class.
InputInterface::InputInterface(std::vector<vx::ClipPtr> ctrlBtns, double stickTime, vx::EventLoop& loop)
    : _loop(loop), _ctrlBtns(std::move(ctrlBtns)), _ctrlBtnStickTime(stickTime),
      _ctrlBtnsEnabled(2 * _ctrlBtns.size(), 0) {
    trace([&] { return "InputInterface->(ctrlBtns, stickTime: " + number(stickTime) + ")"; });
    _connections.resize(_ctrlBtns.size());
    _lamps.resize(_ctrlBtns.size());
    for (int i = 0; i < buttonCount(); ++i) {
        const vx::ClipPtr& button = _ctrlBtns[static_cast<std::size_t>(i)];
        // A null entry keeps its slot: the position in the list is the code, so the buttons after
        // it must not shift.
        if (!button) {
            continue;
        }
        if (auto label = childClip(button, "text_mc")) {
            // Frames count from 1, so button 0 shows frame 1.
            label->gotoAndStop(i + 1);
        }
        _lamps[static_cast<std::size_t>(i)] = childClip(button, "status_mc");
        // The button itself is the pointer target, so moving between its label and its lamp is no roll-out.
        button->mouseChildren = false;
        Connection& c = _connections[static_cast<std::size_t>(i)];
        c.down = button->onMouseDown.connect([this, i](const vx::PointerEvent&) {
            _pointerDownIndex = i;
            ctrlBtnOnPress(i);
        });
        c.up = button->onMouseUp.connect([this, i](const vx::PointerEvent&) {
            // Compared before the index is cleared. Down on 2 and up on 3 releases nothing, and
            // the clearing keeps a later stray up from matching.
            bool sameButton = _pointerDownIndex == i;
            _pointerDownIndex = -1;
            if (sameButton) {
                ctrlBtnOnRelease(i);
            }
        });
        c.out = button->onMouseOut.connect([this, i](const vx::PointerEvent&) { ctrlBtnOnRollOut(i); });
    }
    // Runs last because it sets every lamp, which needs the buttons and the lamp list filled.
    disableCtrlBtns();
}

InputInterface::~InputInterface() {
    // The connected callbacks hold this object's address, and a button can outlive it through
    // another owner, so each must be disconnected here.
    for (std::size_t i = 0; i < _ctrlBtns.size(); ++i) {
        if (const vx::ClipPtr& button = _ctrlBtns[i]) {
            button->onMouseDown.disconnect(_connections[i].down);
            button->onMouseUp.disconnect(_connections[i].up);
            button->onMouseOut.disconnect(_connections[i].out);
        }
    }
}

void InputInterface::ctrlInput(int code) {
    trace([&] { return "InputInterface->ctrlInputListener(index = " + std::to_string(code) + ")"; });
    // The code is checked again because a button counts as enabled when just one of its two codes
    // is. With 10 buttons and only code 12 on, a short press of button 2 arrives as code 2 and is
    // dropped here.
    if (isCtrlBlocked() || !isCodeEnabled(code) || !ctrlInputListener) {
        return;
    }
    // A copy: the listener may install the next page's listener (a page change) while it runs.
    auto listener = ctrlInputListener;
    listener(code);
}

void InputInterface::setCtrlBtnsEnabled(const std::vector<int>& mask) {
    trace([&] {
        std::string keys;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            keys += (i ? ";" : "") + std::to_string(mask[i]);
        }
        return "InputInterface->setCtrlBtnsEnabled(keys = " + keys + ")";
    });
    // Runs over the stored mask, so its length stays at twice the button count whatever length is
    // passed.
    for (std::size_t c = 0; c < _ctrlBtnsEnabled.size(); ++c) {
        _ctrlBtnsEnabled[c] = c < mask.size() ? mask[c] : 0;
    }
    updateCtrlBtns();
}

void InputInterface::disableCtrlBtns() {
    trace([&] { return "InputInterface->disableCtrlBtns()"; });
    setCtrlBtnsEnabled(std::vector<int>(_ctrlBtnsEnabled.size(), 0));
}

void InputInterface::setCtrlBlocking(const std::string& name, bool block) {
    trace([&] {
        return "InputInterface->setCtrlBlocking(name = " + name + ", block = " + (block ? "true" : "false") +
               ")";
    });
    if (block) {
        _ctrlBlocking.insert(name);
    } else {
        _ctrlBlocking.erase(name);
    }
    updateCtrlBtns();
}

void InputInterface::clearCtrlBlocking() {
    trace([&] { return "InputInterface->clearCtrlBlocking()"; });
    _ctrlBlocking.clear();
    updateCtrlBtns();
}

bool InputInterface::isCtrlBlocked() const {
    trace([&] { return "InputInterface->isCtrlBlocked()"; });
    return !stopCtrlBlocking && !_ctrlBlocking.empty();
}

bool InputInterface::isCodeEnabled(int code) const {
    return code >= 0 && code < static_cast<int>(_ctrlBtnsEnabled.size()) &&
           _ctrlBtnsEnabled[static_cast<std::size_t>(code)] != 0;
}

// The range check must come first: with 10 buttons, index -1 plus 10 would otherwise read the
// short code of button 9.
bool InputInterface::isBtnEnabled(int index) const {
    return validIndex(index) && (isCodeEnabled(index) || isCodeEnabled(index + buttonCount()));
}

void InputInterface::updateCtrlBtns() {
    trace([&] { return "InputInterface->updateCtrlBtns()"; });
    // Forgetting the press here means that a mask or block change during a hold leaves its release
    // without a code.
    _ctrlBtnIndex = -1;
    _ctrlBtnPressedTime = -1;
    bool blocked = isCtrlBlocked();
    for (int i = 0; i < buttonCount(); ++i) {
        bool lit = !blocked && isBtnEnabled(i);
        showLamp(i, lit ? LAMP_LIT : LAMP_OFF);
        if (const vx::ClipPtr& button = _ctrlBtns[static_cast<std::size_t>(i)]) {
            button->useHandCursor = lit;
        }
    }
}

// The index is not checked here; callers pass one already known to be valid.
void InputInterface::showLamp(int index, int frame) {
    const auto i = static_cast<std::size_t>(index);
    vx::ClipPtr& lamp = _lamps[i];
    // Found once; looked up again only when the button no longer holds it.
    if (!lamp || lamp->parent() != _ctrlBtns[i].get()) {
        lamp = childClip(_ctrlBtns[i], "status_mc");
    }
    // Most updates leave most lamps as they are; only a lamp that differs is set.
    if (lamp && (lamp->currentFrame() != frame || lamp->isPlaying())) {
        // A lamp already on the right frame but still playing is set too, as it would otherwise
        // run on past it.
        lamp->gotoAndStop(frame);
    }
}

void InputInterface::ctrlBtnOnPress(int index) {
    trace([&] { return "InputInterface->ctrlBtnOnPress(index = " + std::to_string(index) + ")"; });
    if (!validIndex(index) || isCtrlBlocked() || !isBtnEnabled(index)) {
        return;
    }
    // The first index is kept and only the time is voided, so whichever button is released first
    // finds -1 and sends nothing. That release resets both fields, so the other one sends nothing
    // either.
    if (_ctrlBtnIndex != -1) {
        // A second press while one is held: neither counts.
        _ctrlBtnPressedTime = -1;
    } else {
        _ctrlBtnIndex = index;
        _ctrlBtnPressedTime = static_cast<double>(_loop.now());
    }
    showLamp(index, LAMP_PRESSED);
}

void InputInterface::ctrlBtnOnRelease(int index) {
    trace([&] { return "InputInterface->ctrlBtnOnRelease(index = " + std::to_string(index) + ")"; });
    if (!validIndex(index)) {
        return;
    }
    // Saved first, because updateCtrlBtns resets the field to -1. The reset in turn comes before
    // ctrlInput, so the listener runs with no press recorded.
    double pressedTime = _ctrlBtnPressedTime;
    updateCtrlBtns();
    // The time is -1 when the press was refused, rolled off, joined by a second press or cut short
    // by a mask or block change.
    if (isCtrlBlocked() || !isBtnEnabled(index) || pressedTime == -1) {
        return;
    }
    // Strictly longer counts as long: with 10 buttons and a stick time of 1000, holding button 3
    // for 1000 ms gives code 3 and for 1001 ms gives code 13.
    bool longPress = static_cast<double>(_loop.now()) - pressedTime > _ctrlBtnStickTime;
    ctrlInput(longPress ? index + buttonCount() : index);
}

void InputInterface::ctrlBtnOnRollOut(int index) {
    trace([&] { return "InputInterface->ctrlBtnOnRollOut(index = " + std::to_string(index) + ")"; });
    // Cancels whatever press is held, not just one on this button. Coming back and releasing then
    // sends no code.
    updateCtrlBtns();
}

namespace {

// Gives -1 for anything but a single digit, a value that validIndex refuses and _keysDown never
// contains.
int buttonOfKey(const std::string& key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : -1;
}

} // namespace

void InputInterface::keyDown(const std::string& key) {
    int index = buttonOfKey(key);
    // The insert fails for a key already down, so auto-repeat is ignored; passed on, it would
    // count as a second press and void the first.
    if (!validIndex(index) || !_keysDown.insert(index).second) {
        return;
    }
    ctrlBtnOnPress(index);
}

void InputInterface::keyUp(const std::string& key) {
    int index = buttonOfKey(key);
    if (_keysDown.erase(index) == 0) {
        return;
    }
    ctrlBtnOnRelease(index);
}

bool InputInterface::simulatePress(int index, std::int64_t holdMs) {
    if (!validIndex(index) || holdMs < 0 || _loop.mode() != vx::EventLoop::Mode::Virtual) {
        return false;
    }
    ctrlBtnOnPress(index);
    _loop.advance(holdMs);
    ctrlBtnOnRelease(index);
    // True says that the press was carried out, not that a code was delivered: the mask or a block
    // may still have dropped it.
    return true;
}
