// The root of the display tree: its size, its frame ticks, pointer and keyboard input, focus and dumps.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/TextField.h"

#include <memory>
#include <string>

namespace vx {

class EventLoop;

class Stage : public DisplayObject {
public:
    // Connects to the loop's frame ticks for timeline playback and per-frame events.
    Stage(EventLoop& loop, int width, int height);
    ~Stage() override;
    const char* kind() const override { return "stage"; }

    int stageWidth() const { return _width; }
    int stageHeight() const { return _height; }
    void resize(int width, int height);
    // The stage is laid out from the top-left corner without scaling.
    std::string align = "TL";
    std::string scaleMode = "noScale";

    // Input from the window or from a test, in stage coordinates.
    void pointerMove(Point p);
    void pointerDown(Point p);
    void pointerUp(Point p);
    void textInput(const std::string& utf8);
    // "Return", "BackSpace", "Tab", "Left", "Right"
    void keyDown(const std::string& key);

    // The deepest visible, pointer-enabled object under the point; null over empty stage.
    DisplayPtr hitTarget(Point p) const;
    bool handCursorAt(Point p) const;

    std::shared_ptr<TextField> focus() const { return _focus.lock(); }
    void setFocus(const std::shared_ptr<TextField>& field);

    // One frame: timeline playback, then the per-frame event of every object on the stage.
    void tickFrame();

    // The tree as text, one object a line: path, then describe().
    std::string dump() const;

    EventLoop& loop() const { return _loop; }

private:
    EventLoop& _loop;
    int _width;
    int _height;
    ListenerToken _frameToken = 0;
    std::weak_ptr<DisplayObject> _over;
    std::weak_ptr<DisplayObject> _pressed;
    std::weak_ptr<TextField> _focus;
};

} // namespace vx
