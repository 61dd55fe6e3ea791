// Draws the display tree of a stage onto an SDL renderer: shapes, clips, alpha, scale and text.
#pragma once

#include "frontend/TextRasterizer.h"
#include "platform/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vx {

class DisplayObject;
class FontCache;
class Stage;
struct Shape;
class TextField;

// Drawing rules that the tree does not state itself:
// - outlines of rectangles, rounded rectangles and ellipses lie inside the shape's rect;
// - a line is drawn in its stroke colour, a text shape in its fill colour, its lines centred vertically in
//   its rect and aligned horizontally by Shape::align;
// - a text field's text starts TEXT_GUTTER stage pixels inside its box and is clipped to the box; its
//   border is one stage pixel wide.
// A frame is first written down as a list of drawing steps, each with the pixels it may touch, and only then
// drawn: steps that a later opaque fill hides are left out, and on a target that keeps its pixels only the
// areas where this frame's list differs from the last one are drawn again.
class Renderer {
public:
    static constexpr Color BACKGROUND = 0xFF000000;
    static constexpr double TEXT_GUTTER = 2;

    // The renderer and the fonts must outlive this object. A target that keeps its pixels from one frame to
    // the next (a surface in memory) is drawn again only where the picture changes. Given the surface that a
    // software renderer draws on, fills and unscaled texts are written straight into its pixels (the same
    // pixels, far faster); the surface then keeps its pixels.
    Renderer(SDL_Renderer* target, FontCache& fonts, bool keepsPixels = false,
             SDL_Surface* surface = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame of the stage on a cleared target, `scale` output pixels per stage pixel, its top-left
    // corner at output pixel (offsetX, offsetY); nothing is drawn outside the stage's area. Does not
    // present. A frame that looks like the last one draws nothing and returns false: then there is nothing
    // new to present. After invalidate(), or on a new scale, place or output size, the whole frame is drawn.
    bool draw(const Stage& stage, double scale = 1, double offsetX = 0, double offsetY = 0);
    // The target's pixels were lost or changed by someone else.
    void invalidate() { _valid = false; }

    // Text textures held: one per text field drawn in the last frame, one per distinct drawn text shape.
    std::size_t cachedTextures() const { return _fields.size() + _labels.size(); }
    // Text textures built so far; a frame that changes no text builds none.
    std::uint64_t textureBuilds() const { return _builds; }
    // Output pixels that the last draw filled or copied (counting each step; a text or a slanted line counts
    // its box), and the steps it drew.
    std::uint64_t lastFilledPixels() const { return _filled; }
    std::size_t lastSteps() const { return _drawnSteps; }

private:
    // One drawing step, all in output pixels. Rows and Geometry keep their rects or vertices in the
    // frame's pools, from `first` on.
    struct Step {
        enum class Kind : std::uint8_t { Fill, Rows, Geometry, Copy };
        Kind kind = Kind::Fill;
        bool blend = false;
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        Uint8 a = 0;
        SDL_Rect clip{};
        SDL_Rect rect{};   // Fill: the rect; Copy: where the texture goes
        SDL_Rect bounds{}; // every pixel the step may touch, within the clip
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        SDL_Texture* texture = nullptr;
        const SDL_Surface* image = nullptr; // the texture's pixels, when they are copied by our own loop
        std::uint64_t textureSerial = 0;    // a texture's identity across frames, never reused
        std::uint64_t hash = 0;
    };
    struct Frame {
        std::vector<Step> steps;
        std::vector<SDL_Rect> rects;
        std::vector<SDL_Vertex> vertices;
        void clear() {
            steps.clear();
            rects.clear();
            vertices.clear();
        }
    };

    struct TextEntry {
        std::weak_ptr<const DisplayObject> owner;
        std::uint64_t revision = 0;
        int fontPx = 0;
        int wrapPx = 0;
        TextLayout layout;
        SDL_Texture* texture = nullptr;
        SDL_Surface* image = nullptr; // kept to be copied straight into the surface
        std::uint64_t serial = 0;
        std::uint64_t lastFrame = 0;
    };

    // The pixels a run of rows may touch, and a hash of them.
    struct RowsSummary {
        SDL_Rect reach{0, 0, 0, 0};
        std::uint64_t hash = 0;
    };
    // Everything that decides a round shape's rows: the same key gives the same rows.
    struct SpanKey {
        Rect box;
        double rx = 0;
        double ry = 0;
        double wx = 0;
        double wy = 0;
        int top = 0;
        int bottom = 0;
        bool ellipse = false;
        bool filled = false;
        bool stroked = false;
        bool operator==(const SpanKey& o) const {
            return box.x == o.box.x && box.y == o.box.y && box.width == o.box.width &&
                   box.height == o.box.height && rx == o.rx && ry == o.ry && wx == o.wx && wy == o.wy &&
                   top == o.top && bottom == o.bottom && ellipse == o.ellipse && filled == o.filled &&
                   stroked == o.stroked;
        }
    };
    // A round shape's rows as last computed: the fill's first, then the outline's.
    struct SpanEntry {
        SpanKey key;
        bool computed = false;
        std::vector<SDL_Rect> rects;
        std::uint32_t fillCount = 0;
        RowsSummary fill;
        RowsSummary stroke;
        std::uint64_t lastFrame = 0;
    };
    struct SpanOwner {
        const DisplayObject* object;
        const Shape* shape;
        bool operator==(const SpanOwner& o) const { return object == o.object && shape == o.shape; }
    };
    struct SpanOwnerHash {
        std::size_t operator()(const SpanOwner& o) const {
            return std::hash<const void*>()(o.object) * 31 ^ std::hash<const void*>()(o.shape);
        }
    };

    void addObject(const DisplayObject& object, const Transform& parent, double parentAlpha,
                   const Rect& clip);
    void addShape(const Shape& shape, const Transform& t, double alpha, const Rect& clip);
    void addSpans(const Shape& shape, const Rect& box, double sx, double sy, double alpha, const Rect& clip);
    void computeSpans(const SpanKey& key, SpanEntry& entry);
    void addLine(const Shape& shape, const Transform& t, double alpha);
    void addLabel(const Shape& shape, const Transform& t, double alpha);
    void addTextField(const TextField& field, const Transform& t, double alpha, const Rect& clip);
    void buildTexture(TextEntry& entry, int fontPx, bool bold, const std::string& text, int align, int wrapPx,
                      Color color);
    // The steps of one shape kind; a colour's alpha byte times `alpha` decides between a straight and a
    // blended fill.
    void addFill(const SDL_Rect& rect, Color color, double alpha);
    void addRows(std::size_t first, Color color, double alpha);
    void addRows(std::uint32_t first, std::uint32_t count, const RowsSummary& rows, Color color,
                 double alpha);
    static RowsSummary summary(const SDL_Rect* rows, std::size_t count);
    void addCopy(const TextEntry& entry, const SDL_Rect& dst, Uint8 alphaMod);
    Step& push(Step::Kind kind, Color color, double alpha);
    void finish(Step& step);
    void setClip(const Rect& clip);

    // Marks the areas where the new frame differs from the last one; false when they cover too much of the
    // picture to be worth drawing apart.
    bool diff();
    bool sameStep(const Step& before, const Step& after) const;
    void markDirty(SDL_Rect r);
    // Draws the frame's steps within the region, on the background, each only where no later opaque fill
    // hides it.
    void paint(const SDL_Rect& region);
    // Draws the step within the region, where _pieces says it shows; returns the pixels it filled.
    std::uint64_t paintStep(const Step& step, const SDL_Rect& region);
    void fillPieces(const SDL_Rect& rect, const Step& step, std::uint64_t& filled);
    // The parts of `reach` that no opaque fill from step `from` on covers, into _pieces (at worst more than
    // those parts, never less).
    void visible(std::size_t from, const SDL_Rect& reach);
    // The largest rect that an opaque step fills whole; empty when it has none.
    SDL_Rect solidPart(const Step& step) const;
    void applyClip(const SDL_Rect& clip);
    void setBlend(SDL_BlendMode mode);
    static void destroy(TextEntry& entry);
    void sweep();

    SDL_Renderer* _sdl;
    FontCache& _fonts;
    bool _keepsPixels;
    bool _valid = false;
    const TextField* _focus = nullptr;
    SDL_Rect _clip{};                // of the steps being written down
    SDL_Rect _applied{0, 0, -1, -1}; // the clip set on the target
    SDL_Rect _output{};
    double _scale = 0;
    double _offsetX = 0;
    double _offsetY = 0;
    SDL_BlendMode _blend = SDL_BLENDMODE_NONE;
    std::uint64_t _frame = 0;
    std::uint64_t _builds = 0;
    std::uint64_t _serials = 0;
    std::uint64_t _filled = 0;
    std::size_t _drawnSteps = 0;
    Frame _now;
    Frame _last;
    struct Occluder {
        std::size_t step = 0;
        SDL_Rect rect{};
    };
    SDL_Surface* _surface = nullptr;
    bool _copies = false;             // texts are copied into _surface by our own loop
    std::vector<Occluder> _occluders; // opaque parts of _now's steps, large enough to hide others
    std::vector<SDL_Rect> _pieces;
    std::vector<SDL_Rect> _cut;
    std::vector<SDL_Rect> _batch; // fills for the SDL renderer, when it draws them
    std::vector<SDL_Rect> _dirty;
    std::vector<SDL_Rect> _spans;
    std::vector<SDL_Rect> _rightSpans;
    std::string _key;
    std::unordered_map<const TextField*, TextEntry> _fields;
    std::unordered_map<std::string, TextEntry> _labels;
    // Round shapes' rows by the object and shape that drew them, so that a shape that stays put is not
    // computed again row by row.
    std::unordered_map<SpanOwner, SpanEntry, SpanOwnerHash> _spanCache;
    std::vector<std::unordered_map<SpanOwner, SpanEntry, SpanOwnerHash>::node_type> _spareSpans;
    const DisplayObject* _object = nullptr; // whose shapes are being written down
};

} // namespace vx
