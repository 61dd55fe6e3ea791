// Draws the display tree of a stage onto an SDL renderer: shapes, clips, alpha, scale and text.
#pragma once

#include "frontend/TextRasterizer.h"
#include "platform/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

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
class Renderer {
public:
    static constexpr Color BACKGROUND = 0xFF000000;
    static constexpr double TEXT_GUTTER = 2;

    // The renderer and the fonts must outlive this object.
    Renderer(SDL_Renderer* target, FontCache& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the target and draws one frame of the stage, `scale` output pixels per stage pixel, its top-left
    // corner at output pixel (offsetX, offsetY); nothing is drawn outside the stage's area. Does not
    // present.
    void draw(const Stage& stage, double scale = 1, double offsetX = 0, double offsetY = 0);

    // Text textures held: one per text field drawn in the last frame, one per distinct drawn text shape.
    std::size_t cachedTextures() const { return _fields.size() + _labels.size(); }
    // Text textures built so far; a frame that changes no text builds none.
    std::uint64_t textureBuilds() const { return _builds; }

private:
    struct TextEntry {
        std::weak_ptr<const DisplayObject> owner;
        std::uint64_t revision = 0;
        int fontPx = 0;
        int wrapPx = 0;
        TextLayout layout;
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
    };

    void drawObject(const DisplayObject& object, const Transform& parent, double parentAlpha,
                    const Rect& clip);
    void drawShape(const Shape& shape, const Transform& t, double alpha, const Rect& clip);
    void drawSpans(const Shape& shape, const Rect& box, double sx, double sy, double alpha, const Rect& clip);
    void drawLine(const Shape& shape, const Transform& t, double alpha);
    void drawLabel(const Shape& shape, const Transform& t, double alpha);
    void drawTextField(const TextField& field, const Transform& t, double alpha, const Rect& clip);
    void buildTexture(TextEntry& entry, int fontPx, bool bold, const std::string& text, int align, int wrapPx,
                      Color color);
    void applyClip(const Rect& clip);
    // Also picks the fill mode: straight for an opaque colour, blended for a translucent one.
    void setColor(Color color, double alpha);
    void setBlend(SDL_BlendMode mode);
    static void destroy(TextEntry& entry);
    void sweep();

    SDL_Renderer* _sdl;
    FontCache& _fonts;
    const TextField* _focus = nullptr;
    SDL_Rect _clip{0, 0, -1, -1};
    SDL_BlendMode _blend = SDL_BLENDMODE_NONE;
    std::uint64_t _frame = 0;
    std::uint64_t _builds = 0;
    std::unordered_map<const TextField*, TextEntry> _fields;
    std::unordered_map<std::string, TextEntry> _labels;
};

} // namespace vx
