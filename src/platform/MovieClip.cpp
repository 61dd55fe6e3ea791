// Clips with frames, labels, frame actions and scripts, playback and children that differ by frame; buttons.
#include "platform/MovieClip.h"

#include "platform/DumpText.h"

#include <algorithm>

namespace vx {

namespace {

bool allDigits(const std::string& s) {
    return !s.empty() && s.size() < 10 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <class T>
const T* ofFrame(const std::vector<std::pair<int, T>>& list, const PreparedTimeline& t, int frame,
                 int PreparedTimeline::FrameIndex::*slot) {
    if (!t.index.empty()) {
        if (frame < 0 || static_cast<std::size_t>(frame) >= t.index.size()) {
            return nullptr;
        }
        const int at = t.index[static_cast<std::size_t>(frame)].*slot;
        return at < 0 ? nullptr : &list[static_cast<std::size_t>(at)].second;
    }
    auto it = std::lower_bound(list.begin(), list.end(), frame,
                               [](const std::pair<int, T>& entry, int f) { return entry.first < f; });
    return it != list.end() && it->first == frame ? &it->second : nullptr;
}

} // namespace

MovieClip::MovieClip() : MovieClip(Timeline{}) {}

MovieClip::MovieClip(Timeline timeline) : MovieClip(prepare(std::move(timeline))) {}

MovieClip::MovieClip(PreparedTimelinePtr timeline) : _timeline(std::move(timeline)) {
    _timelineInstances.resize(this->timeline().children.size());
    setPlaying(totalFrames() > 1);
    graphics = _timeline->baseShapes;
    _frame = 0; // so that frame 1 is entered, with its children and its action
    enterFrame(1);
}

PreparedTimelinePtr MovieClip::prepare(Timeline timeline) {
    auto prepared = std::make_shared<PreparedTimeline>();
    Timeline& t = prepared->timeline;
    t = std::move(timeline);
    t.totalFrames = std::max(1, t.totalFrames);
    std::stable_sort(t.labels.begin(), t.labels.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    prepared->baseShapes = t.graphics;
    for (const auto& [frame, shapes] : t.frameGraphics) {
        std::vector<Shape> both = t.graphics;
        both.insert(both.end(), shapes.begin(), shapes.end());
        prepared->frameShapes.emplace_back(frame, std::move(both));
    }
    prepared->actions.assign(t.actions.begin(), t.actions.end());
    if (t.totalFrames <= PreparedTimeline::MAX_INDEXED_FRAMES) {
        auto& index = prepared->index;
        index.resize(static_cast<std::size_t>(t.totalFrames) + 1);
        auto mark = [&index](int frame, int at, int PreparedTimeline::FrameIndex::*slot) {
            if (frame >= 0 && static_cast<std::size_t>(frame) < index.size()) {
                index[static_cast<std::size_t>(frame)].*slot = at;
            }
        };
        for (std::size_t i = 0; i < prepared->frameShapes.size(); ++i) {
            mark(prepared->frameShapes[i].first, static_cast<int>(i), &PreparedTimeline::FrameIndex::shapes);
        }
        for (std::size_t i = 0; i < prepared->actions.size(); ++i) {
            mark(prepared->actions[i].first, static_cast<int>(i), &PreparedTimeline::FrameIndex::action);
        }
        std::size_t entries = 0;
        for (const TimelineChild& c : t.children) {
            const int first = std::max(c.from, 1);
            const int last = std::min(c.to, t.totalFrames);
            entries += last >= first ? static_cast<std::size_t>(last - first + 1) : 0;
        }
        if (entries <= PreparedTimeline::MAX_INDEXED_CHILDREN) {
            std::vector<std::vector<int>> on(static_cast<std::size_t>(t.totalFrames) + 1);
            for (std::size_t i = 0; i < t.children.size(); ++i) {
                const int first = std::max(t.children[i].from, 1);
                const int last = std::min(t.children[i].to, t.totalFrames);
                for (int f = first; f <= last; ++f) {
                    on[static_cast<std::size_t>(f)].push_back(static_cast<int>(i));
                }
            }
            prepared->childrenFrom.reserve(on.size() + 1);
            for (const auto& children : on) {
                prepared->childrenFrom.push_back(static_cast<int>(prepared->childrenOn.size()));
                prepared->childrenOn.insert(prepared->childrenOn.end(), children.begin(), children.end());
            }
            prepared->childrenFrom.push_back(static_cast<int>(prepared->childrenOn.size()));
        }
    }
    return prepared;
}

std::string MovieClip::currentLabel() const {
    const std::string* best = nullptr;
    int bestFrame = 0;
    for (const auto& [label, frame] : timeline().labels) {
        if (frame <= _frame && frame > bestFrame) {
            best = &label;
            bestFrame = frame;
        }
    }
    return best ? *best : std::string();
}

std::string MovieClip::currentFrameLabel() const {
    for (const auto& [label, frame] : timeline().labels) {
        if (frame == _frame) {
            return label;
        }
    }
    return {};
}

int MovieClip::frameOfLabel(const std::string& label) const {
    for (const auto& [l, frame] : timeline().labels) {
        if (l == label) {
            return frame;
        }
    }
    return 0;
}

void MovieClip::gotoAndStop(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    setPlaying(false);
    if (frame != _frame) {
        enterFrame(frame);
    }
}

bool MovieClip::gotoAndStop(const std::string& label) {
    int frame = frameOfLabel(label);
    if (frame == 0) {
        return false;
    }
    gotoAndStop(frame);
    return true;
}

void MovieClip::gotoAndPlay(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    setPlaying(true);
    if (frame != _frame) {
        enterFrame(frame);
    }
}

bool MovieClip::gotoAndPlay(const std::string& label) {
    int frame = frameOfLabel(label);
    if (frame == 0) {
        return false;
    }
    gotoAndPlay(frame);
    return true;
}

void MovieClip::nextFrame() {
    gotoAndStop(_frame + 1);
}

void MovieClip::prevFrame() {
    gotoAndStop(_frame - 1);
}

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    if (script) {
        _scripts[frame] = std::move(script);
    } else {
        _scripts.erase(frame);
    }
}

void MovieClip::setPlaying(bool playing) {
    if (playing == _playing) {
        return;
    }
    _playing = playing;
    if (totalFrames() > 1) {
        countFrameWork(playing ? 1 : -1, 0);
    }
}

void MovieClip::advanceFrame() {
    // Children placed by this very step start on their first frame next tick, as drawn clips do. Nothing
    // after the step reads the clip itself, which its own script may have let go.
    if (numChildren() == 0) {
        // So a clip without children has only its own frame to move, and needs no snapshot (most that play).
        if (_playing && totalFrames() > 1) {
            stepFrame();
        }
        return;
    }
    ChildSnapshot snapshot(*this);
    const DisplayObject* self = this;
    if (_playing && totalFrames() > 1) {
        stepFrame();
    }
    snapshot.advance(self);
}

void MovieClip::stepFrame() {
    const int frame = _frame % totalFrames() + 1;
    const PreparedTimeline& t = *_timeline;
    // Most frames of most clips only show their shapes: no timeline children to place, no action, no script
    // (and no guard reached). Those skip the holds and guards of a full frame change, to the same effect.
    if (t.timeline.children.empty() && _scripts.empty() && _scriptDepth < MAX_FRAME_DEPTH &&
        !t.index.empty()) {
        const PreparedTimeline::FrameIndex& at = t.index[static_cast<std::size_t>(frame)];
        if (at.action < 0) {
            _frame = frame;
            if (!t.frameShapes.empty()) {
                const Shapes& shown =
                    at.shapes < 0 ? t.baseShapes : t.frameShapes[static_cast<std::size_t>(at.shapes)].second;
                if (!graphics.shares(shown)) {
                    graphics = shown;
                }
            }
            return;
        }
    }
    enterFrame(frame);
}

std::string MovieClip::describe() const {
    std::string place = DisplayObject::describe();
    std::string rest = place.substr(place.find(' '));
    return std::string(kind()) + " frame=" + std::to_string(_frame) +
           " label=" + dumptext::quoted(currentLabel()) + rest;
}

void MovieClip::enterFrame(int frame) {
    // A script, an action or a handler of a child placed or removed may drop the last owner of this clip; it
    // must outlive its own frame change. Held only where such code may run: most frames run none.
    std::shared_ptr<DisplayObject> self;
    auto hold = [this, &self] {
        if (!self) {
            self = weak_from_this().lock();
        }
    };
    _frame = frame;
    if (!timeline().children.empty()) {
        hold();
        syncTimelineChildren();
    }
    if (!_timeline->frameShapes.empty()) {
        const Shapes* own =
            ofFrame(_timeline->frameShapes, *_timeline, frame, &PreparedTimeline::FrameIndex::shapes);
        const Shapes& shown = own ? *own : _timeline->baseShapes;
        if (!graphics.shares(shown)) {
            graphics = shown;
        }
    }
    // Past the depth limit the whole outermost frame change runs no more actions or scripts: a limit on depth
    // alone would still let every level start a new chain.
    if (_scriptDepth >= MAX_FRAME_DEPTH) {
        _runaway = true;
    }
    if (_runaway) {
        return;
    }
    ++_scriptDepth;
    struct Depth {
        MovieClip& clip;
        ~Depth() {
            if (--clip._scriptDepth == 0) {
                clip._runaway = false;
            }
        }
    } depth{*this};
    if (const FrameAction* action =
            ofFrame(_timeline->actions, *_timeline, frame, &PreparedTimeline::FrameIndex::action)) {
        hold();
        runAction(*action);
    }
    if (_runaway) {
        return;
    }
    if (auto it = _scripts.find(frame); it != _scripts.end()) {
        hold();
        auto script = it->second; // the script may replace or remove itself
        script();
    }
}

void MovieClip::runAction(const FrameAction& action) {
    switch (action.kind) {
    case FrameAction::Kind::None:
        return;
    case FrameAction::Kind::Stop:
        stop();
        return;
    case FrameAction::Kind::Play:
        play();
        return;
    case FrameAction::Kind::GotoAndStop:
    case FrameAction::Kind::GotoAndPlay:
        break;
    }
    int target = frameOfLabel(action.target);
    if (target == 0 && allDigits(action.target)) {
        target = std::stoi(action.target);
    }
    if (target == 0) {
        return; // the library checks targets when it loads; a hand-made timeline may name none
    }
    if (action.kind == FrameAction::Kind::GotoAndStop) {
        gotoAndStop(target);
    } else {
        gotoAndPlay(target);
    }
}

void MovieClip::syncTimelineChildren() {
    const PreparedTimeline& t = *_timeline;
    const int from = _syncedFrame;
    const int frame = _frame;
    _syncedFrame = -1;
    const std::uint64_t sync = ++_syncs;
    std::size_t next = 0; // the first child that the full walk below still has to visit
    if (from >= 0 && !t.childrenFrom.empty()) {
        // Children on neither frame have no instance and stay without one: only those on the frame left and
        // on the frame entered are visited, in depth order as the full walk does.
        const int* a = t.childrenOn.data() + t.childrenFrom[static_cast<std::size_t>(from)];
        const int* aEnd = t.childrenOn.data() + t.childrenFrom[static_cast<std::size_t>(from) + 1];
        const int* b = t.childrenOn.data() + t.childrenFrom[static_cast<std::size_t>(frame)];
        const int* bEnd = t.childrenOn.data() + t.childrenFrom[static_cast<std::size_t>(frame) + 1];
        for (;;) {
            if (a == aEnd && b == bEnd) {
                _syncedFrame = frame;
                return;
            }
            int i = 0;
            if (b == bEnd || (a != aEnd && *a < *b)) {
                i = *a++;
            } else {
                i = *b;
                a += a != aEnd && *a == *b ? 1 : 0;
                ++b;
            }
            syncTimelineChild(static_cast<std::size_t>(i));
            if (_syncs != sync || _frame != frame) {
                // A handler changed the frame meanwhile: the rest goes the full way, as it would have.
                next = static_cast<std::size_t>(i) + 1;
                break;
            }
        }
    }
    for (std::size_t i = next; i < timeline().children.size(); ++i) {
        syncTimelineChild(i);
    }
    // After an interrupted change the slots may match neither frame: the next change walks them all.
    _syncedFrame = _syncs == sync && _frame == frame && next == 0 ? frame : -1;
}

void MovieClip::syncTimelineChild(std::size_t i) {
    const TimelineChild& tc = timeline().children[i];
    DisplayPtr& inst = _timelineInstances[i];
    bool inRange = tc.from <= _frame && _frame <= tc.to;
    if (!inRange) {
        if (inst) {
            DisplayPtr gone = std::move(inst);
            inst.reset();
            --_instancesOn;
            removeChild(gone); // harmless when code has moved it elsewhere: then it is code's
        }
        return;
    }
    if (inst || !tc.make) {
        return; // keeps its identity, also when code took it off this clip
    }
    DisplayPtr made = tc.make();
    if (!made) {
        return;
    }
    // Depth: just above the nearest earlier timeline child on show, else just below the nearest later. The
    // walks end once every slot that holds an instance has been seen.
    std::size_t index = 0;
    bool placed = false;
    int seen = 0;
    for (std::size_t j = i; j-- > 0 && seen < _instancesOn;) {
        const auto& other = _timelineInstances[j];
        if (other) {
            ++seen;
        }
        if (other && other->parent() == this) {
            index = static_cast<std::size_t>(childIndex(other.get())) + 1;
            placed = true;
            break;
        }
    }
    for (std::size_t j = i + 1; !placed && j < _timelineInstances.size() && seen < _instancesOn; ++j) {
        const auto& other = _timelineInstances[j];
        if (other) {
            ++seen;
        }
        if (other && other->parent() == this) {
            index = static_cast<std::size_t>(childIndex(other.get()));
            placed = true;
        }
    }
    inst = made;
    ++_instancesOn;
    addChildAt(made, index);
}

Button::Button() : Button(Timeline{}) {}

Button::Button(Timeline timeline) : Button(prepare(std::move(timeline))) {}

Button::Button(PreparedTimelinePtr timeline) : MovieClip(std::move(timeline)) {
    useHandCursor = true;
    buttonMode = true;
    stop();
    // Connected first, so the frame shows the state before other listeners run.
    onMouseOver.connect([this](const PointerEvent&) { showState(2); });
    onMouseOut.connect([this](const PointerEvent&) { showState(1); });
    onMouseDown.connect([this](const PointerEvent&) { showState(3); });
    onMouseUp.connect([this](const PointerEvent&) { showState(2); });
}

void Button::showState(int frame) {
    if (!enabled) {
        gotoAndStop(1);
    } else if (frame <= totalFrames()) {
        gotoAndStop(frame);
    }
}

} // namespace vx
