// Clips with numbered and labelled frames, frame scripts, timeline playback and children that differ by
// frame.
#pragma once

#include "platform/DisplayObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx {

// What the drawn timeline says to do on entering a frame.
struct FrameAction {
    enum class Kind { None, Stop, Play, GotoAndStop, GotoAndPlay };
    Kind kind = Kind::None;
    std::string target; // a label, or a frame number written as digits, for the goto kinds
};

// A child that the timeline places on a range of frames; it keeps its identity while the clip stays in range.
struct TimelineChild {
    int from = 1;
    int to = 1;
    std::function<DisplayPtr()> make;
};

struct Timeline {
    int totalFrames = 1;
    std::vector<std::pair<std::string, int>> labels; // label -> frame, in frame order; digit labels allowed
    std::map<int, FrameAction> actions;
    std::vector<Shape> graphics;                     // the base graphics, drawn on every frame
    std::map<int, std::vector<Shape>> frameGraphics; // drawn on top of the base graphics on that frame
    std::vector<TimelineChild> children;             // in depth order, below children added by code
};

// A timeline made ready to play: labels in frame order and the shapes of each frame put together once. The
// clips of one drawn entry share it, so that making a clip copies none of its frames.
// Frames that have something of their own are kept in frame order in flat lists, which a frame change
// searches faster than a tree.
struct PreparedTimeline {
    Timeline timeline;
    Shapes baseShapes; // the base graphics
    // The base graphics and the frame's own, for frames that add some.
    std::vector<std::pair<int, Shapes>> frameShapes;
    std::vector<std::pair<int, FrameAction>> actions;
    // For each frame of a clip of at most MAX_INDEXED_FRAMES, where its entries lie in the lists above (-1
    // for none), so that a frame change finds them at once; longer clips search the lists.
    static constexpr int MAX_INDEXED_FRAMES = 4096;
    struct FrameIndex {
        int shapes = -1;
        int action = -1;
    };
    std::vector<FrameIndex> index;
    // The same clips also list, for each frame, the timeline children placed on it in depth order: the
    // children on frame f are childrenOn[childrenFrom[f]] up to childrenOn[childrenFrom[f + 1]]. Kept only
    // while the lists stay below MAX_INDEXED_CHILDREN entries.
    static constexpr std::size_t MAX_INDEXED_CHILDREN = 1 << 16;
    std::vector<int> childrenFrom;
    std::vector<int> childrenOn;
};
using PreparedTimelinePtr = std::shared_ptr<const PreparedTimeline>;

// Entering a frame (by playback or by a goto to another frame) places and removes the timeline's children,
// sets `graphics` to the base graphics plus the frame's (only in clips that draw per frame, so shapes that
// code adds to other clips stay), then runs the frame's action and then its code script. A goto to the frame
// already shown enters nothing: it only sets playing or stopped. Frames entered from inside actions and
// scripts nest at most MAX_FRAME_DEPTH deep; deeper, the frame is shown but no further action or script runs
// until the outermost frame change is done, so two frames that go to each other cannot loop forever.
class MovieClip : public DisplayObject {
public:
    static constexpr int MAX_FRAME_DEPTH = 16;

    MovieClip();                           // one empty frame
    explicit MovieClip(Timeline timeline); // shows frame 1, playing when it has more than one frame
    explicit MovieClip(PreparedTimelinePtr timeline);
    static PreparedTimelinePtr prepare(Timeline timeline);
    const char* kind() const override { return "clip"; }

    int currentFrame() const { return _frame; }
    int totalFrames() const { return _timeline->timeline.totalFrames; }
    // The label of the current frame or of the nearest earlier labelled frame; empty when none.
    std::string currentLabel() const;
    // The label placed exactly on the current frame; empty when none.
    std::string currentFrameLabel() const;
    // The frame a label names, or 0 when the clip has no such label.
    int frameOfLabel(const std::string& label) const;
    const std::vector<std::pair<std::string, int>>& labels() const { return _timeline->timeline.labels; }

    // Frame numbers are clamped to 1..totalFrames (frame 0 shows frame 1). A label that the clip lacks
    // changes nothing and returns false.
    void gotoAndStop(int frame);
    bool gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    bool gotoAndPlay(const std::string& label);
    void play() { setPlaying(true); }
    void stop() { setPlaying(false); }
    bool isPlaying() const { return _playing; }
    void nextFrame();
    void prevFrame();

    // A script of the code, run each time the clip enters that frame (after the timeline's own action), one
    // per frame: a new one replaces the old. Passing an empty function removes it.
    void addFrameScript(int frame, std::function<void()> script);

    // Advances a playing clip by one frame (wrapping to frame 1 after the last), then its children.
    void advanceFrame() override;
    std::string describe() const override;

protected:
    void enterFrame(int frame);
    void syncTimelineChildren();

private:
    void runAction(const FrameAction& action);
    // Playback's step to the next frame (wrapping).
    void stepFrame();
    // Places or removes timeline child i as the current frame asks.
    void syncTimelineChild(std::size_t i);
    // Playback, counted on the tree: only a clip of more than one frame moves.
    void setPlaying(bool playing);

    const Timeline& timeline() const { return _timeline->timeline; }

    PreparedTimelinePtr _timeline;
    std::vector<DisplayPtr> _timelineInstances; // one slot per Timeline::children entry, empty when off
    int _instancesOn = 0;                       // slots that hold an instance
    // The frame whose timeline children were last placed in full; -1 when unknown, as after a frame change
    // that another frame change interrupted. A change from a known frame visits only the children on the two
    // frames, since no other slot can hold an instance.
    int _syncedFrame = -1;
    std::uint64_t _syncs = 0; // counts the placings, so that one can tell another ran inside it
    std::map<int, std::function<void()>> _scripts;
    int _frame = 1;
    bool _playing = false;
    int _scriptDepth = 0;
    bool _runaway = false;
};

using ClipPtr = std::shared_ptr<MovieClip>;

// A clip that acts as a button: frames 1 up, 2 over, 3 down when the asset has them; shows the hand pointer.
// It starts stopped on frame 1. A disabled button stays on its up frame, shows no hand pointer, and neither
// it nor anything inside it raises down, up or click (the pointer does not pass through it either).
class Button : public MovieClip {
public:
    Button();
    explicit Button(Timeline timeline);
    explicit Button(PreparedTimelinePtr timeline);
    const char* kind() const override { return "button"; }
    bool enabled = true;

private:
    void showState(int frame);
};

} // namespace vx
