// The control buttons turned into control codes: short and long presses, the page's enable mask, named input
// blocks and the lamps that show which buttons can deliver.
#pragma once

#include "platform/MovieClip.h"
#include "platform/Signal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vx {
class EventLoop;
}

class InputInterface {
public:
    // Lamp frames of a button's `status_mc`.
    static constexpr int LAMP_OFF = 1;
    static constexpr int LAMP_LIT = 2;
    static constexpr int LAMP_PRESSED = 3;

    // Takes the buttons in index order (each a drawn MainCtrlBtn with `text_mc` and `status_mc`) and the
    // long-press time in ms; labels the buttons and switches every code off. Uses the installed runtime's
    // loop as the clock unless one is given.
    InputInterface(std::vector<vx::ClipPtr> ctrlBtns, double stickTime);
    InputInterface(std::vector<vx::ClipPtr> ctrlBtns, double stickTime, vx::EventLoop& loop);
    ~InputInterface();
    InputInterface(const InputInterface&) = delete;
    InputInterface& operator=(const InputInterface&) = delete;

    // The current page's handler of a control code; empty until a page installs one.
    std::function<void(int)> ctrlInputListener;
    // While true the named blocks are ignored (not dropped); a game sets it while its autoplay runs.
    bool stopCtrlBlocking = false;

    // Delivers the code to the listener when input is not blocked and the code is enabled; else drops it.
    void ctrlInput(int code);
    // Entries 0..n-1 enable the short presses of buttons 0..n-1, entries n..2n-1 their long presses; missing
    // entries count as 0 and extra ones are ignored.
    void setCtrlBtnsEnabled(const std::vector<int>& mask);
    void disableCtrlBtns();
    // A set of names: setting a name twice is lifted by one removal.
    void setCtrlBlocking(const std::string& name, bool block);
    void clearCtrlBlocking();
    bool isCtrlBlocked() const;

    // Pointer events of button `index` (connected by the constructor; public so the window and the harness
    // can reach the same path).
    void ctrlBtnOnPress(int index);
    void ctrlBtnOnRelease(int index);
    void ctrlBtnOnRollOut(int index);

    // The keys "0" to "9" are the physical buttons of those numbers: a key going down presses its button and
    // its release releases it, through the same steps as the pointer (codes, long presses, lamps, blocks).
    // Other keys, and the release of a key that did not go down here, are ignored.
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);

    // A press of button `index` as an offscreen script makes it: down, the virtual loop advanced by `holdMs`,
    // up. For top-level drivers only (a script step, a test), never from inside an event. False, with nothing
    // done, when there is no such button or the loop runs on real time.
    bool simulatePress(int index, std::int64_t holdMs);

    int buttonCount() const { return static_cast<int>(_ctrlBtns.size()); }
    const std::vector<vx::ClipPtr>& ctrlBtns() const { return _ctrlBtns; }
    double ctrlBtnStickTime() const { return _ctrlBtnStickTime; }
    const std::vector<int>& ctrlBtnsEnabled() const { return _ctrlBtnsEnabled; }
    const std::set<std::string>& ctrlBlocking() const { return _ctrlBlocking; }
    bool isCodeEnabled(int code) const;
    // A button is enabled when its short or its long code is.
    bool isBtnEnabled(int index) const;
    int ctrlBtnIndex() const { return _ctrlBtnIndex; }
    double ctrlBtnPressedTime() const { return _ctrlBtnPressedTime; }

private:
    void updateCtrlBtns();
    void showLamp(int index, int frame);
    bool validIndex(int index) const { return index >= 0 && index < buttonCount(); }

    vx::EventLoop& _loop;
    std::vector<vx::ClipPtr> _ctrlBtns;
    double _ctrlBtnStickTime;
    std::vector<int> _ctrlBtnsEnabled;
    std::set<std::string> _ctrlBlocking;
    int _ctrlBtnIndex = -1;
    double _ctrlBtnPressedTime = -1;
    // The button the pointer last went down on; a release counts only over that same button.
    int _pointerDownIndex = -1;
    // The buttons whose keys are down.
    std::set<int> _keysDown;
    struct Connection {
        vx::ListenerToken down = 0;
        vx::ListenerToken up = 0;
        vx::ListenerToken out = 0;
    };
    std::vector<Connection> _connections;
    // Each button's `status_mc`, which every change of the mask or the blocks sets.
    std::vector<vx::ClipPtr> _lamps;
};
