// The retained display tree: parenting, bounds, transforms, hit tests and stage notifications.
#include "platform/DisplayObject.h"

#include "platform/DumpText.h"
#include "platform/Stage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace vx {

namespace {

bool drawn(const Shape& s) {
    return (s.fill >> 24) != 0 || (s.stroke >> 24) != 0;
}

Rect normalized(const Rect& r) {
    double l = std::min(r.x, r.x + r.width), t = std::min(r.y, r.y + r.height);
    return {l, t, std::abs(r.width), std::abs(r.height)};
}

Rect shapeBounds(const Shape& s) {
    Rect r = normalized(s.rect);
    if (s.kind == Shape::Kind::Line) {
        // A straight line has no area, so its stroke gives it one; otherwise it would vanish from the bounds.
        double half = std::max(s.strokeWidth, 1.0) / 2;
        r = {r.x - half, r.y - half, r.width + 2 * half, r.height + 2 * half};
    }
    return r;
}

bool shapeContains(const Shape& s, Point p) {
    Rect r = normalized(s.rect);
    switch (s.kind) {
    case Shape::Kind::Rect:
    case Shape::Kind::RoundRect:
    case Shape::Kind::Text:
        return r.contains(p);
    case Shape::Kind::Ellipse: {
        if (r.empty()) {
            return false;
        }
        double rx = r.width / 2, ry = r.height / 2;
        double dx = (p.x - r.x - rx) / rx, dy = (p.y - r.y - ry) / ry;
        return dx * dx + dy * dy <= 1;
    }
    case Shape::Kind::Line: {
        double x1 = s.rect.x, y1 = s.rect.y, vx = s.rect.width, vy = s.rect.height;
        double len2 = vx * vx + vy * vy;
        double t = len2 == 0 ? 0 : std::clamp(((p.x - x1) * vx + (p.y - y1) * vy) / len2, 0.0, 1.0);
        double ex = p.x - (x1 + t * vx), ey = p.y - (y1 + t * vy);
        double half = std::max(s.strokeWidth, 1.0) / 2;
        return ex * ex + ey * ey <= half * half;
    }
    }
    return false;
}

// Lists given back by ended snapshots, with their room.
std::vector<std::unique_ptr<std::vector<DisplayPtr>>>& spareLists() {
    static thread_local std::vector<std::unique_ptr<std::vector<DisplayPtr>>> spare;
    return spare;
}

std::vector<DisplayPtr>& notifyStack() {
    static thread_local std::vector<DisplayPtr> stack;
    return stack;
}

bool anyListens(const DisplayObject& o, Signal<> DisplayObject::*event) {
    if (!(o.*event).empty()) {
        return true;
    }
    for (const auto& c : o.children()) {
        if (anyListens(*c, event)) {
            return true;
        }
    }
    return false;
}

void collectSubtree(DisplayObject& o, std::vector<DisplayPtr>& out) {
    for (const auto& c : o.children()) {
        out.push_back(c);
        collectSubtree(*c, out);
    }
}

} // namespace

std::vector<Shape>& Shapes::own() {
    if (!_shapes) {
        _shapes = std::make_shared<std::vector<Shape>>();
    } else if (_shapes.use_count() > 1) {
        _shapes = std::make_shared<std::vector<Shape>>(*_shapes);
    }
    return *_shapes;
}

const std::vector<Shape>& Shapes::none() {
    static const std::vector<Shape> nothing;
    return nothing;
}

thread_local std::uint64_t DisplayObject::_layoutChanges = 0;

void EnterFrameSignal::changed(bool wasEmpty) {
    if (wasEmpty != _signal.empty()) {
        ++DisplayObject::_layoutChanges;
        _owner.countFrameWork(0, wasEmpty ? 1 : -1);
    }
}

void DisplayObject::ChildSnapshot::release() {
    // Releasing the children may end objects, which may keep snapshots of their own: the list goes back to
    // the pool only once it is empty.
    auto copy = std::move(_copy);
    copy->clear();
    spareLists().push_back(std::move(copy));
}

void DisplayObject::ChildSnapshot::keep() {
    if (_copy) {
        return;
    }
    auto& spare = spareLists();
    if (!spare.empty()) {
        _copy = std::move(spare.back());
        spare.pop_back();
    } else {
        _copy = std::make_unique<std::vector<DisplayPtr>>();
    }
    _copy->assign(_parent->_children.begin(), _parent->_children.end());
}

void DisplayObject::ChildSnapshot::advance(const DisplayObject* parent) {
    for (std::size_t i = 0;; ++i) {
        // Indexed, and the list chosen at every step: a child's step may make this snapshot keep its copy.
        const std::vector<DisplayPtr>& list = _copy ? *_copy : parent->_children;
        if (i >= list.size()) {
            return;
        }
        DisplayObject* child = list[i].get();
        if (child->_parent == parent && child->_playingBelow > 0) {
            child->advanceFrame();
        }
    }
}

void DisplayObject::keepSnapshots() {
    for (ChildSnapshot* s = _snapshots; s != nullptr; s = s->_outer) {
        s->keep();
    }
}

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    // A frame step still running over the children goes on over its copy, without the parent.
    keepSnapshots();
    for (ChildSnapshot* s = _snapshots; s != nullptr; s = s->_outer) {
        s->_parent = nullptr;
    }
    // Children that outlive their parent through other owners must not point back at it.
    for (const auto& c : _children) {
        c->_parent = nullptr;
    }
}

Rect DisplayObject::localBounds() const {
    Rect r;
    for (const auto& s : graphics) {
        r = r.united(shapeBounds(s));
    }
    for (const auto& c : _children) {
        if (c->visible) {
            r = r.united(c->bounds());
        }
    }
    if (clip) {
        r = r.intersected(*clip);
    }
    return r;
}

Rect DisplayObject::bounds() const {
    Rect local = localBounds();
    if (local.empty()) {
        return {};
    }
    return localTransform().applyRect(local);
}

double DisplayObject::width() const {
    return bounds().width;
}

double DisplayObject::height() const {
    return bounds().height;
}

void DisplayObject::setWidth(double w) {
    Rect local = localBounds();
    if (local.width > 0) {
        scaleX = w / local.width;
    }
}

void DisplayObject::setHeight(double h) {
    Rect local = localBounds();
    if (local.height > 0) {
        scaleY = h / local.height;
    }
}

void DisplayObject::addChild(const DisplayPtr& child) {
    addChildAt(child, _children.size());
}

void DisplayObject::addChildAt(const DisplayPtr& child, std::size_t index) {
    if (!child) {
        throw std::invalid_argument("addChild: no child given");
    }
    if (child->contains(this)) {
        throw std::invalid_argument("addChild: an object cannot be placed inside itself");
    }
    DisplayPtr keep = child;
    if (child->_parent == this) {
        // A new depth under the same parent: it never leaves the stage, so nobody hears of it.
        keepSnapshots();
        ++_layoutChanges;
        _children.erase(_children.begin() + childIndex(child.get()));
        index = std::min(index, _children.size());
        _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), child);
        childrenChanged();
        return;
    }
    if (child->_parent != nullptr) {
        child->_parent->removeChild(child.get());
        if (child->_parent != nullptr) {
            return; // a removal handler has placed it elsewhere; that wins
        }
    }
    index = std::min(index, _children.size());
    keepSnapshots();
    ++_layoutChanges;
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->_parent = this;
    if (child->_playingBelow + child->_listeningBelow > 0) {
        countFrameWork(child->_playingBelow, child->_listeningBelow);
    }
    childrenChanged();
    if (child->onStage()) {
        child->notifyStage(true);
    }
}

void DisplayObject::removeChild(const DisplayPtr& child) {
    removeChild(child.get());
}

void DisplayObject::removeChild(DisplayObject* child) {
    if (child == nullptr || child->_parent != this) {
        return;
    }
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const DisplayPtr& c) { return c.get() == child; });
    if (it == _children.end()) {
        return;
    }
    DisplayPtr keep = *it;
    bool wasOnStage = onStage();
    keepSnapshots();
    ++_layoutChanges;
    _children.erase(it);
    child->_parent = nullptr;
    if (child->_playingBelow + child->_listeningBelow > 0) {
        countFrameWork(-child->_playingBelow, -child->_listeningBelow);
    }
    childrenChanged();
    if (wasOnStage) {
        child->notifyStage(false);
    }
}

void DisplayObject::removeChildAt(std::size_t index) {
    if (index < _children.size()) {
        removeChild(_children[index].get());
    }
}

void DisplayObject::removeAllChildren() {
    while (!_children.empty()) {
        removeChild(_children.back().get());
    }
}

void DisplayObject::removeFromParent() {
    if (_parent != nullptr) {
        _parent->removeChild(this);
    }
}

const DisplayPtr* DisplayObject::childNamed(std::string_view childName) const {
    for (const auto& c : _children) {
        if (c->name == childName) {
            return &c;
        }
    }
    return nullptr;
}

DisplayPtr DisplayObject::childByName(const std::string& childName) const {
    const DisplayPtr* found = childNamed(childName);
    return found != nullptr ? *found : nullptr;
}

DisplayPtr DisplayObject::childAt(std::size_t index) const {
    return index < _children.size() ? _children[index] : nullptr;
}

int DisplayObject::childIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool DisplayObject::contains(const DisplayObject* other) const {
    for (const DisplayObject* o = other; o != nullptr; o = o->_parent) {
        if (o == this) {
            return true;
        }
    }
    return false;
}

DisplayPtr DisplayObject::find(const std::string& path) const {
    if (path.empty()) {
        return nullptr;
    }
    // Steps are compared in place: pages look children up often enough for a copy per step to show.
    const DisplayObject* at = this;
    const std::string_view rest(path);
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = rest.find('/', start);
        const std::string_view step =
            rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const DisplayPtr* found = at->childNamed(step);
        if (found == nullptr) {
            return nullptr;
        }
        if (slash == std::string_view::npos) {
            return *found;
        }
        at = found->get();
        start = slash + 1;
    }
}

Stage* DisplayObject::stage() const {
    const DisplayObject* root = this;
    while (root->_parent != nullptr) {
        root = root->_parent;
    }
    return root->_isStage ? static_cast<Stage*>(const_cast<DisplayObject*>(root)) : nullptr;
}

Transform DisplayObject::localTransform() const {
    return {scaleX, 0, 0, scaleY, x, y};
}

Transform DisplayObject::globalTransform() const {
    Transform t = localTransform();
    for (const DisplayObject* p = _parent; p != nullptr; p = p->_parent) {
        t = t.then(p->localTransform());
    }
    return t;
}

Point DisplayObject::localToGlobal(Point p) const {
    return globalTransform().apply(p);
}

Point DisplayObject::globalToLocal(Point p) const {
    return globalTransform().inverse().apply(p);
}

bool DisplayObject::shapesContain(Point local) const {
    for (const auto& s : graphics) {
        if (drawn(s) && shapeContains(s, local)) {
            return true;
        }
    }
    return false;
}

bool DisplayObject::hitTest(Point stagePoint) const {
    Transform global = globalTransform();
    if (!visible || global.a * global.d - global.b * global.c == 0) {
        return false;
    }
    Point local = global.inverse().apply(stagePoint);
    if (clip && !clip->contains(local)) {
        return false;
    }
    if (shapesContain(local)) {
        return true;
    }
    return std::any_of(_children.begin(), _children.end(),
                       [&](const DisplayPtr& c) { return c->hitTest(stagePoint); });
}

void DisplayObject::advanceFrame() {
    ChildSnapshot snapshot(*this);
    snapshot.advance(this);
}

void DisplayObject::countFrameWork(int playing, int listening) {
    DisplayObject* o = this;
    for (;;) {
        const bool had = o->_playingBelow + o->_listeningBelow > 0;
        o->_playingBelow += playing;
        o->_listeningBelow += listening;
        if (o->_parent == nullptr) {
            if (had != (o->_playingBelow + o->_listeningBelow > 0)) {
                o->frameWorkChanged();
            }
            return;
        }
        o = o->_parent;
    }
}

std::string DisplayObject::describe() const {
    return std::string(kind()) + (visible ? " visible" : " hidden") + " x=" + dumptext::number(x) +
           " y=" + dumptext::number(y);
}

void DisplayObject::notifyStage(bool added) {
    // Most subtrees have nobody to tell: then nothing is held or collected.
    if (!anyListens(*this, added ? &DisplayObject::onAddedToStage : &DisplayObject::onRemovedFromStage)) {
        return;
    }
    // Held for the whole delivery: a handler may drop the last other owner of any object here.
    auto self = weak_from_this().lock();
    // The subtree goes on a stack shared by every delivery, so that placing a child allocates nothing once
    // the stack has grown; a delivery inside a handler stacks its own above this one and takes it off again.
    auto& stack = notifyStack();
    const std::size_t from = stack.size();
    struct Release {
        std::size_t from;
        ~Release() {
            // One at a time: ending an object may place or remove others, which uses the stack above.
            auto& held = notifyStack();
            while (held.size() > from) {
                DisplayPtr last = std::move(held.back());
                held.pop_back();
            }
        }
    } release{from};
    collectSubtree(*this, stack);
    const std::size_t to = stack.size();
    for (std::size_t i = from; i <= to; ++i) {
        // This object first, then its subtree. Indexed: a handler's delivery may move the stack.
        DisplayObject* o = i == from ? this : stack[i - 1].get();
        // A handler may have moved things: only objects whose state still matches hear of it.
        if (o->onStage() == added) {
            (added ? o->onAddedToStage : o->onRemovedFromStage).emit();
        }
    }
}

} // namespace vx
