// Draws a stage's display tree with SDL: shape rows as filled rects, text as cached textures.
#include "frontend/Renderer.h"

#include "frontend/FontCache.h"
#include "platform/DisplayObject.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {

namespace {

int px(double v) {
    return static_cast<int>(std::lround(v));
}

// Rounds both edges, so that shapes that touch in the tree touch on screen.
SDL_Rect toPixels(const Rect& r) {
    int l = px(r.x);
    int t = px(r.y);
    return {l, t, px(r.x + r.width) - l, px(r.y + r.height) - t};
}

double alphaOf(Color c) {
    return static_cast<double>((c >> 24) & 0xFF) / 255.0;
}

Uint8 alphaByte(Color c, double alpha) {
    return static_cast<Uint8>(std::clamp(std::lround(alphaOf(c) * alpha * 255.0), 0L, 255L));
}

double alignOffset(int align, double room) {
    return align == 1 ? room / 2 : align == 2 ? room : 0;
}

int strokePixels(double width, double scale) {
    return std::max(1, px(width * scale));
}

// The horizontal extent of a rounded rectangle (or an ellipse) on the row through y.
bool spanAt(bool ellipse, const Rect& r, double rx, double ry, double y, double& left, double& right) {
    if (r.empty() || y < r.y || y >= r.y + r.height) {
        return false;
    }
    double inset = 0;
    if (ellipse) {
        double cy = r.y + r.height / 2;
        double dy = (y - cy) / (r.height / 2);
        inset = r.width / 2 * (1 - std::sqrt(std::max(0.0, 1 - dy * dy)));
    } else if (rx > 0 && ry > 0) {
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

void outline(std::vector<SDL_Rect>& out, const SDL_Rect& r, int wx, int wy) {
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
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

Renderer::Renderer(SDL_Renderer* target, FontCache& fonts) : _sdl(target), _fonts(fonts) {}

Renderer::~Renderer() {
    for (auto& e : _fields) {
        destroy(e.second);
    }
    for (auto& e : _labels) {
        destroy(e.second);
    }
}

void Renderer::draw(const Stage& stage, double scale, double offsetX, double offsetY) {
    ++_frame;
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(_sdl, &outW, &outH);
    Rect area = Rect{offsetX, offsetY, stage.stageWidth() * scale, stage.stageHeight() * scale}.intersected(
        Rect{0, 0, static_cast<double>(outW), static_cast<double>(outH)});
    SDL_RenderSetClipRect(_sdl, nullptr);
    _clip = {0, 0, -1, -1};
    // Whoever drew on the target last may have left another mode.
    _blend = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawBlendMode(_sdl, _blend);
    setColor(BACKGROUND, 1);
    SDL_RenderClear(_sdl);
    auto focus = stage.focus();
    _focus = focus.get();
    Transform root{scale, 0, 0, scale, offsetX, offsetY};
    drawObject(stage, root, 1, area);
    SDL_RenderSetClipRect(_sdl, nullptr);
    _clip = {0, 0, -1, -1};
    _focus = nullptr;
    sweep();
}

void Renderer::drawObject(const DisplayObject& object, const Transform& parent, double parentAlpha,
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
        if (toPixels(clip).w <= 0 || toPixels(clip).h <= 0) {
            return;
        }
    }
    if (!object.graphics.empty()) {
        applyClip(clip);
        for (const Shape& shape : object.graphics) {
            drawShape(shape, t, alpha, clip);
        }
    }
    if (auto* field = dynamic_cast<const TextField*>(&object)) {
        drawTextField(*field, t, alpha, clip);
    }
    for (const DisplayPtr& child : object.children()) {
        drawObject(*child, t, alpha, clip);
    }
}

void Renderer::drawShape(const Shape& shape, const Transform& t, double alpha, const Rect& clip) {
    double sx = std::abs(t.a);
    double sy = std::abs(t.d);
    switch (shape.kind) {
    case Shape::Kind::Rect: {
        SDL_Rect r = toPixels(t.applyRect(shape.rect));
        if (alphaOf(shape.fill) > 0) {
            setColor(shape.fill, alpha);
            SDL_RenderFillRect(_sdl, &r);
        }
        if (alphaOf(shape.stroke) > 0 && shape.strokeWidth > 0) {
            std::vector<SDL_Rect> rows;
            outline(rows, r, strokePixels(shape.strokeWidth, sx), strokePixels(shape.strokeWidth, sy));
            setColor(shape.stroke, alpha);
            SDL_RenderFillRects(_sdl, rows.data(), static_cast<int>(rows.size()));
        }
        break;
    }
    case Shape::Kind::RoundRect:
    case Shape::Kind::Ellipse:
        drawSpans(shape, t.applyRect(shape.rect), sx, sy, alpha, clip);
        break;
    case Shape::Kind::Line:
        drawLine(shape, t, alpha);
        break;
    case Shape::Kind::Text:
        drawLabel(shape, t, alpha);
        break;
    }
}

void Renderer::drawSpans(const Shape& shape, const Rect& box, double sx, double sy, double alpha,
                         const Rect& clip) {
    bool ellipse = shape.kind == Shape::Kind::Ellipse;
    double rx = std::min(shape.radius * sx, box.width / 2);
    double ry = std::min(shape.radius * sy, box.height / 2);
    bool filled = alphaOf(shape.fill) > 0;
    bool stroked = alphaOf(shape.stroke) > 0 && shape.strokeWidth > 0;
    if (box.empty() || (!filled && !stroked)) {
        return;
    }
    double wx = strokePixels(shape.strokeWidth, sx);
    double wy = strokePixels(shape.strokeWidth, sy);
    Rect inner{box.x + wx, box.y + wy, box.width - 2 * wx, box.height - 2 * wy};
    int top = std::max(px(box.y), px(clip.y));
    int bottom = std::min(px(box.y + box.height), px(clip.y + clip.height));
    std::vector<SDL_Rect> fillRows;
    std::vector<SDL_Rect> strokeRows;
    for (int row = top; row < bottom; ++row) {
        double y = row + 0.5;
        double l = 0;
        double r = 0;
        if (!spanAt(ellipse, box, rx, ry, y, l, r)) {
            continue;
        }
        int pl = px(l);
        int pr = px(r);
        if (pr <= pl) {
            continue;
        }
        if (filled) {
            fillRows.push_back({pl, row, pr - pl, 1});
        }
        if (stroked) {
            double il = 0;
            double ir = 0;
            if (spanAt(ellipse, inner, std::max(0.0, rx - wx), std::max(0.0, ry - wy), y, il, ir)) {
                int pil = std::clamp(px(il), pl, pr);
                int pir = std::clamp(px(ir), pil, pr);
                if (pil > pl) {
                    strokeRows.push_back({pl, row, pil - pl, 1});
                }
                if (pr > pir) {
                    strokeRows.push_back({pir, row, pr - pir, 1});
                }
            } else {
                strokeRows.push_back({pl, row, pr - pl, 1});
            }
        }
    }
    if (!fillRows.empty()) {
        setColor(shape.fill, alpha);
        SDL_RenderFillRects(_sdl, fillRows.data(), static_cast<int>(fillRows.size()));
    }
    if (!strokeRows.empty()) {
        setColor(shape.stroke, alpha);
        SDL_RenderFillRects(_sdl, strokeRows.data(), static_cast<int>(strokeRows.size()));
    }
}

void Renderer::drawLine(const Shape& shape, const Transform& t, double alpha) {
    if (alphaOf(shape.stroke) <= 0 || shape.strokeWidth <= 0) {
        return;
    }
    Point a = t.apply({shape.rect.x, shape.rect.y});
    Point b = t.apply({shape.rect.x + shape.rect.width, shape.rect.y + shape.rect.height});
    double scale = (std::abs(t.a) + std::abs(t.d)) / 2;
    double w = std::max(1.0, shape.strokeWidth * scale);
    setColor(shape.stroke, alpha);
    if (std::abs(a.y - b.y) < 1e-9 || std::abs(a.x - b.x) < 1e-9) {
        // Lines along an axis: a rect centred on the line, as long as the line.
        Rect r = std::abs(a.y - b.y) < 1e-9 ? Rect{std::min(a.x, b.x), a.y - w / 2, std::abs(b.x - a.x), w}
                                            : Rect{a.x - w / 2, std::min(a.y, b.y), w, std::abs(b.y - a.y)};
        SDL_Rect p = toPixels(r);
        p.w = std::max(p.w, 1);
        p.h = std::max(p.h, 1);
        SDL_RenderFillRect(_sdl, &p);
        return;
    }
    double len = std::hypot(b.x - a.x, b.y - a.y);
    double nx = -(b.y - a.y) / len * w / 2;
    double ny = (b.x - a.x) / len * w / 2;
    SDL_Color c{static_cast<Uint8>(shape.stroke >> 16), static_cast<Uint8>(shape.stroke >> 8),
                static_cast<Uint8>(shape.stroke), alphaByte(shape.stroke, alpha)};
    auto vertex = [&](double x, double y) {
        return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, c, {0, 0}};
    };
    SDL_Vertex quad[4] = {vertex(a.x + nx, a.y + ny), vertex(b.x + nx, b.y + ny), vertex(b.x - nx, b.y - ny),
                          vertex(a.x - nx, a.y - ny)};
    int indices[6] = {0, 1, 2, 2, 3, 0};
    // Slanted lines keep the blended path, as they were drawn before.
    setBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_sdl, nullptr, quad, 4, indices, 6);
}

void Renderer::drawLabel(const Shape& shape, const Transform& t, double alpha) {
    if (shape.text.empty() || alphaOf(shape.fill) <= 0) {
        return;
    }
    double sx = std::abs(t.a);
    double sy = std::abs(t.d);
    int fontPx = std::clamp(px(shape.fontSize * sy), FontCache::MIN_SIZE, FontCache::MAX_SIZE);
    std::string key = shape.text;
    key += '\x1f';
    key += std::to_string(fontPx) + (shape.bold ? "b" : "r") + std::to_string(shape.align) + ":" +
           std::to_string(shape.fill & 0xFFFFFF);
    TextEntry& entry = _labels[key];
    if (entry.lastFrame == 0) {
        buildTexture(entry, fontPx, shape.bold, shape.text, shape.align, 0, shape.fill);
    }
    entry.lastFrame = _frame;
    if (entry.texture == nullptr) {
        return;
    }
    Rect box = t.applyRect(shape.rect);
    double w = entry.layout.width * sx / sy;
    double h = entry.layout.height;
    double x = box.x + alignOffset(shape.align, box.width - w);
    double y = box.height > 0 ? box.y + (box.height - h) / 2 : box.y;
    SDL_Rect dst{px(x), px(y), px(w), px(h)};
    SDL_SetTextureAlphaMod(entry.texture, alphaByte(shape.fill, alpha));
    SDL_RenderCopy(_sdl, entry.texture, nullptr, &dst);
}

void Renderer::drawTextField(const TextField& field, const Transform& t, double alpha, const Rect& clip) {
    Rect box = t.applyRect({0, 0, field.boxWidth, field.boxHeight});
    double sx = std::abs(t.a);
    double sy = std::abs(t.d);
    applyClip(clip);
    if (alphaOf(field.background) > 0) {
        SDL_Rect r = toPixels(box);
        setColor(field.background, alpha);
        SDL_RenderFillRect(_sdl, &r);
    }
    if (alphaOf(field.border) > 0) {
        std::vector<SDL_Rect> rows;
        outline(rows, toPixels(box), strokePixels(1, sx), strokePixels(1, sy));
        setColor(field.border, alpha);
        SDL_RenderFillRects(_sdl, rows.data(), static_cast<int>(rows.size()));
    }
    Rect inside = clip.intersected(box);
    if (toPixels(inside).w <= 0 || toPixels(inside).h <= 0 || sy <= 0) {
        return;
    }
    applyClip(inside);

    TextFormat format = field.format();
    int fontPx = std::clamp(px(format.size * sy), FontCache::MIN_SIZE, FontCache::MAX_SIZE);
    double innerWidth = field.boxWidth - 2 * TEXT_GUTTER;
    int wrapPx = field.multiline && field.wordWrap ? std::max(1, px(innerWidth * sy)) : 0;
    TextEntry& entry = _fields[&field];
    bool sameField = !entry.owner.expired() && entry.owner.lock().get() == &field;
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
        SDL_Rect dst{px(x), px(y), px(w), entry.layout.height};
        SDL_SetTextureAlphaMod(entry.texture, alphaByte(format.color, alpha));
        SDL_RenderCopy(_sdl, entry.texture, nullptr, &dst);
    }
    if (field.input && _focus == &field) {
        SDL_Point at =
            TextRasterizer::caretPosition(_fonts.font(fontPx, format.bold), entry.layout, field.caret());
        SDL_Rect caret{px(x + at.x * stretch), px(y) + at.y, std::max(1, px(sx)), entry.layout.fontHeight};
        setColor(format.color, alpha);
        SDL_RenderFillRect(_sdl, &caret);
    }
}

void Renderer::buildTexture(TextEntry& entry, int fontPx, bool bold, const std::string& text, int align,
                            int wrapPx, Color color) {
    destroy(entry);
    TTF_Font* font = _fonts.font(fontPx, bold);
    entry.layout = TextRasterizer::layout(font, text, align, wrapPx);
    entry.fontPx = fontPx;
    entry.wrapPx = wrapPx;
    ++_builds;
    SDL_Surface* surface = TextRasterizer::render(font, entry.layout, color);
    if (surface == nullptr) {
        return;
    }
    entry.texture = SDL_CreateTextureFromSurface(_sdl, surface);
    SDL_FreeSurface(surface);
    if (entry.texture != nullptr) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::applyClip(const Rect& clip) {
    SDL_Rect r = toPixels(clip);
    if (r.x == _clip.x && r.y == _clip.y && r.w == _clip.w && r.h == _clip.h) {
        return;
    }
    _clip = r;
    SDL_RenderSetClipRect(_sdl, &r);
}

void Renderer::setColor(Color color, double alpha) {
    const Uint8 a = alphaByte(color, alpha);
    // Blending at full alpha gives the very pixels of a plain fill, at many times its cost.
    setBlend(a == SDL_ALPHA_OPAQUE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_sdl, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                           static_cast<Uint8>(color), a);
}

void Renderer::setBlend(SDL_BlendMode mode) {
    if (mode != _blend) {
        _blend = mode;
        SDL_SetRenderDrawBlendMode(_sdl, mode);
    }
}

void Renderer::destroy(TextEntry& entry) {
    if (entry.texture != nullptr) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
}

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
}

} // namespace vx
