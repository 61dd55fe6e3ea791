// Draws a stage's display tree with SDL: shape rows as filled rects, text as cached textures, a frame as a
// list of steps that is drawn again only where it changed.
#include "frontend/Renderer.h"

#include "frontend/FontCache.h"
#include "frontend/SurfaceFill.h"
#include "platform/DisplayObject.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace vx {

namespace {

// std::lround without the library call: halves away from zero.
int px(double v) {
    // Written as a negated test so that NaN, which fails every comparison, goes to std::lround as
    // well instead of into the cast below.
    if (!(std::abs(v) < 1e9)) {
        return static_cast<int>(std::lround(v));
    }
    auto whole = static_cast<long>(v);
    const double rest = v - static_cast<double>(whole);
    // The cast cuts towards zero, so rest has the sign of v: 2.5 gives 2 and 0.5, hence 3, and
    // -2.5 gives -2 and -0.5, hence -3.
    whole += rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0;
    return static_cast<int>(whole);
}

// Rounds both edges, so that shapes that touch in the tree touch on screen.
SDL_Rect toPixels(const Rect& r) {
    // An x of 0.4 with width 10.2 gives left 0 and width 11, and a neighbour starting at 10.6
    // begins at 11. A thin rect may come out 0 wide.
    int l = px(r.x);
    int t = px(r.y);
    return {l, t, px(r.x + r.width) - l, px(r.y + r.height) - t};
}

double alphaOf(Color c) {
    return static_cast<double>((c >> 24) & 0xFF) / 255.0;
}

Uint8 alphaByte(Color c, double alpha) {
    // Joins the colour's own alpha with the inherited one: 0x80 at 0.5 gives 64.
    return static_cast<Uint8>(std::clamp(std::lround(alphaOf(c) * alpha * 255.0), 0L, 255L));
}

double alignOffset(int align, double room) {
    // Align 1 centres, 2 sets to the right, and other values stay left. Room may be negative, so
    // centred text wider than its box hangs out evenly on both sides.
    return align == 1 ? room / 2 : align == 2 ? room : 0;
}

int strokePixels(double width, double scale) {
    // A stroke stays at least one pixel wide at small scales: 0.5 at scale 0.5 rounds to 0 and
    // becomes 1.
    return std::max(1, px(width * scale));
}

// The horizontal extent of a rounded rectangle (or an ellipse) on the row through y.
bool spanAt(bool ellipse, const Rect& r, double rx, double ry, double y, double& left, double& right) {
    // The bottom edge is exclusive. When this returns false here, left and right are left unset.
    if (r.empty() || y < r.y || y >= r.y + r.height) {
        return false;
    }
    double inset = 0;
    if (ellipse) {
        double cy = r.y + r.height / 2;
        double dy = (y - cy) / (r.height / 2);
        // In a 20 by 10 ellipse, a row 2 below the top has dy -0.6, so the root is 0.8 and the
        // inset 10 * 0.2 = 2 on each side.
        inset = r.width / 2 * (1 - std::sqrt(std::max(0.0, 1 - dy * dy)));
    } else if (rx > 0 && ry > 0) {
        // dy is how far the row lies into a corner as a share of its radius, and stays 0 between
        // the corners. With radii of 5, a row 1 below the top has dy 0.8 and an inset of 5 * (1 -
        // 0.6) = 2.
        double dy = 0;
        if (y < r.y + ry) {
            dy = (r.y + ry - y) / ry;
        } else if (y > r.y + r.height - ry) {
            dy = (y - (r.y + r.height - ry)) / ry;
        }
        inset = rx * (1 - std::sqrt(std::max(0.0, 1 - std::min(dy, 1.0) * std::min(dy, 1.0))));
    }
    left = r.x + inset;
    right = r.x + r.width - inset;
    return right > left;
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int l = std::max(a.x, b.x);
    const int t = std::max(a.y, b.y);
    const int r = std::min(a.x + a.w, b.x + b.w);
    const int d = std::min(a.y + a.h, b.y + b.h);
    // Rects that do not overlap give an all-zero rect, not a negative size, which is what empty
    // and pixelCount test for.
    return r > l && d > t ? SDL_Rect{l, t, r - l, d - t} : SDL_Rect{0, 0, 0, 0};
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    // An empty a yields b, so a running union can start from an empty rect. b is not tested: an
    // empty b would still stretch the result to its position.
    if (a.w <= 0 || a.h <= 0) {
        return b;
    }
    const int l = std::min(a.x, b.x);
    const int t = std::min(a.y, b.y);
    return {l, t, std::max(a.x + a.w, b.x + b.w) - l, std::max(a.y + a.h, b.y + b.h) - t};
}

bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::int64_t pixelCount(const SDL_Rect& r) {
    return empty(r) ? 0 : static_cast<std::int64_t>(r.w) * r.h;
}

// The software renderer fills at least one pixel across however thin a rect is.
SDL_Rect touched(const SDL_Rect& r) {
    return {r.x, r.y, std::max(r.w, 1), std::max(r.h, 1)};
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    // The result depends on the order of the calls, so the same rects in another order normally
    // hash differently. Equal hashes are no proof of equality; sameStep compares the data as well.
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t mixRect(std::uint64_t h, const SDL_Rect& r) {
    // The cast to 32 bits keeps a negative coordinate out of the other half: without it, an x of
    // -1 would set all the bits of y.
    h = mix(h, static_cast<std::uint32_t>(r.x) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.y))
                                                     << 32);
    return mix(h, static_cast<std::uint32_t>(r.w) |
                      static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.h)) << 32);
}

std::uint64_t floatBits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    // Positions are compared by their bits, as floatBits hashes them, so 0.0 and -0.0 count as
    // different in both places. Texture coordinates are left out, since addLine sets them to zero.
    return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

// Two triangles, 0-1-2 and 2-3-0, cover a quad whose corners are listed in order around its edge.
const int QUAD[6] = {0, 1, 2, 2, 3, 0};

// Fills smaller than this are not worth checking as hiding others.
constexpr std::int64_t OCCLUDER_AREA = 1024;
// Past this many separate changed areas, or this share of the picture, the whole frame is drawn.
constexpr std::size_t MAX_DIRTY = 24;
constexpr double MAX_DIRTY_SHARE = 0.6;
// A round shape's rows are kept this many frames after it was last drawn.
constexpr std::uint64_t SPAN_SWEEP_FRAMES = 16;
constexpr std::size_t MAX_SPARE_SPANS = 4096;
// How far the comparison of two frames looks ahead for a step that came or went.
constexpr std::size_t LOOK_AHEAD = 48;

// Adds a row to the rects from `first` on, as one taller rect with the row above when it has the same span.
void addRow(std::vector<SDL_Rect>& rects, std::size_t first, const SDL_Rect& row) {
    // Rects before first belong to other steps and must not grow. Otherwise {3, 10, 20, 1}
    // followed by {3, 11, 20, 1} becomes {3, 10, 20, 2}.
    if (rects.size() > first) {
        SDL_Rect& last = rects.back();
        if (last.x == row.x && last.w == row.w && last.y + last.h == row.y) {
            last.h += row.h;
            return;
        }
    }
    rects.push_back(row);
}

void outline(std::vector<SDL_Rect>& out, const SDL_Rect& r, int wx, int wy) {
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    // When the opposite sides would meet, the outline is the whole rect. Otherwise the side strips
    // leave out the corners, so that a translucent stroke does not blend there twice: 10 by 8 with
    // widths of 2 gives two strips of 10 by 2 and two of 2 by 4.
    if (2 * wx >= r.w || 2 * wy >= r.h) {
        out.push_back(r);
        return;
    }
    out.push_back({r.x, r.y, r.w, wy});
    out.push_back({r.x, r.y + r.h - wy, r.w, wy});
    out.push_back({r.x, r.y + wy, wx, r.h - 2 * wy});
    out.push_back({r.x + r.w - wx, r.y + wy, wx, r.h - 2 * wy});
}

} // namespace

// Given a surface, pixels count as kept even if keepsPixels is false, but _surface is set only
// when SurfaceFill can write to it; otherwise fills go through SDL. _copies reads the member
// _surface, so _surface must be declared before it. The target and the surface stay the caller's
// to free.
Renderer::Renderer(SDL_Renderer* target, FontCache& fonts, bool keepsPixels, SDL_Surface* surface)
    : _sdl(target), _fonts(fonts), _keepsPixels(keepsPixels || surface != nullptr),
      _surface(SurfaceFill::writable(surface) ? surface : nullptr),
      _copies(_surface != nullptr && SurfaceFill::copiesAsRenderer()) {}

// The cached textures belong to _sdl, so this must run while that SDL renderer still exists.
Renderer::~Renderer() {
    for (auto& e : _fields) {
        destroy(e.second);
    }
    for (auto& e : _labels) {
        destroy(e.second);
    }
}

// Turns the tree into a flat list of steps in _now, compares it with the list of the last frame in
// _last, and paints the changed areas or the whole output. The tree walk in addObject draws
// nothing itself, though it may build text textures. Afterwards the two lists are swapped, which
// keeps their buffers for the next frame. Returns false when no step differs, in which case the
// target is left untouched.
bool Renderer::draw(const Stage& stage, double scale, double offsetX, double offsetY) {
    ++_frame;
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(_sdl, &outW, &outH);
    const SDL_Rect output{0, 0, outW, outH};
    // Steps are kept in output pixels, and the areas around the stage depend on its placing, so a
    // new output size, scale or offset rules out a partial repaint.
    if (!sameRect(output, _output) || scale != _scale || offsetX != _offsetX || offsetY != _offsetY) {
        _valid = false;
        _output = output;
        _scale = scale;
        _offsetX = offsetX;
        _offsetY = offsetY;
    }
    // The stage's area cut to the output is the outermost clip, so objects that reach past the
    // stage do not show in the margins.
    Rect area = Rect{offsetX, offsetY, stage.stageWidth() * scale, stage.stageHeight() * scale}.intersected(
        Rect{0, 0, static_cast<double>(outW), static_cast<double>(outH)});
    _now.clear();
    auto focus = stage.focus();
    _focus = focus.get();
    Transform root{scale, 0, 0, scale, offsetX, offsetY};
    addObject(stage, root, 1, area);
    // _focus is a raw pointer that addTextField compares with each field. It is cleared so that it
    // does not outlive the pointer it came from.
    _focus = nullptr;
    // Has to follow the tree walk, which stamps the cache entries in use. Steps in _last may still
    // name textures destroyed here, but the comparison goes by serial and does not touch them.
    sweep();

    _filled = 0;
    _drawnSteps = 0;
    bool partial = false;
    if (_valid) {
        partial = diff();
        if (partial && _dirty.empty()) {
            std::swap(_now, _last);
            return false;
        }
        // Without kept pixels, nothing can be assumed about the target outside the changed areas,
        // so any change paints the whole output.
        partial = partial && _keepsPixels;
    }
    _occluders.clear();
    // Occluders are gathered in step order, which the binary search in visible relies on. A solid
    // part of 32 by 32 pixels is just large enough to count.
    for (std::size_t i = 0; i < _now.steps.size(); ++i) {
        const SDL_Rect solid = solidPart(_now.steps[i]);
        if (pixelCount(solid) >= OCCLUDER_AREA) {
            _occluders.push_back({i, solid});
        }
    }
    // Whoever drew on the target last may have left another mode, or commands not yet carried out.
    SDL_RenderFlush(_sdl);
    _blend = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawBlendMode(_sdl, _blend);
    // A negative size matches no clip that intersect can produce, so the first applyClip of the
    // frame reaches SDL.
    _applied = {0, 0, -1, -1};
    if (partial) {
        for (const SDL_Rect& r : _dirty) {
            paint(r);
        }
    } else {
        paint(output);
    }
    SDL_RenderSetClipRect(_sdl, nullptr);
    std::swap(_now, _last);
    _valid = true;
    return true;
}

// Walks depth first: an object's shapes, then its text, then its children, so later siblings and
// children lie on top. Alpha multiplies and clips narrow on the way down. An object that is
// invisible, fully transparent or clipped away ends the walk for its whole subtree.
void Renderer::addObject(const DisplayObject& object, const Transform& parent, double parentAlpha,
                         const Rect& parentClip) {
    if (!object.visible) {
        return;
    }
    double alpha = parentAlpha * std::clamp(object.alpha, 0.0, 1.0);
    if (alpha <= 0) {
        return;
    }
    Transform t = object.localTransform().then(parent);
    Rect clip = parentClip;
    if (object.clip) {
        clip = clip.intersected(t.applyRect(*object.clip));
        // Tested in whole pixels, since a clip that still has a fractional size can round to no
        // pixels.
        if (toPixels(clip).w <= 0 || toPixels(clip).h <= 0) {
            return;
        }
    }
    if (!object.graphics.empty()) {
        // _object becomes half of the span cache's key in addSpans. The clip has to be set before
        // the shapes are added, because push copies it into every step.
        _object = &object;
        setClip(clip);
        for (const Shape& shape : object.graphics) {
            addShape(shape, t, alpha, clip);
        }
    }
    if (auto* field = dynamic_cast<const TextField*>(&object)) {
        addTextField(*field, t, alpha, clip);
    }
    for (const DisplayPtr& child : object.children()) {
        addObject(*child, t, alpha, clip);
    }
}

void Renderer::addShape(const Shape& shape, const Transform& t, double alpha, const Rect& clip) {
    // Absolute values, so that a mirrored object keeps positive stroke widths.
    double sx = std::abs(t.a);
    double sy = std::abs(t.d);
    switch (shape.kind) {
    case Shape::Kind::Rect: {
        SDL_Rect r = toPixels(t.applyRect(shape.rect));
        if (alphaOf(shape.fill) > 0) {
            addFill(r, shape.fill, alpha);
        }
        if (alphaOf(shape.stroke) > 0 && shape.strokeWidth > 0) {
            // The strips are appended to the shared pool of rects, and addRows takes everything
            // from first to its end as one step. Coming after the fill, the stroke lies on top of
            // it.
            const std::size_t first = _now.rects.size();
            outline(_now.rects, r, strokePixels(shape.strokeWidth, sx), strokePixels(shape.strokeWidth, sy));
            addRows(first, shape.stroke, alpha);
        }
        break;
    }
    case Shape::Kind::RoundRect:
    case Shape::Kind::Ellipse:
        addSpans(shape, t.applyRect(shape.rect), sx, sy, alpha, clip);
        break;
    case Shape::Kind::Line:
        addLine(shape, t, alpha);
        break;
    case Shape::Kind::Text:
        addLabel(shape, t, alpha);
        break;
    }
}

void Renderer::addSpans(const Shape& shape, const Rect& box, double sx, double sy, double alpha,
                        const Rect& clip) {
    // The key holds every input of computeSpans, so equal keys mean equal rows. Colours and alpha
    // are not part of it, and a shape that only fades or changes colour reuses its rows.
    SpanKey key;
    key.ellipse = shape.kind == Shape::Kind::Ellipse;
    key.filled = alphaOf(shape.fill) > 0;
    key.stroked = alphaOf(shape.stroke) > 0 && shape.strokeWidth > 0;
    if (box.empty() || (!key.filled && !key.stroked)) {
        return;
    }
    key.box = box;
    // Radii are capped at half the box, so opposite corners cannot overlap: a radius of 50 on a
    // box 60 wide becomes 30.
    key.rx = std::min(shape.radius * sx, box.width / 2);
    key.ry = std::min(shape.radius * sy, box.height / 2);
    key.wx = strokePixels(shape.strokeWidth, sx);
    key.wy = strokePixels(shape.strokeWidth, sy);
    // Rows outside the clip are not computed. As the range is part of the key, a clip that cuts
    // the shape at another height makes its rows be computed again.
    key.top = std::max(px(box.y), px(clip.y));
    key.bottom = std::min(px(box.y + box.height), px(clip.y + clip.height));
    // The owner is a pair of addresses, which a later object may reuse. That does no harm, since
    // the key is compared before the rows are used.
    const SpanOwner owner{_object, &shape};
    auto it = _spanCache.find(owner);
    if (it == _spanCache.end()) {
        if (_spareSpans.empty()) {
            it = _spanCache.emplace(owner, SpanEntry{}).first;
        } else {
            // A swept entry with its rows' room, so that shapes that come and go allocate nothing.
            auto node = std::move(_spareSpans.back());
            _spareSpans.pop_back();
            node.key() = owner;
            // The node still holds the rows and key of another shape, so the entry must not pass
            // for computed.
            node.mapped().computed = false;
            it = _spanCache.insert(std::move(node)).position;
        }
    }
    SpanEntry& entry = it->second;
    if (!entry.computed || !(entry.key == key)) {
        computeSpans(key, entry);
    }
    entry.lastFrame = _frame;
    // The rows are copied into the frame's own pool, so the cache may change later without
    // touching the frame's steps. Fill rows come first and outline rows after them, split at
    // fillCount.
    const auto first = static_cast<std::uint32_t>(_now.rects.size());
    _now.rects.insert(_now.rects.end(), entry.rects.begin(), entry.rects.end());
    addRows(first, entry.fillCount, entry.fill, shape.fill, alpha);
    addRows(first + entry.fillCount, static_cast<std::uint32_t>(entry.rects.size()) - entry.fillCount,
            entry.stroke, shape.stroke, alpha);
}

// Works out the rows of a round shape, one pixel row at a time, and joins equal neighbours into
// taller rects. The entry ends up with fill rows, then the left side of the outline, then the
// right, with a summary for the fill and one for the outline, so that a cached shape needs no new
// hashing.
void Renderer::computeSpans(const SpanKey& key, SpanEntry& entry) {
    entry.key = key;
    entry.computed = true;
    const Rect& box = key.box;
    const bool ellipse = key.ellipse;
    const bool filled = key.filled;
    const bool stroked = key.stroked;
    const double rx = key.rx;
    const double ry = key.ry;
    const double wx = key.wx;
    const double wy = key.wy;
    // The outline grows inwards from the box, and this is the part it leaves free. On rows where
    // spanAt finds no inside, such as those along the top edge, the outline takes the whole span.
    Rect inner{box.x + wx, box.y + wy, box.width - 2 * wx, box.height - 2 * wy};
    std::vector<SDL_Rect>& rects = entry.rects;
    rects.clear();
    // At most a row for the fill and two for the outline in each pixel row: room for all at once.
    rects.reserve(static_cast<std::size_t>(std::max(0, key.bottom - key.top)) *
                  ((filled ? 1 : 0) + (stroked ? 2 : 0)));
    // The two sides are gathered apart because addRow only joins with the last rect: alternating
    // left and right rows in one list would join nothing.
    _spans.clear();
    _rightSpans.clear();
    const double innerRx = std::max(0.0, rx - wx);
    const double innerRy = std::max(0.0, ry - wy);
    // Rows between a rounded rectangle's corners all have the spans of the row above, reused uncomputed.
    auto straight = [](const Rect& r, double cx, double cy, double y) {
        return y >= r.y && y < r.y + r.height &&
               !(cx > 0 && cy > 0 && (y < r.y + cy || y > r.y + r.height - cy));
    };
    bool lastStraight = false;
    bool shows = false;
    bool hasInner = false;
    int pl = 0;
    int pr = 0;
    int pil = 0;
    int pir = 0;
    for (int row = key.top; row < key.bottom; ++row) {
        // Each row is sampled at its centre, so row 7 uses the span at 7.5.
        double y = row + 0.5;
        const bool isStraight =
            !ellipse && straight(box, rx, ry, y) && (!stroked || straight(inner, innerRx, innerRy, y));
        // Spans are reused only when this row and the one before are both straight. The first
        // straight row is computed, and shows, hasInner and the four edges then carry over to the
        // next.
        if (!isStraight || !lastStraight) {
            double l = 0;
            double r = 0;
            // A span that rounds to zero pixels is dropped, because the fill would otherwise widen
            // it to one.
            shows = spanAt(ellipse, box, rx, ry, y, l, r) && px(r) > px(l);
            if (shows) {
                pl = px(l);
                pr = px(r);
            }
            if (shows && stroked) {
                double il = 0;
                double ir = 0;
                hasInner = spanAt(ellipse, inner, innerRx, innerRy, y, il, ir);
                if (hasInner) {
                    // The clamps keep pl <= pil <= pir <= pr, so neither side of the outline gets
                    // a negative width and the two cannot overlap.
                    pil = std::clamp(px(il), pl, pr);
                    pir = std::clamp(px(ir), pil, pr);
                }
            }
        }
        lastStraight = isStraight;
        if (!shows) {
            continue;
        }
        if (filled) {
            addRow(rects, 0, {pl, row, pr - pl, 1});
        }
        if (stroked) {
            if (hasInner) {
                if (pil > pl) {
                    addRow(_spans, 0, {pl, row, pil - pl, 1});
                }
                if (pr > pir) {
                    addRow(_rightSpans, 0, {pir, row, pr - pir, 1});
                }
            } else {
                addRow(_spans, 0, {pl, row, pr - pl, 1});
            }
        }
    }
    // Taken before the outline rows are appended, since it marks where they begin.
    entry.fillCount = static_cast<std::uint32_t>(rects.size());
    // The left and right sides of the outline touch no pixel twice, so they may follow each other.
    rects.insert(rects.end(), _spans.begin(), _spans.end());
    rects.insert(rects.end(), _rightSpans.begin(), _rightSpans.end());
    entry.fill = summary(rects.data(), entry.fillCount);
    entry.stroke = summary(rects.data() + entry.fillCount, rects.size() - entry.fillCount);
}

void Renderer::addLine(const Shape& shape, const Transform& t, double alpha) {
    if (alphaOf(shape.stroke) <= 0 || shape.strokeWidth <= 0) {
        return;
    }
    // The shape's rect serves as a start point and a vector, so its width and height may be
    // negative; the min and abs below put the ends in order.
    Point a = t.apply({shape.rect.x, shape.rect.y});
    Point b = t.apply({shape.rect.x + shape.rect.width, shape.rect.y + shape.rect.height});
    double scale = (std::abs(t.a) + std::abs(t.d)) / 2;
    double w = std::max(1.0, shape.strokeWidth * scale);
    if (std::abs(a.y - b.y) < 1e-9 || std::abs(a.x - b.x) < 1e-9) {
        // Lines along an axis: a rect centred on the line, as long as the line.
        Rect r = std::abs(a.y - b.y) < 1e-9 ? Rect{std::min(a.x, b.x), a.y - w / 2, std::abs(b.x - a.x), w}
                                            : Rect{a.x - w / 2, std::min(a.y, b.y), w, std::abs(b.y - a.y)};
        SDL_Rect p = toPixels(r);
        // At least one pixel each way, so that a line of zero length still shows as a dot as thick
        // as the stroke.
        p.w = std::max(p.w, 1);
        p.h = std::max(p.h, 1);
        addFill(p, shape.stroke, alpha);
        return;
    }
    // Both differences are at least 1e-9 here, so len is not zero. The offset (nx, ny) is square
    // to the line and half its width long: from (0, 0) to (30, 40) at width 10, len is 50 and the
    // offset is (-4, 3).
    double len = std::hypot(b.x - a.x, b.y - a.y);
    double nx = -(b.y - a.y) / len * w / 2;
    double ny = (b.x - a.x) / len * w / 2;
    SDL_Color c{static_cast<Uint8>(shape.stroke >> 16), static_cast<Uint8>(shape.stroke >> 8),
                static_cast<Uint8>(shape.stroke), alphaByte(shape.stroke, alpha)};
    auto vertex = [&](double x, double y) {
        return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, c, {0, 0}};
    };
    Step& step = push(Step::Kind::Geometry, shape.stroke, alpha);
    // Slanted lines keep the blended path, as they were drawn before.
    step.blend = true;
    step.first = static_cast<std::uint32_t>(_now.vertices.size());
    step.count = 4;
    for (const SDL_Vertex& v : {vertex(a.x + nx, a.y + ny), vertex(b.x + nx, b.y + ny),
                                vertex(b.x - nx, b.y - ny), vertex(a.x - nx, a.y - ny)}) {
        _now.vertices.push_back(v);
    }
    finish(step);
}

// Labels are cached by content and not by object, so equal texts of the same size, weight,
// alignment and colour share one texture.
void Renderer::addLabel(const Shape& shape, const Transform& t, double alpha) {
    if (shape.text.empty() || alphaOf(shape.fill) <= 0) {
        return;
    }
    double sx = std::abs(t.a);
    double sy = std::abs(t.d);
    int fontPx = std::clamp(px(shape.fontSize * sy), FontCache::MIN_SIZE, FontCache::MAX_SIZE);
    // The key is built in a kept buffer, so that finding a cached text allocates nothing.
    _key.assign(shape.text);
    // The separator ends the text, so digits at its end cannot run into the font size. The colour
    // goes in without its alpha, which is applied when the texture is copied, so a fading label
    // keeps its texture.
    _key += '\x1f';
    char digits[16];
    auto number = [&](long v) {
        auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        _key.append(digits, end);
    };
    number(fontPx);
    _key += shape.bold ? 'b' : 'r';
    number(shape.align);
    _key += ':';
    number(static_cast<long>(shape.fill & 0xFFFFFF));
    auto it = _labels.find(_key);
    if (it == _labels.end()) {
        it = _labels.emplace(_key, TextEntry{}).first;
    }
    TextEntry& entry = it->second;
    // draw raises _frame before the walk, so 0 marks an entry that was just made. A build that
    // gave no texture is not tried again while the label stays in use.
    if (entry.lastFrame == 0) {
        buildTexture(entry, fontPx, shape.bold, shape.text, shape.align, 0, shape.fill);
    }
    entry.lastFrame = _frame;
    if (entry.texture == nullptr) {
        return;
    }
    Rect box = t.applyRect(shape.rect);
    // Text is laid out at the vertical scale and stretched sideways to match: a layout 100 wide
    // with sx 3 and sy 2 is drawn 150 wide.
    double w = entry.layout.width * sx / sy;
    double h = entry.layout.height;
    double x = box.x + alignOffset(shape.align, box.width - w);
    // With a box height the text is centred vertically; without one, y is its top.
    double y = box.height > 0 ? box.y + (box.height - h) / 2 : box.y;
    addCopy(entry, SDL_Rect{px(x), px(y), px(w), px(h)}, alphaByte(shape.fill, alpha));
}

void Renderer::addTextField(const TextField& field, const Transform& t, double alpha, const Rect& clip) {
    Rect box = t.applyRect({0, 0, field.boxWidth, field.boxHeight});
    double sx = std::abs(t.a);
    double sy = std::abs(t.d);
    setClip(clip);
    // Background and border are added under the outer clip, before the clip narrows to the box for
    // the text and caret.
    if (alphaOf(field.background) > 0) {
        addFill(toPixels(box), field.background, alpha);
    }
    if (alphaOf(field.border) > 0) {
        const std::size_t first = _now.rects.size();
        outline(_now.rects, toPixels(box), strokePixels(1, sx), strokePixels(1, sy));
        addRows(first, field.border, alpha);
    }
    Rect inside = clip.intersected(box);
    // Also keeps a zero sy from the division below. A field that returns here is not stamped, so
    // sweep drops its texture.
    if (toPixels(inside).w <= 0 || toPixels(inside).h <= 0 || sy <= 0) {
        return;
    }
    setClip(inside);

    TextFormat format = field.format();
    int fontPx = std::clamp(px(format.size * sy), FontCache::MIN_SIZE, FontCache::MAX_SIZE);
    double innerWidth = field.boxWidth - 2 * TEXT_GUTTER;
    // Zero stands for no wrapping, which is why a very narrow box still gives 1. The width uses
    // the vertical scale, because the layout is made before it is stretched sideways.
    int wrapPx = field.multiline && field.wordWrap ? std::max(1, px(innerWidth * sy)) : 0;
    TextEntry& entry = _fields[&field];
    // Entries are found by address, and a new field may sit where a destroyed one was. The weak
    // owner tells them apart; in a fresh entry it is empty, which forces the first build.
    bool sameField = !entry.owner.expired() && entry.owner.lock().get() == &field;
    // A changed text, colour or alignment is noticed only through revision(), while the size and
    // wrap width also catch a change of scale.
    if (!sameField || entry.revision != field.revision() || entry.fontPx != fontPx ||
        entry.wrapPx != wrapPx) {
        buildTexture(entry, fontPx, format.bold, field.displayText(), format.align, wrapPx, format.color);
        entry.owner = field.weak_from_this();
        entry.revision = field.revision();
    }
    entry.lastFrame = _frame;

    double stretch = sx / sy;
    double w = entry.layout.width * stretch;
    double x = box.x + TEXT_GUTTER * sx + alignOffset(format.align, innerWidth * sx - w);
    double y = box.y + TEXT_GUTTER * sy;
    if (entry.texture != nullptr) {
        addCopy(entry, SDL_Rect{px(x), px(y), px(w), entry.layout.height}, alphaByte(format.color, alpha));
    }
    // Stands outside the texture test, so a focused field whose text gave no texture still gets
    // its caret. Only the caret's horizontal place needs the stretch, as the layout already has
    // the final height.
    if (field.input && _focus == &field) {
        SDL_Point at =
            TextRasterizer::caretPosition(_fonts.font(fontPx, format.bold), entry.layout, field.caret());
        SDL_Rect caret{px(x + at.x * stretch), px(y) + at.y, std::max(1, px(sx)), entry.layout.fontHeight};
        addFill(caret, format.color, alpha);
    }
}

// Replaces what the entry held. The layout is stored even when no texture comes of it, since
// addTextField places the caret by it.
void Renderer::buildTexture(TextEntry& entry, int fontPx, bool bold, const std::string& text, int align,
                            int wrapPx, Color color) {
    destroy(entry);
    TTF_Font* font = _fonts.font(fontPx, bold);
    entry.layout = TextRasterizer::layout(font, text, align, wrapPx);
    entry.fontPx = fontPx;
    entry.wrapPx = wrapPx;
    // A new serial for each build lets the frame comparison notice new contents even if SDL hands
    // out the same texture address again.
    entry.serial = ++_serials;
    ++_builds;
    SDL_Surface* surface = TextRasterizer::render(font, entry.layout, color);
    if (surface == nullptr) {
        return;
    }
    entry.texture = SDL_CreateTextureFromSurface(_sdl, surface);
    // The entry takes over the surface when paintStep can copy from it directly, and destroy frees
    // it later. In the other case the texture alone is needed and the surface is freed here.
    if (_copies && entry.texture != nullptr && SurfaceFill::writable(surface)) {
        entry.image = surface;
    } else {
        SDL_FreeSurface(surface);
    }
    if (entry.texture != nullptr) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::setClip(const Rect& clip) {
    _clip = toPixels(clip);
}

// Appends a step with the current clip and returns a reference into the vector, so the caller must
// fill it in and call finish before another step is pushed.
Renderer::Step& Renderer::push(Step::Kind kind, Color color, double alpha) {
    Step& step = _now.steps.emplace_back();
    step.kind = kind;
    step.r = static_cast<Uint8>(color >> 16);
    step.g = static_cast<Uint8>(color >> 8);
    step.b = static_cast<Uint8>(color);
    step.a = alphaByte(color, alpha);
    // Blending at full alpha gives the very pixels of a plain fill, at many times its cost.
    step.blend = step.a != SDL_ALPHA_OPAQUE;
    step.clip = _clip;
    return step;
}

void Renderer::addFill(const SDL_Rect& rect, Color color, double alpha) {
    Step& step = push(Step::Kind::Fill, color, alpha);
    step.rect = rect;
    finish(step);
}

// Covers all rects from first to the end of the pool, so it must be called before anything else is
// appended there.
void Renderer::addRows(std::size_t first, Color color, double alpha) {
    const auto count = static_cast<std::uint32_t>(_now.rects.size() - first);
    addRows(static_cast<std::uint32_t>(first), count, summary(_now.rects.data() + first, count), color,
            alpha);
}

void Renderer::addRows(std::uint32_t first, std::uint32_t count, const RowsSummary& rows, Color color,
                       double alpha) {
    if (count == 0) {
        return;
    }
    Step& step = push(Step::Kind::Rows, color, alpha);
    step.first = first;
    step.count = count;
    step.rect = rows.reach;
    step.hash = rows.hash;
    finish(step);
}

Renderer::RowsSummary Renderer::summary(const SDL_Rect* rows, std::size_t count) {
    RowsSummary out;
    for (std::size_t i = 0; i < count; ++i) {
        // The reach is taken from the widened rects, because that is where pixels change, while
        // the hash uses the rows as given.
        out.reach = unite(out.reach, touched(rows[i]));
        out.hash = mixRect(out.hash, rows[i]);
    }
    return out;
}

// Blending stays on even at full alpha, because the text image has transparent pixels of its own.
// This also keeps solidPart from treating text as hiding what lies below.
void Renderer::addCopy(const TextEntry& entry, const SDL_Rect& dst, Uint8 alphaMod) {
    Step& step = push(Step::Kind::Copy, 0, 1);
    step.a = alphaMod;
    step.blend = true;
    step.rect = dst;
    step.texture = entry.texture;
    step.image = entry.image;
    step.textureSerial = entry.serial;
    finish(step);
}

// Completes a step whose fields are all set: its hash speeds up the comparison of frames, and its
// bounds are the pixels it may touch. It may remove the step again, so the reference must not be
// used after the call.
void Renderer::finish(Step& step) {
    SDL_Rect reach{0, 0, 0, 0};
    std::uint64_t h = static_cast<std::uint64_t>(step.kind) | static_cast<std::uint64_t>(step.blend) << 8 |
                      static_cast<std::uint64_t>(step.r) << 16 | static_cast<std::uint64_t>(step.g) << 24 |
                      static_cast<std::uint64_t>(step.b) << 32 | static_cast<std::uint64_t>(step.a) << 40;
    h = mixRect(h, step.clip);
    switch (step.kind) {
    case Step::Kind::Fill:
    case Step::Kind::Copy:
        reach = touched(step.rect);
        h = mixRect(mix(h, step.textureSerial), step.rect);
        break;
    case Step::Kind::Rows:
        // Summed up by addRows: the rect holds the rows' reach, the hash theirs.
        reach = step.rect;
        h = mix(h, step.hash);
        break;
    case Step::Kind::Geometry: {
        float l = 0;
        float t = 0;
        float r = 0;
        float b = 0;
        for (std::uint32_t i = 0; i < step.count; ++i) {
            const SDL_Vertex& v = _now.vertices[step.first + i];
            l = i == 0 ? v.position.x : std::min(l, v.position.x);
            t = i == 0 ? v.position.y : std::min(t, v.position.y);
            r = i == 0 ? v.position.x : std::max(r, v.position.x);
            b = i == 0 ? v.position.y : std::max(b, v.position.y);
            h = mix(mix(h, floatBits(v.position.x) | floatBits(v.position.y) << 32),
                    static_cast<std::uint64_t>(v.color.r) | v.color.g << 8 | v.color.b << 16 |
                        v.color.a << 24);
        }
        // One pixel of margin on each side covers edge pixels that rasterising may touch: x from
        // 2.3 to 7.6 gives a left of 1 and a width of 8.
        const int il = static_cast<int>(std::floor(l)) - 1;
        const int it = static_cast<int>(std::floor(t)) - 1;
        reach = {il, it, static_cast<int>(std::ceil(r)) + 1 - il, static_cast<int>(std::ceil(b)) + 1 - it};
        break;
    }
    }
    step.bounds = intersect(reach, step.clip);
    step.hash = h;
    if (empty(step.bounds)) {
        // Nothing of it can show; the pool rows it added stay unused.
        _now.steps.pop_back();
    }
}

// a must come from _last and b from _now, since their rows and vertices are looked up in those
// pools. The hash turns most differing steps away early, and the comparisons after it make a match
// certain. The bounds need no check, as they follow from the rest.
bool Renderer::sameStep(const Step& a, const Step& b) const {
    if (a.hash != b.hash || a.kind != b.kind || a.blend != b.blend || a.r != b.r || a.g != b.g ||
        a.b != b.b || a.a != b.a || a.count != b.count || a.textureSerial != b.textureSerial ||
        !sameRect(a.clip, b.clip) || !sameRect(a.rect, b.rect)) {
        return false;
    }
    if (a.kind == Step::Kind::Rows) {
        // The rows may start at different places in the two pools, so contents are compared and
        // first is not.
        return std::memcmp(&_last.rects[a.first], &_now.rects[b.first], a.count * sizeof(SDL_Rect)) == 0;
    }
    for (std::uint32_t i = 0; i < a.count; ++i) {
        if (!sameVertex(_last.vertices[a.first + i], _now.vertices[b.first + i])) {
            return false;
        }
    }
    return true;
}

void Renderer::markDirty(SDL_Rect r) {
    // Overlapping areas are joined, so that no pixel is drawn twice over.
    for (std::size_t i = 0; i < _dirty.size();) {
        if (!empty(intersect(_dirty[i], r))) {
            r = unite(r, _dirty[i]);
            _dirty[i] = _dirty.back();
            _dirty.pop_back();
            // The grown rect may now overlap areas already passed, so the search starts over. Say
            // r spans x 20 to 30 and y 5 to 25: it misses an area at 0 to 10 both ways, joins one
            // at x 5 to 30 and y 20 to 40, and then overlaps the first.
            i = 0;
        } else {
            ++i;
        }
    }
    _dirty.push_back(r);
    // The 25th separate area folds all of them into one rect around the lot.
    if (_dirty.size() > MAX_DIRTY) {
        SDL_Rect all = _dirty.front();
        for (const SDL_Rect& d : _dirty) {
            all = unite(all, d);
        }
        _dirty.assign(1, all);
    }
}

// Walks both lists side by side and gathers in _dirty the bounds of steps without a partner.
// Returns false when these areas cover too much of the output for a partial repaint to pay off.
bool Renderer::diff() {
    // The steps common to both frames, in the same order, draw the same pixels wherever no other step
    // touches: only the areas of the steps that came, went or changed are drawn again.
    _dirty.clear();
    const std::vector<Step>& before = _last.steps;
    const std::vector<Step>& after = _now.steps;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() || j < after.size()) {
        if (i < before.size() && j < after.size() && sameStep(before[i], after[j])) {
            ++i;
            ++j;
            continue;
        }
        std::size_t came = 0;
        std::size_t went = 0;
        // Finds the nearest step at which the lists meet again. With A B C before and A X B C now,
        // B meets X, the next new step matches B, so came is 1: only X is marked, and B and C pair
        // up again.
        for (std::size_t k = 1; k <= LOOK_AHEAD && came == 0 && went == 0; ++k) {
            if (i < before.size() && j + k < after.size() && sameStep(before[i], after[j + k])) {
                came = k;
            } else if (j < after.size() && i + k < before.size() && sameStep(before[i + k], after[j])) {
                went = k;
            }
        }
        if (came > 0) {
            for (; came > 0; --came) {
                markDirty(after[j++].bounds);
            }
        } else if (went > 0) {
            for (; went > 0; --went) {
                // A step that went is marked by its old bounds, so that whatever lay beneath it is
                // painted again.
                markDirty(before[i++].bounds);
            }
        } else {
            // With no match in reach, the two steps count as one replaced by the other, and both
            // places are marked.
            if (i < before.size()) {
                markDirty(before[i++].bounds);
            }
            if (j < after.size()) {
                markDirty(after[j++].bounds);
            }
        }
    }
    // markDirty keeps the areas apart, so no pixel is counted twice. On an 800 by 600 output the
    // limit is 288000 pixels.
    std::int64_t total = 0;
    for (const SDL_Rect& d : _dirty) {
        total += pixelCount(d);
    }
    return static_cast<double>(total) <= MAX_DIRTY_SHARE * static_cast<double>(pixelCount(_output));
}

// Gives a rect that the step surely covers with opaque pixels, or an empty one. It may be smaller
// than the truth but not larger: steps below are left undrawn there, and too large a rect would
// leave holes.
SDL_Rect Renderer::solidPart(const Step& step) const {
    if (step.blend) {
        return {0, 0, 0, 0};
    }
    if (step.kind == Step::Kind::Fill) {
        return intersect(step.rect, step.clip);
    }
    if (step.kind != Step::Kind::Rows) {
        return {0, 0, 0, 0};
    }
    // A round shape's rows: the longest run of rows of one span, such as the straight middle of a rounded
    // rectangle.
    SDL_Rect best{0, 0, 0, 0};
    SDL_Rect run{0, 0, 0, 0};
    for (std::uint32_t i = 0; i < step.count; ++i) {
        const SDL_Rect& r = _now.rects[step.first + i];
        if (empty(r)) {
            run = {0, 0, 0, 0};
            continue;
        }
        // Rows count as one run while they share x and width and follow without a gap; any other
        // row starts a new run.
        if (!empty(run) && r.x == run.x && r.w == run.w && r.y == run.y + run.h) {
            run.h += r.h;
        } else {
            run = r;
        }
        if (pixelCount(run) > pixelCount(best)) {
            best = run;
        }
    }
    return intersect(best, step.clip);
}

// Sets _pieces to the parts of reach that no occluder from step from onwards covers. The pieces do
// not overlap, so a translucent fill blends each pixel once.
void Renderer::visible(std::size_t from, const SDL_Rect& reach) {
    // Past this many pieces the rest is drawn whole, which later steps then cover.
    constexpr std::size_t MAX_PIECES = 96;
    _pieces.assign(1, reach);
    auto it = std::lower_bound(_occluders.begin(), _occluders.end(), from,
                               [](const Occluder& o, std::size_t step) { return o.step < step; });
    for (; it != _occluders.end() && !_pieces.empty() && _pieces.size() <= MAX_PIECES; ++it) {
        const SDL_Rect& o = it->rect;
        if (empty(intersect(o, reach))) {
            continue;
        }
        _cut.clear();
        for (const SDL_Rect& p : _pieces) {
            const SDL_Rect c = intersect(p, o);
            if (empty(c)) {
                _cut.push_back(p);
                continue;
            }
            // What is left of p around the overlap: full-width strips above and below, then left
            // and right strips only as tall as the overlap. Cutting {4, 4, 2, 2} out of {0, 0, 10,
            // 10} leaves {0, 0, 10, 4}, {0, 6, 10, 4}, {0, 4, 4, 2} and {6, 4, 4, 2}.
            if (c.y > p.y) {
                _cut.push_back({p.x, p.y, p.w, c.y - p.y});
            }
            if (c.y + c.h < p.y + p.h) {
                _cut.push_back({p.x, c.y + c.h, p.w, p.y + p.h - c.y - c.h});
            }
            if (c.x > p.x) {
                _cut.push_back({p.x, c.y, c.x - p.x, c.h});
            }
            if (c.x + c.w < p.x + p.w) {
                _cut.push_back({c.x + c.w, c.y, p.x + p.w - c.x - c.w, c.h});
            }
        }
        std::swap(_pieces, _cut);
    }
}

// Repaints one area from the background up, in step order, leaving out what later opaque steps
// will cover. Both the steps and the occluders are those of the new frame.
void Renderer::paint(const SDL_Rect& region) {
    static const Step background = [] {
        Step b;
        b.r = static_cast<Uint8>(BACKGROUND >> 16);
        b.g = static_cast<Uint8>(BACKGROUND >> 8);
        b.b = static_cast<Uint8>(BACKGROUND);
        b.a = SDL_ALPHA_OPAQUE;
        return b;
    }();
    visible(0, region);
    if (!_pieces.empty()) {
        _batch.clear();
        fillPieces(region, background, _filled);
        // With a surface, fillPieces has already written the pixels; without one it has only
        // gathered rects in _batch for SDL.
        if (_surface == nullptr) {
            applyClip(region);
            setBlend(SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_sdl, background.r, background.g, background.b, background.a);
            SDL_RenderFillRects(_sdl, _batch.data(), static_cast<int>(_batch.size()));
        }
    }
    for (std::size_t i = 0; i < _now.steps.size(); ++i) {
        const Step& step = _now.steps[i];
        const SDL_Rect reach = intersect(step.bounds, region);
        if (empty(reach)) {
            continue;
        }
        // Starts at i + 1, since a step that is an occluder itself would otherwise hide its own
        // pixels.
        visible(i + 1, reach);
        if (_pieces.empty()) {
            continue;
        }
        _filled += paintStep(step, region);
        ++_drawnSteps;
    }
}

// Relies on _pieces from the latest visible call. Those lie within the step's bounds and the
// region, so direct writes to the surface need no further clipping.
void Renderer::fillPieces(const SDL_Rect& rect, const Step& step, std::uint64_t& filled) {
    const SDL_Rect r = touched(rect);
    for (const SDL_Rect& p : _pieces) {
        const SDL_Rect c = intersect(r, p);
        if (empty(c)) {
            continue;
        }
        filled += static_cast<std::uint64_t>(pixelCount(c));
        if (_surface == nullptr) {
            _batch.push_back(c);
        } else if (step.blend) {
            SurfaceFill::blend(_surface, c, step.r, step.g, step.b, step.a);
        } else {
            SurfaceFill::fill(_surface, c, step.r, step.g, step.b);
        }
    }
}

// Returns a pixel count for _filled: for fills the pixels left in sight, for text and slanted
// lines the whole of their bounds within the region.
std::uint64_t Renderer::paintStep(const Step& step, const SDL_Rect& region) {
    std::uint64_t filled = 0;
    if (step.kind == Step::Kind::Fill || step.kind == Step::Kind::Rows) {
        _batch.clear();
        if (step.kind == Step::Kind::Fill) {
            fillPieces(step.rect, step, filled);
        } else {
            for (std::uint32_t i = 0; i < step.count; ++i) {
                fillPieces(_now.rects[step.first + i], step, filled);
            }
        }
        if (_surface == nullptr && !_batch.empty()) {
            applyClip(intersect(step.clip, region));
            setBlend(step.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_sdl, step.r, step.g, step.b, step.a);
            SDL_RenderFillRects(_sdl, _batch.data(), static_cast<int>(_batch.size()));
        }
        return filled;
    }
    const std::uint64_t box = static_cast<std::uint64_t>(pixelCount(intersect(step.bounds, region)));
    // Direct copying works only at the image's own size; stretched text goes through SDL. An image
    // is kept only when _copies is set, which implies that _surface is not null.
    if (step.kind == Step::Kind::Copy && step.image != nullptr && step.rect.w == step.image->w &&
        step.rect.h == step.image->h) {
        // Only the parts that later opaque fills leave in sight.
        for (const SDL_Rect& p : _pieces) {
            const SDL_Rect c = intersect(step.rect, p);
            if (!empty(c)) {
                SurfaceFill::copy(_surface, c, step.image, c.x - step.rect.x, c.y - step.rect.y, step.a);
            }
        }
        return box;
    }
    // From here SDL draws the step whole within the clip, not piece by piece, and the opaque steps
    // that follow cover the excess.
    applyClip(intersect(step.clip, region));
    switch (step.kind) {
    case Step::Kind::Fill:
    case Step::Kind::Rows:
        break;
    case Step::Kind::Geometry:
        setBlend(SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_sdl, step.r, step.g, step.b, step.a);
        SDL_RenderGeometry(_sdl, nullptr, _now.vertices.data() + step.first, static_cast<int>(step.count),
                           QUAD, 6);
        break;
    case Step::Kind::Copy:
        SDL_SetTextureAlphaMod(step.texture, step.a);
        SDL_RenderCopy(_sdl, step.texture, nullptr, &step.rect);
        break;
    }
    if (_surface != nullptr) {
        // What SDL draws must be on the surface before the next fill writes there.
        SDL_RenderFlush(_sdl);
    }
    return box;
}

// Spares SDL calls by remembering the last clip. That holds only while nothing else changes the
// clip, so draw resets the memory at the start of each painting.
void Renderer::applyClip(const SDL_Rect& r) {
    if (sameRect(r, _applied)) {
        return;
    }
    _applied = r;
    SDL_RenderSetClipRect(_sdl, &r);
}

void Renderer::setBlend(SDL_BlendMode mode) {
    if (mode != _blend) {
        _blend = mode;
        SDL_SetRenderDrawBlendMode(_sdl, mode);
    }
}

// Nulls both pointers, so an entry can be rebuilt in place or destroyed again.
void Renderer::destroy(TextEntry& entry) {
    if (entry.texture != nullptr) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (entry.image != nullptr) {
        SDL_FreeSurface(entry.image);
        entry.image = nullptr;
    }
}

// Drops texts not used in this frame at once, which frees the textures of fields and labels as
// soon as they leave the tree or are hidden.
void Renderer::sweep() {
    for (auto it = _fields.begin(); it != _fields.end();) {
        if (it->second.lastFrame != _frame) {
            destroy(it->second);
            it = _fields.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _labels.begin(); it != _labels.end();) {
        if (it->second.lastFrame != _frame) {
            destroy(it->second);
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
    // Rows of shapes out of sight for a while go; those that only blink keep theirs.
    if (_frame % SPAN_SWEEP_FRAMES == 0) {
        for (auto it = _spanCache.begin(); it != _spanCache.end();) {
            // At frame 32, an entry last used in frame 15 goes, as 31 is below 32, while one from
            // frame 16 stays.
            if (it->second.lastFrame + SPAN_SWEEP_FRAMES < _frame) {
                // Taken first, because extracting or erasing the element makes its iterator
                // unusable for stepping on.
                auto next = std::next(it);
                if (_spareSpans.size() < MAX_SPARE_SPANS) {
                    _spareSpans.push_back(_spanCache.extract(it));
                } else {
                    _spanCache.erase(it);
                }
                it = next;
            } else {
                ++it;
            }
        }
    }
}

} // namespace vx
