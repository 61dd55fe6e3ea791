// The root of the display tree: its size, its frame ticks, pointer and keyboard input, focus and dumps.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

class EventLoop;

class Stage : public DisplayObject {
public:
    // Takes the loop's frame ticks for timeline playback and per-frame events while a clip on it plays or
    // an object on it (the stage included) listens to frames; the loop must outlive the stage. Destroying the
    // stage takes its children off it (they hear onRemovedFromStage).
    Stage(EventLoop& loop, int width, int height);
    ~Stage() override;
    const char* kind() const override { return "stage"; }

    int stageWidth() const { return _width; }
    int stageHeight() const { return _height; }
    void resize(int width, int height);
    // The stage is laid out from the top-left corner without scaling.
    std::string align = "TL";
    std::string scaleMode = "noScale";

    // Input from the window or from a test, in stage coordinates. Over empty stage the stage itself is the
    // target. A press focuses the input field it hits and takes the focus away from any other. Objects of
    // the dispatch are held until it ends, so a handler may remove any of them (itself included) safely.
    void pointerMove(Point p);
    void pointerDown(Point p);
    void pointerUp(Point p);
    // Typing into the focused input field.
    void textInput(const std::string& utf8);
    // "BackSpace" deletes before the caret, "Left" and "Right" move it, "Tab" focuses the next visible
    // input field of the stage in tree order (wrapping), "Return" raises the focused field's onReturn.
    // While no input field has the focus, every key but Tab (the digits "0" to "9" among them) goes to
    // onKeyDown instead.
    void keyDown(const std::string& key);
    // Every release goes to onKeyUp, focus or not, so that whoever took a press always hears its end.
    void keyUp(const std::string& key);

    // Keys that no input field took, by name.
    Signal<const std::string&> onKeyDown;
    Signal<const std::string&> onKeyUp;

    // The deepest visible, pointer-enabled object under the point; null over empty stage.
    DisplayPtr hitTarget(Point p) const;
    // Whether the object under the point, or one of its parents, asks for the hand pointer.
    bool handCursorAt(Point p) const;

    // The focused field while it is on this stage, else none.
    std::shared_ptr<TextField> focus() const;
    void setFocus(const std::shared_ptr<TextField>& field);

    // One frame: timeline playback, then the per-frame event of every object on the stage. Objects are
    // taken as they stand after playback: one that gains its first listener during the event hears the
    // next frame.
    void tickFrame();

    // The tree below the stage as text, one object a line, depth first in depth order: its path from the
    // stage (child names joined by "/", an unnamed child as "#" and its index), a blank, then describe():
    //   screen_mc/message_mc clip frame=4 label="win" visible x=0 y=300
    //   screen_mc/#2 text hidden x=10 y=5 text="LINE 1\nLINE 2"
    std::string dump() const;

    EventLoop& loop() const { return _loop; }

protected:
    void frameWorkChanged() override;

private:
    void updateOver(Point p);
    std::vector<DisplayPtr> chainOf(DisplayObject* target) const;
    bool swallowed(DisplayObject* target) const;
    template <class Select> void dispatch(DisplayObject* target, Point p, Select select);

    EventLoop& _loop;
    int _width;
    int _height;
    ListenerToken _frameToken = 0; // 0 while the stage takes no frames
    bool _closing = false;
    std::vector<DisplayPtr> _listening;
    // The objects below the stage that listen to frames, in tree order, as of listenerLayoutChanges() ==
    // _listenersAt: while no tree changes, a tick takes them from here instead of walking the tree. Plain
    // pointers: any change that could take one off the stage (and so let it go) makes the list stale.
    std::vector<DisplayObject*> _listeners;
    std::uint64_t _listenersAt = 0;
    bool _listenersKnown = false;
    // The hovered object and its parents below the stage.
    std::vector<std::weak_ptr<DisplayObject>> _overChain;
    std::weak_ptr<DisplayObject> _pressed;
    bool _pressedStage = false; // a press on empty stage is held
    std::weak_ptr<TextField> _focus;
};

} // namespace vx
