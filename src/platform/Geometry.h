// Points, rectangles, colours and 2D affine transforms of the display tree.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vx {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // A negative size counts as empty too, not only a zero one.
    bool empty() const { return width <= 0 || height <= 0; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not: x=0,
    // width=10 holds 0 but not 10, so neighbours sharing an edge never both hold a point.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // An empty side adds nothing, not even its position, so a union can be built up from a default
    // Rect.
    Rect united(const Rect& o) const {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(x + width, o.x + o.width), b = std::max(y + height, o.y + o.height);
        return {l, t, r - l, b - t};
    }
    Rect intersected(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(x + width, o.x + o.width), b = std::min(y + height, o.y + o.height);
        // Rectangles that only touch share no area: 0..10 and 10..20 give l = r = 10, hence the
        // default Rect.
        if (r <= l || b <= t)
            return {};
        return {l, t, r - l, b - t};
    }
};

// 0xAARRGGBB; alpha 0xFF is opaque.
using Color = std::uint32_t;

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (no rotation is used by the system, but the form is general).
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform runs first, outer second. Doubling and then moving by 5 takes x=3 to 11; the
    // other order gives 16.
    Transform then(const Transform& outer) const {
        return {outer.a * a + outer.c * b,
                outer.b * a + outer.d * b,
                outer.a * c + outer.c * d,
                outer.b * c + outer.d * d,
                outer.a * tx + outer.c * ty + outer.tx,
                outer.b * tx + outer.d * ty + outer.ty};
    }
    Transform inverse() const {
        double det = a * d - b * c;
        // A zero determinant has no inverse; the identity is returned, so callers get no sign of
        // it.
        if (det == 0)
            return {};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is undone through the inverted matrix: a=d=2, tx=10 gives ia=0.5 and
        // tx=-5, taking 16 back to 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rect applyRect(const Rect& r) const {
        // A negative scale swaps the corners, so min and max restore a positive size: a=-1 turns
        // 0..10 into -10..0.
        Point p1 = apply({r.x, r.y}), p2 = apply({r.x + r.width, r.y + r.height});
        double l = std::min(p1.x, p2.x), t = std::min(p1.y, p2.y);
        return {l, t, std::max(p1.x, p2.x) - l, std::max(p1.y, p2.y) - t};
    }
};

} // namespace vx
