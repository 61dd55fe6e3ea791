// The retained display tree: objects with a place, a scale, children in depth order, drawn shapes and pointer
// events.
#pragma once

#include "platform/Geometry.h"
#include "platform/Signal.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class DisplayObject;
class Stage;
using DisplayPtr = std::shared_ptr<DisplayObject>;

// A simple drawn shape in the object's own coordinates.
struct Shape {
    enum class Kind { Rect, RoundRect, Ellipse, Line, Text };
    Kind kind = Kind::Rect;
    Rect rect;        // bounds; for a line, from (x, y) to (x + width, y + height)
    Color fill = 0;   // 0 alpha means no fill
    Color stroke = 0; // 0 alpha means no outline
    double strokeWidth = 1;
    double radius = 0; // corner radius of a rounded rectangle
    std::string text;  // a static text drawn in rect
    double fontSize = 16;
    bool bold = false;
    int align = 0; // 0 left, 1 centre, 2 right
};

// The drawn shapes of an object: shared with other objects and with a clip's frames until one of them changes
// its own, so that a frame change copies nothing.
class Shapes {
public:
    using const_iterator = std::vector<Shape>::const_iterator;

    Shapes() = default;
    // Implicit, so that a list of shapes can be given wherever shapes are asked for.
    Shapes(std::vector<Shape> shapes)
        : _shapes(shapes.empty() ? nullptr : std::make_shared<std::vector<Shape>>(std::move(shapes))) {}
    Shapes(std::initializer_list<Shape> shapes) : Shapes(std::vector<Shape>(shapes)) {}

    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    std::size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    const Shape& operator[](std::size_t i) const { return list()[i]; }
    Shape& operator[](std::size_t i) { return own()[i]; }
    const Shape& at(std::size_t i) const { return list().at(i); }
    Shape& at(std::size_t i) { return own().at(i); }
    void push_back(Shape shape) { own().push_back(std::move(shape)); }
    void clear() { _shapes.reset(); }
    const std::vector<Shape>& list() const { return _shapes ? *_shapes : none(); }
    // Whether both are the very same shared list (or both none).
    bool shares(const Shapes& other) const { return _shapes == other._shapes; }

private:
    std::vector<Shape>& own();
    static const std::vector<Shape>& none();

    std::shared_ptr<std::vector<Shape>> _shapes;
};

// The per-frame event of an object: a Signal<> that tells its object when it gains its first listener or
// loses its last, so that frame ticks reach only the objects that listen.
class EnterFrameSignal {
public:
    explicit EnterFrameSignal(DisplayObject& owner) : _owner(owner) {}

    ListenerToken connect(Signal<>::Listener fn, const void* identity = nullptr) {
        const bool was = _signal.empty();
        const ListenerToken token = _signal.connect(std::move(fn), identity);
        changed(was);
        return token;
    }
    void disconnect(ListenerToken token) {
        const bool was = _signal.empty();
        _signal.disconnect(token);
        changed(was);
    }
    void disconnectIdentity(const void* identity) {
        const bool was = _signal.empty();
        _signal.disconnectIdentity(identity);
        changed(was);
    }
    void disconnectAll() {
        const bool was = _signal.empty();
        _signal.disconnectAll();
        changed(was);
    }
    bool isConnected(ListenerToken token) const { return _signal.isConnected(token); }
    std::size_t size() const { return _signal.size(); }
    bool empty() const { return _signal.empty(); }
    void emit() { _signal.emit(); }

private:
    void changed(bool wasEmpty);

    DisplayObject& _owner;
    Signal<> _signal;
};

struct PointerEvent {
    Point stage; // position on the stage
    Point local; // position in the target's coordinates
    DisplayObject* target = nullptr;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // What kind of object this is, for dumps ("sprite", "clip", "text", "button", "stage").
    virtual const char* kind() const { return "sprite"; }

    std::string name;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double alpha = 1;
    bool visible = true;
    // Whether pointer events can target this object and its children; when false the pointer passes through
    // the whole subtree to what lies below.
    bool mouseEnabled = true;
    // When false the children are not targets of their own: a hit on any of them targets this object.
    bool mouseChildren = true;
    // Shows the hand pointer while over this object or anything inside it (a per-button setting).
    bool useHandCursor = false;
    // A "button" in the sense of the pointer: a press and a release anywhere within it make a click on it,
    // even when they fall on different children (Button sets it).
    bool buttonMode = false;

    // The shapes drawn under the children, in order. A shape with neither fill nor outline draws nothing and
    // is not hit, but still counts in the bounds (the asset library uses one for a clip's nominal size).
    Shapes graphics;
    // Clipping rectangle in own coordinates (a mask); none draws everything.
    std::optional<Rect> clip;

    // Bounds in own coordinates: drawn shapes united with the visible children's transformed bounds, cut to
    // the clipping rectangle.
    virtual Rect localBounds() const;
    // Bounds in the parent's coordinates.
    Rect bounds() const;
    double width() const;
    double height() const;
    // Sets the scale so that the bounds reach the given size (nothing when the unscaled size is 0).
    void setWidth(double w);
    void setHeight(double h);

    // Children in depth order, the last on top.
    // Adding moves the child from any earlier parent (raising its removal first; a new depth under the same
    // parent raises nothing); null, the object itself or one of its ancestors throws std::invalid_argument.
    void addChild(const DisplayPtr& child); // moves it from any earlier parent to the top
    void addChildAt(const DisplayPtr& child, std::size_t index); // an index past the end puts it on top
    void removeChild(const DisplayPtr& child);                   // an absent child is harmless
    void removeChild(DisplayObject* child);
    void removeChildAt(std::size_t index); // an index past the end is harmless
    void removeAllChildren();
    void removeFromParent();
    DisplayPtr childByName(const std::string& name) const;
    DisplayPtr childAt(std::size_t index) const;
    std::size_t numChildren() const { return _children.size(); }
    int childIndex(const DisplayObject* child) const; // -1 when absent
    bool contains(const DisplayObject* other) const;  // itself or a descendant
    const std::vector<DisplayPtr>& children() const { return _children; }
    // Follows child names joined by "/" ("screen_mc/page_frame_mc"), the first child of a name at each step;
    // none when a step is missing.
    DisplayPtr find(const std::string& path) const;
    template <class T> std::shared_ptr<T> childAs(const std::string& path) const {
        return std::dynamic_pointer_cast<T>(find(path));
    }

    DisplayObject* parent() const { return _parent; }
    Stage* stage() const;
    bool onStage() const { return stage() != nullptr; }

    // Transforms between own coordinates and the stage.
    Transform localTransform() const;
    Transform globalTransform() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Whether a stage point falls on this visible object's drawn shapes or any visible child (inside the
    // clipping rectangle). Geometry only: mouseEnabled is the stage's business.
    virtual bool hitTest(Point stagePoint) const;
    // Whether a point in own coordinates falls on this object's own drawn shapes, children aside: the area of
    // a rectangle, rounded rectangle, ellipse or text shape, within half the stroke width of a line.
    virtual bool shapesContain(Point local) const;

    // Pointer events (down, up, click = down and up on the same object, over, out). Down, up and click bubble
    // from the target up through its parents to the stage; PointerEvent::target is the deepest object hit.
    // Over and out reach the target and each parent that the pointer enters or leaves with it, not a parent
    // that it stays within (so moving between two children of a button raises nothing on the button).
    Signal<const PointerEvent&> onMouseDown;
    Signal<const PointerEvent&> onMouseUp;
    Signal<const PointerEvent&> onClick;
    Signal<const PointerEvent&> onMouseOver;
    Signal<const PointerEvent&> onMouseOut;
    // Once per stage frame while on the stage.
    EnterFrameSignal onEnterFrame{*this};
    Signal<> onAddedToStage;
    Signal<> onRemovedFromStage;

    // Called by the stage once per frame, depth first: timeline playback of clips. Only subtrees that hold a
    // playing clip are visited, since nothing else moves.
    virtual void advanceFrame();
    // Playing clips (of more than one frame) in this subtree, this object included.
    int playingClips() const { return _playingBelow; }
    // Objects in this subtree, this object included, with a listener on onEnterFrame.
    int frameListeners() const { return _listeningBelow; }

    // One line of the tree dump without the path: kind, frame and label for clips, "visible" or "hidden",
    // position, and the text of a text field (as drawn: a password field shows its mask).
    virtual std::string describe() const;

protected:
    virtual void childrenChanged() {}
    void notifyStage(bool added);
    // Counts a clip of this subtree that starts (+1) or stops (-1) playing, or an object that gains or loses
    // its frame listeners, on this object and every parent.
    void countFrameWork(int playing, int listening);
    // Called on the root of a tree whose counts went from none to some or back.
    virtual void frameWorkChanged() {}
    // Counts every change to any tree of this thread that can change which objects listen to frames or their
    // order: a child placed, moved or taken off, an object gaining its first frame listener or losing its
    // last. The stage keeps its list of listeners while the count stands still.
    static std::uint64_t listenerLayoutChanges() { return _layoutChanges; }
    // The children as they stood when it was made, for a frame step: children placed meanwhile wait for the
    // next tick, and one taken off meanwhile is skipped. The parent's own list serves until it is about to
    // change (or the parent ends); only then is it copied, into a list taken from a pool shared by every
    // step, so that a tick copies and allocates nothing in the usual case.
    class ChildSnapshot {
    public:
        // Inline, with the rare copy released out of line: every frame step makes one.
        explicit ChildSnapshot(const DisplayObject& parent) : _parent(&parent), _outer(parent._snapshots) {
            parent._snapshots = this;
        }
        ~ChildSnapshot() {
            if (_parent != nullptr) {
                // Snapshots of one parent end in the reverse order of their making: this is the newest.
                _parent->_snapshots = _outer;
            }
            if (_copy) {
                release();
            }
        }
        ChildSnapshot(const ChildSnapshot&) = delete;
        ChildSnapshot& operator=(const ChildSnapshot&) = delete;
        // Advances each child that is still under the parent and holds a playing clip. Only compares the
        // parent's address: a script may have let the parent go.
        void advance(const DisplayObject* parent);

    private:
        friend class DisplayObject;
        // Copies the parent's children as they still stand, before they change.
        void keep();
        // Gives the copy back to the pool.
        void release();

        const DisplayObject* _parent; // none once the parent has ended
        ChildSnapshot* _outer;        // the parent's snapshot made before this one, still running
        // The copy, once kept: a list of the pool, so that a snapshot that keeps none costs three words.
        std::unique_ptr<std::vector<DisplayPtr>> _copy;
    };

private:
    friend class Stage;
    friend class EnterFrameSignal;
    // Keeps every running snapshot of the children as they stood; called before they change.
    void keepSnapshots();
    // The child of this name, in place: a path's steps are looked up without a copy.
    const DisplayPtr* childNamed(std::string_view childName) const;

    static thread_local std::uint64_t _layoutChanges;

    DisplayObject* _parent = nullptr;
    // Set by the stage itself: asking every object's root for its type costs a cast per step.
    bool _isStage = false;
    std::vector<DisplayPtr> _children;
    // The running frame steps over the children, the newest first.
    mutable ChildSnapshot* _snapshots = nullptr;
    int _playingBelow = 0;
    int _listeningBelow = 0;
};

} // namespace vx
