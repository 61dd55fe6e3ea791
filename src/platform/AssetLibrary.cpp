// The drawn asset library: JSON entries and their inheritance, checked into definitions once, and the fresh
// clip trees and sounds made from them.
#include "platform/AssetLibrary.h"

#include "platform/TextField.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace vx {

namespace {

// Ordered, so that children and labels keep the order of the file.
using Json = nlohmann::ordered_json;

// Declared ahead of its body because a child holds a NodePtr to another NodeDef, which makes the
// definitions a tree.
struct NodeDef;
using NodePtr = std::shared_ptr<const NodeDef>;

// One checked entry, or one child placed inside an entry. It is filled while being compiled and
// then shared as const, so many display objects can be built from it at once without copying it or
// locking it.
struct NodeDef {
    enum class Kind { Clip, Button, Text };
    Kind kind = Kind::Clip;
    std::string name;
    // Left unset when the entry does not give the key. build() then skips the assignment, so the
    // display object keeps its own default and no second set of defaults has to be kept here.
    std::optional<double> x, y, scaleX, scaleY, alpha;
    std::optional<bool> visible, mouseEnabled, mouseChildren;
    std::optional<Rect> mask;

    // From here to the timeline the fields serve clips and buttons; for a text field they stay at
    // their defaults and its timeline stays null.
    int totalFrames = 1;
    std::vector<std::pair<std::string, int>> labels;
    std::map<int, FrameAction> actions;
    std::vector<Shape> graphics;
    std::map<int, std::vector<Shape>> frameGraphics;
    // A child with the first and the last frame it stands on, counted from 1 with from <= to. The
    // pair 3, 3 places it on frame 3 alone.
    struct Child {
        int from = 1;
        int to = 1;
        NodePtr def;
    };
    std::vector<Child> children;
    // The above made ready once, shared by every clip made from the entry.
    PreparedTimelinePtr timeline;

    // From here on the fields serve text fields. The initial values are what an entry gets when it
    // leaves the key out.
    std::string text;
    TextFormat format;
    double width = 100;
    double height = 20;
    bool multiline = true;
    bool wordWrap = false;
    bool input = false;
    bool password = false;
    std::size_t maxChars = 0;
    Color background = 0;
    Color border = 0;
};

// Keys that clips, buttons and text fields all accept. A new key must be added to one of these
// sets as well as to the code that reads it, or checkKeys refuses the entry.
const std::set<std::string> DISPLAY_KEYS = {"type",         "x",       "y",     "scale", "scaleX",
                                            "scaleY",       "visible", "alpha", "mask",  "mouseEnabled",
                                            "mouseChildren"};
// Accepted on a placed child. On an entry of its own these count as unknown keys, since a name and
// a frame range mean something only inside a parent.
const std::set<std::string> CHILD_KEYS = {"name", "on"};
const std::set<std::string> CLIP_KEYS = {"frames",   "labels",        "actions", "size",
                                         "graphics", "frameGraphics", "children"};
const std::set<std::string> TEXT_KEYS = {"text",   "width", "height",    "fontSize", "color",
                                         "bold",   "align", "multiline", "wordWrap", "background",
                                         "border", "input", "password",  "maxChars"};
const std::set<std::string> SOUND_KEYS = {"type", "length", "frequency", "endFrequency", "volume", "wave"};
// What a child keeps when an override gives it new content (a new "ref" or "type").
const std::vector<std::string> PLACEMENT_KEYS = {
    "name", "on", "x", "y", "scale", "scaleX", "scaleY", "visible", "alpha", "mouseEnabled", "mouseChildren"};

// Marked as not returning, so functions with a result, such as alignment(), may end in a call to
// it without a return statement.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw AssetError(where + ": " + what);
}

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

double number(const Json& v, const std::string& where, const std::string& key) {
    if (!v.is_number()) {
        fail(where, quote(key) + " must be a number");
    }
    return v.get<double>();
}

bool boolean(const Json& v, const std::string& where, const std::string& key) {
    if (!v.is_boolean()) {
        fail(where, quote(key) + " must be true or false");
    }
    return v.get<bool>();
}

std::string string(const Json& v, const std::string& where, const std::string& key) {
    if (!v.is_string()) {
        fail(where, quote(key) + " must be a text");
    }
    return v.get<std::string>();
}

// Goes through double, so 12.0 is accepted like 12 while 12.5 is refused. The ceiling of 1e9 keeps
// the result within the range of int.
int integer(const Json& v, const std::string& where, const std::string& key, int min) {
    double d = number(v, where, key);
    if (d != static_cast<double>(static_cast<long long>(d)) || d < min || d > 1e9) {
        fail(where, quote(key) + " must be a whole number of at least " + std::to_string(min));
    }
    return static_cast<int>(d);
}

// The four numbers are x, y, width and height in that order, except for a line shape, where
// shape() reads the last two as the end point.
Rect rect(const Json& v, const std::string& where, const std::string& key) {
    if (!v.is_array() || v.size() != 4) {
        fail(where, quote(key) + " must be a list of four numbers");
    }
    return {number(v[0], where, key), number(v[1], where, key), number(v[2], where, key),
            number(v[3], where, key)};
}

Color color(const Json& v, const std::string& where, const std::string& key) {
    std::string s = string(v, where, key);
    // The whole text is checked before it is converted: std::stoul would otherwise stop quietly at
    // the first bad character or throw an exception that does not name the entry. With at most
    // eight hexadecimal digits the value fits 32 bits.
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               std::all_of(s.begin() + 1, s.end(),
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) {
        fail(where, quote(key) + " must be a colour written #RRGGBB or #AARRGGBB");
    }
    auto value = static_cast<Color>(std::stoul(s.substr(1), nullptr, 16));
    // Six digits carry no alpha, so the colour is made opaque: "#FF8000" gives 0xFFFF8000, while
    // "#80FF8000" keeps its alpha of 0x80.
    return s.size() == 7 ? 0xFF000000u | value : value;
}

int alignment(const Json& v, const std::string& where) {
    std::string s = string(v, where, "align");
    if (s == "left")
        return 0;
    if (s == "center")
        return 1;
    if (s == "right")
        return 2;
    fail(where, "\"align\" must be \"left\", \"center\" or \"right\"");
}

// Refuses a key that is in none of the given sets. Without this a misspelt key would be ignored
// and the entry would show its defaults with no hint why.
void checkKeys(const Json& body, const std::string& where, const std::string& what,
               std::initializer_list<const std::set<std::string>*> allowed) {
    for (const auto& [key, value] : body.items()) {
        bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const auto* set) { return set->count(key) > 0; });
        if (!known) {
            fail(where, "unknown key " + quote(key) + " for " + what);
        }
    }
}

// Finds the kind of the shape first, because the kind decides which keys are allowed. The optional
// keys are read after that check.
Shape shape(const Json& v, const std::string& where) {
    if (!v.is_object()) {
        fail(where, "a shape must be a JSON object");
    }
    Shape s;
    std::set<std::string> allowed;
    // Tested before the other kinds because a text shape has a "rect" too. There it is the box of
    // the text, not a rectangle to draw.
    if (v.contains("text")) {
        s.kind = Shape::Kind::Text;
        s.text = string(v["text"], where, "text");
        if (!v.contains("rect")) {
            fail(where, "a text shape needs its \"rect\"");
        }
        s.rect = rect(v["rect"], where, "rect");
        // Text is opaque black unless "color" says otherwise further down.
        s.fill = 0xFF000000;
        allowed = {"text", "rect", "color", "fontSize", "bold", "align"};
    } else {
        static const std::vector<std::pair<std::string, Shape::Kind>> kinds = {
            {"rect", Shape::Kind::Rect},
            {"roundRect", Shape::Kind::RoundRect},
            {"ellipse", Shape::Kind::Ellipse},
            {"line", Shape::Kind::Line}};
        // Counts the kinds named instead of stopping at the first, so that a shape with both
        // "rect" and "ellipse" is refused rather than one of them being dropped.
        int found = 0;
        for (const auto& [key, kind] : kinds) {
            if (v.contains(key)) {
                ++found;
                s.kind = kind;
                s.rect = rect(v[key], where, key);
                allowed = {key, "fill", "stroke", "strokeWidth"};
            }
        }
        if (found != 1) {
            fail(where,
                 "a shape needs exactly one of \"rect\", \"roundRect\", \"ellipse\", \"line\" or \"text\"");
        }
        // The points 10, 20 and 50, 25 become x 10, y 20, width 40, height 5. Width and height are
        // negative when the line runs left or up, so they must not be taken for a size. The stroke
        // gets a default colour because a line accepts no fill.
        if (s.kind == Shape::Kind::Line) {
            // Written as the two end points; kept as the start and the way to the end.
            s.rect.width -= s.rect.x;
            s.rect.height -= s.rect.y;
            s.stroke = 0xFF000000;
            allowed.erase("fill");
        }
        if (s.kind == Shape::Kind::RoundRect) {
            allowed.insert("radius");
        }
    }
    // Since a key foreign to the kind ends here, the reads below need not ask for the kind. "fill"
    // and "color" both write s.fill, yet no shape can hold both: one belongs to drawn shapes, the
    // other to text.
    for (const auto& [key, value] : v.items()) {
        if (allowed.count(key) == 0) {
            fail(where, "unknown key " + quote(key) + " for this shape");
        }
    }
    if (v.contains("fill"))
        s.fill = color(v["fill"], where, "fill");
    if (v.contains("color"))
        s.fill = color(v["color"], where, "color");
    if (v.contains("stroke"))
        s.stroke = color(v["stroke"], where, "stroke");
    if (v.contains("strokeWidth"))
        s.strokeWidth = number(v["strokeWidth"], where, "strokeWidth");
    if (v.contains("radius"))
        s.radius = number(v["radius"], where, "radius");
    if (v.contains("fontSize"))
        s.fontSize = number(v["fontSize"], where, "fontSize");
    if (v.contains("bold"))
        s.bold = boolean(v["bold"], where, "bold");
    if (v.contains("align"))
        s.align = alignment(v["align"], where);
    return s;
}

std::vector<Shape> shapes(const Json& v, const std::string& where) {
    if (!v.is_array()) {
        fail(where, "shapes must be a list");
    }
    std::vector<Shape> out;
    for (const auto& item : v) {
        out.push_back(shape(item, where));
    }
    return out;
}

// Fewer than ten digits means at most 999999999, so std::stoi on the same text cannot overflow.
// Signs, blanks and the empty text are refused.
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() < 10 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Makes a new display object from a definition at each call and does not change the definition.
// Children are not made here: the prepared timeline holds a function per child that calls build()
// again.
DisplayPtr build(const NodePtr& d) {
    DisplayPtr obj;
    if (d->kind == NodeDef::Kind::Text) {
        auto field = std::make_shared<TextField>();
        field->boxWidth = d->width;
        field->boxHeight = d->height;
        field->multiline = d->multiline;
        field->wordWrap = d->wordWrap;
        field->input = d->input;
        field->password = d->password;
        field->maxChars = d->maxChars;
        field->background = d->background;
        field->border = d->border;
        field->setFormat(d->format);
        field->setText(d->text);
        obj = field;
    } else {
        // Both kinds share the prepared timeline of the definition, so a further instance costs no
        // copy of its frames, labels or shapes.
        if (d->kind == NodeDef::Kind::Button) {
            obj = std::make_shared<Button>(d->timeline);
        } else {
            obj = std::make_shared<MovieClip>(d->timeline);
        }
    }
    // Empty for an entry made by its own name, because compile() takes a name for children only.
    obj->name = d->name;
    if (d->x)
        obj->x = *d->x;
    if (d->y)
        obj->y = *d->y;
    if (d->scaleX)
        obj->scaleX = *d->scaleX;
    if (d->scaleY)
        obj->scaleY = *d->scaleY;
    if (d->alpha)
        obj->alpha = *d->alpha;
    if (d->visible)
        obj->visible = *d->visible;
    if (d->mouseEnabled)
        obj->mouseEnabled = *d->mouseEnabled;
    if (d->mouseChildren)
        obj->mouseChildren = *d->mouseChildren;
    if (d->mask)
        obj->clip = *d->mask;
    return obj;
}

} // namespace

// Works in stages: raw entries as read, resolved entries with inheritance written out, and
// compiled definitions. The later stages are filled at the first request for a name and kept for
// the following ones.
struct AssetLibrary::Impl {
    // The file is kept beside the body so that an error found long after loading can still say
    // where the entry was written.
    struct Raw {
        std::string file;
        Json body;
    };
    // Filled by the constructor and only read afterwards, which is why has() and names() need no
    // lock.
    std::map<std::string, Raw> raw;

    // Guards resolved, nodes and sounds, which grow on request. The methods of Impl that fill them
    // do not lock; createClip(), create() and sound() take the mutex before calling in. It is not
    // recursive, so code running under it must not call those three.
    std::mutex mutex;
    // Holds finished entries only. Those that build on one work on a copy, so an override in one
    // entry does not show in the base or in its other users.
    std::map<std::string, Json> resolved;
    // Compiled entries by name, looked up at every clip or sound a screen makes: hashed, since names of one
    // game share long prefixes that an ordered map compares again and again.
    std::unordered_map<std::string, NodePtr> nodes;
    std::unordered_map<std::string, std::shared_ptr<const SoundDef>> sounds;

    std::string whereOf(const std::string& name) const {
        auto it = raw.find(name);
        return (it == raw.end() ? std::string("?") : it->second.file) + ": entry " + quote(name);
    }

    // The type an entry has or inherits; empty when its chain is broken.
    std::string typeOf(const std::string& name) const {
        // Remembers the names passed on the way up. If A builds on B and B on A, the second
        // arrival at A ends the loop with an empty type; the error itself is raised when such an
        // entry is resolved.
        std::set<std::string> seen;
        std::string at = name;
        while (seen.insert(at).second) {
            auto it = raw.find(at);
            if (it == raw.end()) {
                return {};
            }
            const Json& body = it->second.body;
            // The nearest type on the way to the root wins, so an entry without its own type
            // reports that of the entry it builds on.
            if (body.contains("type") && body["type"].is_string()) {
                return body["type"].get<std::string>();
            }
            if (!body.contains("base") || !body["base"].is_string()) {
                return {};
            }
            at = body["base"].get<std::string>();
        }
        return {};
    }

    // The type of every entry, worked out once the files are read.
    std::unordered_map<std::string, std::string> types;

    const std::string& knownType(const std::string& name) const {
        // A static empty text, so that the function can return a reference for an unknown name as
        // well. It equals no type, so isClip() and isSound() answer false.
        static const std::string none;
        auto it = types.find(name);
        return it == types.end() ? none : it->second;
    }

    // An entry with everything it builds on and refers to written out: no "base" or "ref" is left.
    const Json& resolveEntry(const std::string& name, std::vector<std::string>& stack,
                             const std::string& referrer) {
        // An entry that is still being worked out is not in the cache yet, so a loop cannot slip
        // through here; it reaches the stack check below.
        if (auto it = resolved.find(name); it != resolved.end()) {
            return it->second;
        }
        auto it = raw.find(name);
        // The referrer is the place that named the entry. It is empty when the caller of the
        // library asked for it directly, and then the message stands alone.
        if (it == raw.end()) {
            std::string what = "no asset entry " + quote(name);
            throw AssetError(referrer.empty() ? what : referrer + ": " + what);
        }
        // The stack holds the entries being resolved right now. If A builds on B and a child of B
        // refers to A, A is found on it and the message reads "A" -> "B" -> "A". Without this
        // check the recursion would not end.
        if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
            std::string chain;
            for (const auto& s : stack) {
                chain += quote(s) + " -> ";
            }
            fail(referrer, "entry " + quote(name) + " is built on itself: " + chain + quote(name));
        }
        // Popped again once the body is done, so an entry may be used twice side by side, for
        // example by two children; only nesting inside itself is refused. When an error is thrown
        // the pop is skipped, which does no harm because node() and soundDef() start with a new
        // stack.
        stack.push_back(name);
        Json body = resolveBody(it->second.body, stack, whereOf(name), false);
        stack.pop_back();
        // Stored after success only, so a faulty entry leaves nothing behind and reports its error
        // again at the next request.
        return resolved.emplace(name, std::move(body)).first->second;
    }

    // Takes the body by value because it is edited on the way, while the raw entry must stay as
    // read. Entries and children follow the same rules and differ in the key that names what they
    // build on: "base" for an entry, "ref" for a child.
    Json resolveBody(Json body, std::vector<std::string>& stack, const std::string& where, bool child) {
        if (!body.is_object()) {
            fail(where, "must be a JSON object");
        }
        const char* baseKey = child ? "ref" : "base";
        if (body.contains(child ? "base" : "ref")) {
            fail(where,
                 child ? "a child names its entry with \"ref\"" : "an entry builds on another with \"base\"");
        }
        if (body.contains(baseKey)) {
            if (body.contains("type")) {
                fail(where,
                     "gives both " + quote(baseKey) + " and \"type\"; the type comes with " + quote(baseKey));
            }
            std::string baseName = string(body[baseKey], where, baseKey);
            Json result = resolveEntry(baseName, stack, where);
            // Removed before the overrides are applied, as it would otherwise be copied into the
            // result and later be refused as an unknown key.
            body.erase(baseKey);
            return applyOverrides(std::move(result), body, stack, where);
        }
        // A body that builds on nothing must say what it is. Together with the inherited case this
        // guarantees compile() and soundDef() a "type" in what they receive.
        if (!body.contains("type")) {
            fail(where, std::string("needs a \"type\" or a ") + quote(baseKey));
        }
        // The children may have references of their own, so they are resolved too, starting from
        // an empty list because nothing is inherited.
        if (body.contains("children")) {
            body["children"] = mergeChildren(Json::array(), body["children"], false, stack, where);
        }
        return body;
    }

    // Lays one body over another. A value replaces the inherited one whole: an override with one
    // label drops the inherited labels rather than adding to them. Children are the exception and
    // are merged one by one.
    Json applyOverrides(Json base, const Json& over, std::vector<std::string>& stack,
                        const std::string& where) {
        for (const auto& [key, value] : over.items()) {
            if (key == "children") {
                Json inherited = base.contains("children") ? base["children"] : Json::array();
                base["children"] = mergeChildren(std::move(inherited), value, true, stack, where);
            } else if (key == "type") {
                fail(where, "cannot change the type of what it builds on");
            } else {
                base[key] = value;
            }
        }
        return base;
    }

    // Finds the first child of that name; when names repeat, the later ones cannot be reached by
    // an override. npos means there is none.
    static std::size_t findChild(const Json& list, const std::string& name) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].contains("name") && list[i]["name"] == name) {
                return i;
            }
        }
        return std::string::npos;
    }

    // Children of a body that builds on nothing are all new. Over inherited children, an item names the
    // child it changes ("a/b" reaches into a child's children); an item that names no inherited child adds
    // a new one on top.
    Json mergeChildren(Json list, const Json& items, bool overriding, std::vector<std::string>& stack,
                       const std::string& where) {
        if (!items.is_array()) {
            fail(where, "\"children\" must be a list");
        }
        // Items are applied in order to the list as it stands, so a later item can change a child
        // that an earlier one added or renamed.
        for (const Json& item : items) {
            if (!item.is_object()) {
                fail(where, "a child must be a JSON object");
            }
            std::string name = item.contains("name") ? string(item["name"], where, "name") : std::string();
            std::string at = where + ": child " + quote(name);
            bool remove = item.contains("remove") && boolean(item["remove"], at, "remove");
            std::optional<std::string> rename;
            if (item.contains("rename")) {
                rename = string(item["rename"], at, "rename");
                // A slash separates the steps of a path, so a child whose name held one could not
                // be addressed by later overrides.
                if (rename->empty() || rename->find('/') != std::string::npos) {
                    fail(at, "\"rename\" must be a child name without \"/\"");
                }
            }
            std::size_t slash = name.find('/');
            // With nothing inherited each item must be a complete child. The mere presence of
            // "remove" is refused here, even when it is false, since there is nothing it could act
            // on.
            if (!overriding) {
                if (item.contains("remove") || rename) {
                    fail(at, "\"remove\" and \"rename\" change inherited children only");
                }
                if (slash != std::string::npos) {
                    fail(at, "a child name cannot hold \"/\" here: nothing is inherited");
                }
                list.push_back(resolveBody(item, stack, at, true));
                continue;
            }
            if (slash != std::string::npos) {
                // Only the first step is taken here and the recursion does the rest. For "a/b/c"
                // the child "a" is looked up and an item named "b/c" is merged into its children,
                // where the same happens again for "b".
                std::string head = name.substr(0, slash);
                std::size_t idx = findChild(list, head);
                if (idx == std::string::npos) {
                    fail(at, "no inherited child " + quote(head));
                }
                // The copy keeps the other keys of the item, so "remove", "rename" or a new "ref"
                // take effect on the child at the end of the path. If the last step names no child
                // there, an item with "ref" or "type" is added inside the parent.
                Json sub = item;
                sub["name"] = name.substr(slash + 1);
                Json& target = list[idx];
                Json inherited = target.contains("children") ? target["children"] : Json::array();
                target["children"] = mergeChildren(std::move(inherited), Json::array({sub}), true, stack,
                                                   where + ": child " + quote(head));
                continue;
            }
            // An item without a name matches no child, not even an unnamed one, and so adds a new
            // one. Unnamed inherited children therefore cannot be overridden.
            std::size_t idx = name.empty() ? std::string::npos : findChild(list, name);
            if (idx == std::string::npos) {
                if (item.contains("remove") || rename) {
                    fail(at, "no inherited child of that name to change");
                }
                if (!item.contains("ref") && !item.contains("type")) {
                    fail(at, "names no inherited child and has neither \"ref\" nor \"type\" to be a new one");
                }
                list.push_back(resolveBody(item, stack, at, true));
                continue;
            }
            // Comes first among the changes, so the other keys of an item that removes its child
            // have no effect.
            if (remove) {
                list.erase(idx);
                continue;
            }
            // These three keys steer the merge and are not properties of the child. "rename" and
            // "remove" left in the body would be refused as unknown when it is compiled.
            Json over = item;
            over.erase("name");
            over.erase("rename");
            over.erase("remove");
            // New content drops what belonged to the old one, such as its mask, graphics and
            // children, but stays in the same place. A child at x 40 that is given another "ref"
            // remains at x 40, even if the new entry has an x of its own.
            if (over.contains("ref") || over.contains("type")) {
                Json fresh = Json::object();
                for (const auto& key : PLACEMENT_KEYS) {
                    if (list[idx].contains(key)) {
                        fresh[key] = list[idx][key];
                    }
                }
                // Applied after the kept placement, so a position given in the item itself beats
                // the inherited one.
                for (const auto& [key, value] : over.items()) {
                    fresh[key] = value;
                }
                // Replaced at the same index, so the order among the children stays as it was.
                list[idx] = resolveBody(std::move(fresh), stack, at, true);
            } else {
                list[idx] = applyOverrides(list[idx], over, stack, at);
            }
            // Done last because both branches above replace the child at this index. Later items
            // of the same list must use the new name.
            if (rename) {
                list[idx]["name"] = *rename;
            }
        }
        return list;
    }

    // Turns a resolved body into a definition, calling itself through compileClip() for the
    // children. The body must have passed resolveEntry() first: a "base" or "ref" still in it
    // would be refused as an unknown key.
    NodePtr compile(const Json& body, bool child, const std::string& where) {
        std::string type = string(body["type"], where, "type");
        auto d = std::make_shared<NodeDef>();
        if (type == "clip" || type == "button") {
            d->kind = type == "clip" ? NodeDef::Kind::Clip : NodeDef::Kind::Button;
            // The third set adds the keys of a placed child. For an entry of its own it merely
            // repeats the first set, so that the list has the same length in both cases.
            checkKeys(body, where, "a " + type,
                      {&DISPLAY_KEYS, &CLIP_KEYS, child ? &CHILD_KEYS : &DISPLAY_KEYS});
        } else if (type == "text") {
            d->kind = NodeDef::Kind::Text;
            checkKeys(body, where, "a text field",
                      {&DISPLAY_KEYS, &TEXT_KEYS, child ? &CHILD_KEYS : &DISPLAY_KEYS});
        } else if (type == "sound") {
            fail(where, child ? "a sound cannot be a child of a clip" : "is a sound, not a drawn entry");
        } else {
            fail(where, "unknown type " + quote(type) + " (clip, button, text or sound)");
        }
        if (child && body.contains("name"))
            d->name = string(body["name"], where, "name");
        if (body.contains("x"))
            d->x = number(body["x"], where, "x");
        if (body.contains("y"))
            d->y = number(body["y"], where, "y");
        // Sets both axes and is read before the single ones, which therefore win: "scale" 2 with
        // "scaleX" 3 gives 3 across and 2 down. That holds for an inherited "scaleX" too, because
        // the bodies are already merged.
        if (body.contains("scale"))
            d->scaleX = d->scaleY = number(body["scale"], where, "scale");
        if (body.contains("scaleX"))
            d->scaleX = number(body["scaleX"], where, "scaleX");
        if (body.contains("scaleY"))
            d->scaleY = number(body["scaleY"], where, "scaleY");
        if (body.contains("alpha"))
            d->alpha = number(body["alpha"], where, "alpha");
        if (body.contains("visible"))
            d->visible = boolean(body["visible"], where, "visible");
        if (body.contains("mouseEnabled"))
            d->mouseEnabled = boolean(body["mouseEnabled"], where, "mouseEnabled");
        if (body.contains("mouseChildren"))
            d->mouseChildren = boolean(body["mouseChildren"], where, "mouseChildren");
        if (body.contains("mask"))
            d->mask = rect(body["mask"], where, "mask");
        if (d->kind == NodeDef::Kind::Text) {
            compileText(*d, body, where);
        } else {
            compileClip(*d, body, where);
            // Must follow compileClip(), since it copies the frames, shapes and children that were
            // filled in there.
            d->timeline = prepareTimeline(*d);
        }
        return d;
    }

    // Made once per definition. The instances then share the result instead of preparing the same
    // frames again for each clip.
    static PreparedTimelinePtr prepareTimeline(const NodeDef& d) {
        Timeline t;
        t.totalFrames = d.totalFrames;
        t.labels = d.labels;
        t.actions = d.actions;
        t.graphics = d.graphics;
        t.frameGraphics = d.frameGraphics;
        for (const auto& c : d.children) {
            // The function holds its own pointer to the child's definition, which keeps that alive
            // as long as the timeline. Every call builds a new object, so two clips of one entry
            // do not share their children.
            t.children.push_back({c.from, c.to, [def = c.def] { return build(def); }});
        }
        return MovieClip::prepare(std::move(t));
    }

    // A key that is absent leaves the default set in NodeDef. Keys were checked by compile(), so
    // nothing unknown arrives here.
    static void compileText(NodeDef& d, const Json& body, const std::string& where) {
        if (body.contains("text"))
            d.text = string(body["text"], where, "text");
        if (body.contains("width"))
            d.width = number(body["width"], where, "width");
        if (body.contains("height"))
            d.height = number(body["height"], where, "height");
        if (body.contains("fontSize"))
            d.format.size = number(body["fontSize"], where, "fontSize");
        if (body.contains("color"))
            d.format.color = color(body["color"], where, "color");
        if (body.contains("bold"))
            d.format.bold = boolean(body["bold"], where, "bold");
        if (body.contains("align"))
            d.format.align = alignment(body["align"], where);
        if (body.contains("multiline"))
            d.multiline = boolean(body["multiline"], where, "multiline");
        if (body.contains("wordWrap"))
            d.wordWrap = boolean(body["wordWrap"], where, "wordWrap");
        if (body.contains("background"))
            d.background = color(body["background"], where, "background");
        if (body.contains("border"))
            d.border = color(body["border"], where, "border");
        if (body.contains("input"))
            d.input = boolean(body["input"], where, "input");
        if (body.contains("password"))
            d.password = boolean(body["password"], where, "password");
        if (body.contains("maxChars"))
            d.maxChars = static_cast<std::size_t>(integer(body["maxChars"], where, "maxChars", 0));
    }

    // The order of the sections matters: the frame count first, because each frame number is
    // checked against it, then the labels, because actions, frame graphics and children may name
    // them.
    void compileClip(NodeDef& d, const Json& body, const std::string& where) {
        if (body.contains("frames"))
            d.totalFrames = integer(body["frames"], where, "frames", 1);
        // Hands the frame back so that the check can stand inside an expression. Frames count from
        // 1, so 0 is refused as well as a number beyond the last frame.
        auto inRange = [&](int frame, const std::string& what) {
            if (frame < 1 || frame > d.totalFrames) {
                fail(where, what + " names frame " + std::to_string(frame) + " of a clip with " +
                                std::to_string(d.totalFrames) + " frames");
            }
            return frame;
        };
        if (body.contains("labels")) {
            if (!body["labels"].is_object()) {
                fail(where, "\"labels\" must map each label to its frame");
            }
            for (const auto& [label, frame] : body["labels"].items()) {
                if (label.empty()) {
                    fail(where, "a label cannot be empty");
                }
                d.labels.emplace_back(label,
                                      inRange(integer(frame, where, "labels", 1), "label " + quote(label)));
            }
        }
        // Labels first, as a clip looks them up; digits that are no label are a frame number.
        auto frameOf = [&](const Json& ref, const std::string& what) -> int {
            // A JSON number is a frame and is not looked up as a label. If the label "10" stands
            // on frame 3, the text "10" means frame 3 but the number 10 means frame 10.
            if (ref.is_number()) {
                return inRange(integer(ref, where, what, 1), what);
            }
            std::string s = string(ref, where, what);
            for (const auto& [label, frame] : d.labels) {
                if (label == s) {
                    return frame;
                }
            }
            if (allDigits(s)) {
                return inRange(std::stoi(s), what);
            }
            fail(where,
                 what + " names " + quote(s) + ", which is neither a label of the clip nor a frame number");
        };
        if (body.contains("actions")) {
            if (!body["actions"].is_object()) {
                fail(where, "\"actions\" must map frames to actions");
            }
            for (const auto& [frame, text] : body["actions"].items()) {
                // Keys of a JSON object are texts, so a frame number arrives here as "5". It is
                // wrapped as JSON to go through the same lookup as the other references.
                int at = frameOf(Json(frame), "an action");
                std::string a = string(text, where, "actions");
                FrameAction action;
                // Split at the first blank, so a label may contain blanks itself: "gotoAndPlay big
                // win" has the target "big win". Without a blank the verb is the whole text and
                // the target is empty.
                std::size_t space = a.find(' ');
                std::string verb = a.substr(0, space);
                std::string target = space == std::string::npos ? "" : a.substr(space + 1);
                if (verb == "stop" && target.empty()) {
                    action.kind = FrameAction::Kind::Stop;
                } else if (verb == "play" && target.empty()) {
                    action.kind = FrameAction::Kind::Play;
                } else if ((verb == "gotoAndStop" || verb == "gotoAndPlay") && !target.empty()) {
                    action.kind = verb == "gotoAndStop" ? FrameAction::Kind::GotoAndStop
                                                        : FrameAction::Kind::GotoAndPlay;
                    action.target = target;
                    // Called for its check alone and the result is dropped: the action keeps its
                    // target as text. An unknown label is thus reported when the entry is compiled
                    // rather than when the frame is reached.
                    frameOf(Json(target), "action " + quote(a));
                } else {
                    fail(where, "action " + quote(a) +
                                    " must be \"stop\", \"play\", \"gotoAndStop X\" or \"gotoAndPlay X\"");
                }
                // Two keys can mean the same frame, such as "1" and a label on frame 1. The later
                // one in the file then replaces the earlier.
                d.actions[at] = action;
            }
        }
        if (body.contains("size")) {
            const Json& size = body["size"];
            if (!size.is_array() || size.size() != 2) {
                fail(where, "\"size\" must be a list of two numbers");
            }
            Shape nominal; // neither filled nor outlined: counts in the bounds only
            nominal.rect = {0, 0, number(size[0], where, "size"), number(size[1], where, "size")};
            d.graphics.push_back(nominal);
        }
        if (body.contains("graphics")) {
            auto drawn = shapes(body["graphics"], where + ": graphics");
            d.graphics.insert(d.graphics.end(), drawn.begin(), drawn.end());
        }
        if (body.contains("frameGraphics")) {
            if (!body["frameGraphics"].is_object()) {
                fail(where, "\"frameGraphics\" must map frames to shapes");
            }
            for (const auto& [frame, list] : body["frameGraphics"].items()) {
                // Shapes for the same frame are appended, unlike actions, so keys that lead to one
                // frame add up.
                auto& into = d.frameGraphics[frameOf(Json(frame), "frameGraphics")];
                auto drawn = shapes(list, where + ": frameGraphics " + quote(frame));
                into.insert(into.end(), drawn.begin(), drawn.end());
            }
        }
        if (body.contains("children")) {
            for (const Json& c : body["children"]) {
                // Read leniently, as it only serves the messages here. compile() reads the name
                // again and refuses one that is not a text.
                std::string name =
                    c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>() : "";
                std::string at = where + ": child " + quote(name);
                NodeDef::Child placed;
                // Without "on" a child stands on the whole timeline.
                placed.from = 1;
                placed.to = d.totalFrames;
                if (c.contains("on")) {
                    const Json& on = c["on"];
                    // A list gives the first and the last frame, and numbers and labels may be
                    // mixed: ["idle", 5] runs from the frame of that label to frame 5.
                    if (on.is_array()) {
                        if (on.size() != 2) {
                            fail(at, "\"on\" must be a frame, a label or a list of the first and the last");
                        }
                        placed.from = frameOf(on[0], "child " + quote(name));
                        placed.to = frameOf(on[1], "child " + quote(name));
                    } else {
                        placed.from = placed.to = frameOf(on, "child " + quote(name));
                    }
                    if (placed.from > placed.to) {
                        fail(at, "\"on\" ends before it starts");
                    }
                }
                // This recursion comes to an end because resolveEntry() has already refused
                // entries that contain themselves.
                placed.def = compile(c, true, at);
                d.children.push_back(std::move(placed));
            }
        }
    }

    // Resolves and compiles an entry at its first use and keeps the result. It is stored after
    // both steps succeed, so a faulty entry throws at each request. The caller must hold the
    // mutex.
    NodePtr node(const std::string& name) {
        if (auto it = nodes.find(name); it != nodes.end()) {
            return it->second;
        }
        std::vector<std::string> stack;
        const Json& body = resolveEntry(name, stack, "");
        NodePtr d = compile(body, false, whereOf(name));
        nodes.emplace(name, d);
        return d;
    }

    // The counterpart of node() for sounds, with the same cache and the same need for the mutex.
    // Sounds share the inheritance through resolveEntry() but have no parts, so they skip
    // compile().
    std::shared_ptr<const SoundDef> soundDef(const std::string& name) {
        if (auto it = sounds.find(name); it != sounds.end()) {
            return it->second;
        }
        std::vector<std::string> stack;
        const Json& body = resolveEntry(name, stack, "");
        std::string where = whereOf(name);
        if (string(body["type"], where, "type") != "sound") {
            fail(where, "is not a sound");
        }
        checkKeys(body, where, "a sound", {&SOUND_KEYS});
        auto s = std::make_shared<SoundDef>();
        s->name = name;
        if (body.contains("length"))
            s->lengthMs = integer(body["length"], where, "length", 1);
        if (body.contains("frequency"))
            s->frequency = number(body["frequency"], where, "frequency");
        if (body.contains("endFrequency"))
            s->endFrequency = number(body["endFrequency"], where, "endFrequency");
        if (body.contains("volume"))
            s->volume = number(body["volume"], where, "volume");
        if (body.contains("wave"))
            s->wave = string(body["wave"], where, "wave");
        // Checked after the optional keys are read, so the test also covers values that were left
        // at their defaults.
        if (s->frequency <= 0 || s->endFrequency < 0) {
            fail(where, "frequencies must be above 0 (\"endFrequency\" 0 keeps the tone)");
        }
        if (s->volume < 0 || s->volume > 1) {
            fail(where, "\"volume\" must lie between 0 and 1");
        }
        if (s->wave != "sine" && s->wave != "square" && s->wave != "triangle" && s->wave != "noise") {
            fail(where, "\"wave\" must be \"sine\", \"square\", \"triangle\" or \"noise\"");
        }
        sounds.emplace(name, s);
        return s;
    }
};

// Reads the files and checks that they are JSON objects of named entries. The content of an entry
// is not examined until it is first asked for, so a wrong key shows up there and not here.
AssetLibrary::AssetLibrary(const std::filesystem::path& dir) : _impl(std::make_shared<Impl>()) {
    namespace fs = std::filesystem;
    // The overloads with an error code are used so that trouble with the file system ends in an
    // AssetError that names the directory, not in an exception of the standard library.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        throw AssetError("asset directory " + quote(dir.string()) + " does not exist");
    }
    std::vector<fs::path> files;
    // An error during the walk ends the loop and stays in ec, which is examined below. Otherwise a
    // folder that cannot be read would look like one with fewer files.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") {
            files.push_back(it->path());
        }
    }
    if (ec) {
        throw AssetError("asset directory " + quote(dir.string()) + " cannot be read: " + ec.message());
    }
    // The walk gives the files in no defined order. Sorting makes the load, and with it the file
    // blamed for a duplicate entry, the same on each run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string file = path.string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Catches a file that could not be opened. An empty one gets past this and is refused by
        // the parser.
        if (!in) {
            throw AssetError(file + ": cannot be read");
        }
        Json doc;
        try {
            doc = Json::parse(text.str());
        } catch (const Json::exception& e) {
            // Syntax errors and numbers out of range alike: the file is refused, never the program ended.
            throw AssetError(file + ": malformed JSON: " + e.what());
        }
        if (!doc.is_object()) {
            throw AssetError(file + ": must hold one JSON object that maps library names to entries");
        }
        for (auto& [name, body] : doc.items()) {
            if (name.empty()) {
                throw AssetError(file + ": an entry name cannot be empty");
            }
            // A name may be defined once across all the files. The order of the files therefore
            // cannot decide which of two definitions counts.
            if (auto it = _impl->raw.find(name); it != _impl->raw.end()) {
                throw AssetError(file + ": entry " + quote(name) + " is defined already in " +
                                 it->second.file);
            }
            if (!body.is_object()) {
                throw AssetError(file + ": entry " + quote(name) + " must be a JSON object");
            }
            _impl->raw.emplace(name, Impl::Raw{file, std::move(body)});
        }
    }
    // The entries never change, so neither do their types: asked for at every sound and clip looked up.
    for (const auto& entry : _impl->raw) {
        _impl->types.emplace(entry.first, _impl->typeOf(entry.first));
    }
}

std::filesystem::path AssetLibrary::defaultDir() {
    // The environment variable counts when it is set and not empty; otherwise the directory fixed
    // when the program was built is used.
    if (const char* env = std::getenv("VANTORIX_ASSETS"); env != nullptr && *env != '\0') {
        return env;
    }
    return VANTORIX_ASSET_DIR;
}

bool AssetLibrary::has(const std::string& name) const {
    // Says that an entry of that name was read, whatever its type. Making it can still throw, as
    // its content has not been checked at this point.
    return _impl->raw.count(name) > 0;
}

bool AssetLibrary::isClip(const std::string& name) const {
    const std::string& type = _impl->knownType(name);
    // Buttons count too, because createClip() returns both kinds.
    return type == "clip" || type == "button";
}

bool AssetLibrary::isSound(const std::string& name) const {
    return _impl->knownType(name) == "sound";
}

std::vector<std::string> AssetLibrary::names() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted and not in the order of the files.
    for (const auto& [name, raw] : _impl->raw) {
        out.push_back(name);
    }
    return out;
}

ClipPtr AssetLibrary::createClip(const std::string& name) const {
    NodePtr d;
    {
        // The lock covers the lookup and the first compilation only. Building happens outside it,
        // as the definition no longer changes, so several threads can make clips at the same time.
        std::lock_guard lock(_impl->mutex);
        d = _impl->node(name);
    }
    // Must be refused before the cast below, which does not check the type at run time. Sounds do
    // not get this far, since compile() throws for them.
    if (d->kind == NodeDef::Kind::Text) {
        throw AssetError(_impl->whereOf(name) + ": is a text field, not a clip");
    }
    // Relies on build() having made a MovieClip or a Button, and on a Button being a MovieClip.
    return std::static_pointer_cast<MovieClip>(build(d));
}

// Makes any drawn entry, text fields included; a sound throws.
DisplayPtr AssetLibrary::create(const std::string& name) const {
    NodePtr d;
    {
        std::lock_guard lock(_impl->mutex);
        d = _impl->node(name);
    }
    return build(d);
}

std::shared_ptr<const SoundDef> AssetLibrary::sound(const std::string& name) const {
    // Held for the whole call, because nothing is built here: callers share the one stored
    // definition of the sound.
    std::lock_guard lock(_impl->mutex);
    return _impl->soundDef(name);
}

} // namespace vx
