/*
 * Runs an immediate-mode GUI: client callbacks describe their controls afresh on each pass, while
 * the hot control and the layout roots are kept between passes. For each event RunFrame calls a
 * client twice, first with a Layout event that records entries and sizes them, then with the event
 * itself, where the same calls read their rectangles back in order. Clients must therefore make
 * the same layout calls in both passes. The passes share the State behind S(). Rectangles have y
 * running down from the top and are flipped to y up when vertices and scissors are written.
 */
#include "engine/imgui/gui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/debug.h"
#include "engine/core/player_hook.h"
#include "engine/core/screen.h"
#include "engine/imgui/gui_layout.h"
#include "engine/imgui/gui_text.h"
#include "engine/render/texture.h"
#include "engine/render/window_overlay.h"

namespace engine {

// Tints set by client code. RunClientPass puts them back to white, so one client's tint doesn't
// reach the next.
Color GUI::color = Color::white();
Color GUI::contentColor = Color::white();
Color GUI::backgroundColor = Color::white();

namespace {

using gui_layout::ApplyOptions;
using gui_layout::Entry;
using gui_layout::Group;
using gui_layout::LayoutRoot;

// --- state of the passes -----------------------------------------------------------------------

struct ActiveRoot {
    int root = -1;            // index into roots; -1: a dummy (mismatch)
    std::vector<int> groups;  // group stack; -1 entries are dummies
    Rect area;
};

struct WindowState {
    // Drag distance gathered by DragWindow during the window's callback and added to the rectangle
    // Window returns.
    Vector2 move;
};

struct ScrollState {
    Rect view;       // screen space, inner area less the bar
    Vector2 origin;  // pushed origin
};

struct ClientSlot {
    std::uint64_t id;
    GuiHost::Client fn;
};

struct State {
    GUISkin skin = GUISkin::MakeDefault();
    std::vector<ClientSlot> clients;
    std::uint64_t nextClientId = 1;
    std::vector<Event> queued;
    Event current;
    bool inPass = false;

    // Per client: the layout roots its passes made, in order.
    std::map<std::uint64_t, std::vector<LayoutRoot>> roots;
    // Set only while a client pass runs; null makes BeginRoot push a dummy root.
    std::vector<LayoutRoot>* clientRoots = nullptr;
    // Numbers the roots in call order, which is how a later pass finds the root the layout pass
    // made.
    int rootCounter = 0;
    std::vector<ActiveRoot> active;

    int nextId = 0;
    // The control that took the mouse press, kept across frames until the release; 0 means none.
    int hotControl = 0;
    std::uint64_t hotClient = 0;
    std::uint64_t clientId = 0;

    // Absolute screen offsets, not relative ones: the top entry alone turns local into screen
    // coordinates.
    std::vector<Vector2> origins{{0, 0}};
    // An entry is already cut by the one below it, so only the top is consulted.
    std::vector<Rect> clips;
    std::vector<WindowState> windows;
    std::vector<ScrollState> scrolls;

    UIDrawList list;
    bool recording = false;
    std::vector<RecordedControl> recorded;

    Vector3 lastMouse;
};

State& S() {
    static State s;
    return s;
}

bool IsLayout() { return S().current.type == EventType::Layout; }
bool IsRepaint() { return S().current.type == EventType::Repaint; }

int NextId() { return ++S().nextId; }
// Ids restart in each client pass, so control 3 of two clients shares an id and the client has to
// match too.
bool IsHot(int id) { return S().hotControl == id && S().hotClient == S().clientId; }
void SetHot(int id) {
    S().hotControl = id;
    S().hotClient = id ? S().clientId : 0;
}

Vector2 Origin() { return S().origins.back(); }
Rect Clip() { return S().clips.empty() ? Rect(0, 0, 1e9f, 1e9f) : S().clips.back(); }
Rect ToScreen(const Rect& r) { return {r.x + Origin().x, r.y + Origin().y, r.width, r.height}; }

// Rectangles that only touch or miss give a zero size, never a negative one: x spans 0 to 10 and
// 10 to 15 meet at x0 = x1 = 10 and yield width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// The clip counts as well, so the scrolled-away part of a control takes no press.
bool MouseIn(const Rect& screen) {
    const Vector2 m = S().current.mousePosition;
    return screen.Contains(m) && Clip().Contains(m);
}

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// --- drawing -----------------------------------------------------------------------------------

ScissorRect ToScissor(const Rect& clip) {
    // Rounds outward to whole pixels and flips y: at screen height 600 a clip from 10.5 to 50.2
    // covers rows 10 to 51 and gives y 549, height 41. The cap at 1e7 keeps the cast within the
    // range of int.
    const int h = Screen::height();
    const int x0 = static_cast<int>(std::floor(std::max(0.0f, clip.xMin())));
    const int x1 = static_cast<int>(std::ceil(std::min(clip.xMax(), 1e7f)));
    const int y0 = static_cast<int>(std::floor(std::max(0.0f, clip.yMin())));
    const int y1 = static_cast<int>(std::ceil(std::min(clip.yMax(), 1e7f)));
    return {x0, h - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Extends the last command when texture and scissor match, else starts one at the current end of
// the index list. Only the last is compared, since joining an earlier one would change the drawing
// order. Callers must append their indices straight away and raise indexCount; the reference lasts
// until the next command is added.
DrawCommand& CommandFor(const Texture* texture, const Rect& clip) {
    auto& cmds = S().list.commands;
    const ScissorRect sc = ToScissor(clip);
    if (!cmds.empty() && cmds.back().texture.get() == texture && cmds.back().scissor == sc) return cmds.back();
    DrawCommand cmd;
    // The command shares ownership, so the texture lives as long as the list refers to it; the
    // texture must itself be owned by a shared_ptr.
    if (texture) cmd.texture = std::static_pointer_cast<const Texture>(texture->shared_from_this());
    cmd.scissorEnabled = true;
    cmd.scissor = sc;
    cmd.firstIndex = static_cast<std::uint32_t>(S().list.indices.size());
    cmds.push_back(std::move(cmd));
    return cmds.back();
}

void FillRect(const Rect& screen, const Color& c) {
    if (c.a <= 0 || screen.width <= 0 || screen.height <= 0) return;
    const Rect clip = Clip();
    if (!clip.Overlaps(screen)) return;
    DrawCommand& cmd = CommandFor(nullptr, clip);
    auto& l = S().list;
    const float h = static_cast<float>(Screen::height());
    const auto base = static_cast<std::uint32_t>(l.vertices.size());
    const Color32 c32 = Color32::FromColor(c);
    // Top and bottom swap in the flip: at screen height 600, y 10 with height 20 becomes 570 to
    // 590.
    const float x0 = screen.xMin(), x1 = screen.xMax(), y0 = h - screen.yMax(), y1 = h - screen.yMin();
    l.vertices.push_back({{x0, y0, 0}, c32, {0, 0}, {}});
    l.vertices.push_back({{x0, y1, 0}, c32, {0, 1}, {}});
    l.vertices.push_back({{x1, y1, 0}, c32, {1, 1}, {}});
    l.vertices.push_back({{x1, y0, 0}, c32, {1, 0}, {}});
    l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    cmd.indexCount += 6;
}

void DrawText(const Rect& screen, std::string_view text, const GUIStyle& style, const Color& color) {
    if (text.empty() || color.a <= 0) return;
    const Rect inner{screen.x + static_cast<float>(style.padding.left + style.checkWidth),
                     screen.y + static_cast<float>(style.padding.top),
                     std::max(0.0f, screen.width - static_cast<float>(style.padding.horizontal() + style.checkWidth)),
                     std::max(0.0f, screen.height - static_cast<float>(style.padding.vertical()))};
    Rect clip = Clip();
    // Clipped text is held to its own inner area; other text may run out of it up to the
    // surrounding clip.
    if (style.clipping == TextClipping::Clip) clip = Intersect(clip, inner);
    if (clip.width <= 0 || clip.height <= 0) return;
    if (!clip.Overlaps(inner) && style.clipping == TextClipping::Clip) return;
    const auto* verts =
        gui_text::Layout(text, style.effectiveFontSize(), style.wordWrap, style.alignment, {inner.width, inner.height});
    if (!verts || verts->empty()) return;
    DrawCommand& cmd = CommandFor(gui_text::AtlasTexture(), clip);
    auto& l = S().list;
    const float h = static_cast<float>(Screen::height());
    // The offsets are whole pixels, so the glyph quads aren't shifted by a fraction. Layout's
    // vertices count from the inner top-left corner with y up.
    const float ox = std::round(inner.x), oy = std::round(h - inner.y);
    const float clipTop = h - clip.yMin(), clipBottom = h - clip.yMax();
    for (std::size_t q = 0; q + 3 < verts->size(); q += 4) {
        // Quads wholly outside the clip are left out, so long texts cost only what shows.
        const float qTop = oy + (*verts)[q].position.y, qBottom = oy + (*verts)[q + 2].position.y;
        if (qBottom > clipTop || qTop < clipBottom) continue;
        const auto base = static_cast<std::uint32_t>(l.vertices.size());
        for (std::size_t k = 0; k < 4; ++k) {
            const ui::UIVertex& v = (*verts)[q + k];
            Color vc{v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f};
            l.vertices.push_back({{ox + v.position.x, oy + v.position.y, 0},
                                  Color32::FromColor(Mul(vc, color)),
                                  {v.uv0.x, v.uv0.y},
                                  {v.uv1.x, v.uv1.y}});
        }
        l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        cmd.indexCount += 6;
    }
}

// Keeps the full rectangle and the part left by the clip; QueueClick aims at the latter.
void Record(const char* kind, std::string_view text, const Rect& screen, bool on) {
    if (!S().recording) return;
    S().recorded.push_back(
        {kind, std::string(text), screen, Intersect(screen, Clip()), on, Mul(GUI::color, GUI::contentColor)});
}

Color Background(const GUIStyle& style, bool on) {
    const Color& bg = on ? style.onNormal.background : style.normal.background;
    return Mul(Mul(bg, GUI::color), GUI::backgroundColor);
}

Color TextColor(const GUIStyle& style, bool on) {
    const Color& tc = on ? style.onNormal.textColor : style.normal.textColor;
    return Mul(Mul(tc, GUI::color), GUI::contentColor);
}

void DrawStyle(const Rect& screen, std::string_view text, const GUIStyle& style, bool on) {
    FillRect(screen, Background(style, on));
    DrawText(screen, text, style, TextColor(style, on));
}

// A press released over the control that took it.
bool Clickable(int id, const Rect& screen) {
    // The press makes the control hot, which ties later drags and the release to it even outside
    // its rectangle. Letting go elsewhere still takes the event and frees the control, but reports
    // no click.
    Event& e = S().current;
    switch (e.type) {
        case EventType::MouseDown:
            if (e.button == 0 && MouseIn(screen)) {
                SetHot(id);
                e.Use();
            }
            break;
        case EventType::MouseDrag:
            if (IsHot(id)) e.Use();
            break;
        case EventType::MouseUp:
            if (IsHot(id)) {
                SetHot(0);
                e.Use();
                return MouseIn(screen);
            }
            break;
        default: break;
    }
    return false;
}

// --- layout walking ----------------------------------------------------------------------------

ActiveRoot& Active() { return S().active.back(); }

// Needs an open root, as Active() reads the top of the stack. Gives null for a dummy root, which
// callers treat as a layout that doesn't match.
LayoutRoot* CurrentRoot() {
    ActiveRoot& a = Active();
    if (a.root < 0 || !S().clientRoots || a.root >= static_cast<int>(S().clientRoots->size())) return nullptr;
    return &(*S().clientRoots)[static_cast<std::size_t>(a.root)];
}

// In the layout pass the root is emptied and gets its group 0; in other passes its cursors go back
// to the first entry. A root number beyond those recorded becomes a dummy, whose controls get
// empty rectangles.
void BeginRoot(const Rect& area) {
    State& s = S();
    ActiveRoot a;
    a.area = area;
    if (s.clientRoots) {
        a.root = s.rootCounter++;
        if (IsLayout()) {
            if (a.root >= static_cast<int>(s.clientRoots->size()))
                s.clientRoots->resize(static_cast<std::size_t>(a.root) + 1);
            LayoutRoot& r = (*s.clientRoots)[static_cast<std::size_t>(a.root)];
            r.groups.clear();
            r.groups.emplace_back();
        } else if (a.root >= static_cast<int>(s.clientRoots->size())) {
            a.root = -1;
        } else {
            for (Group& g : (*s.clientRoots)[static_cast<std::size_t>(a.root)].groups) g.cursor = 0;
        }
    }
    a.groups.push_back(a.root >= 0 ? 0 : -1);
    s.active.push_back(std::move(a));
}

void EndRoot() {
    State& s = S();
    if (s.active.empty()) return;
    if (IsLayout()) {
        // Sizes are worked out only now, once the root's entries are known, and before the pop,
        // since CurrentRoot reads the top of the stack.
        if (LayoutRoot* r = CurrentRoot(); r && !r->groups.empty()) gui_layout::Run(*r, s.active.back().area);
    }
    s.active.pop_back();
}

Entry MakeEntry(GUILayoutOptions options) {
    Entry e;
    for (const auto& o : options) {
        switch (o.kind) {
            case GUILayoutOption::Kind::Width: e.fixW = o.value; break;
            case GUILayoutOption::Kind::Height: e.fixH = o.value; break;
            case GUILayoutOption::Kind::MinWidth: e.optMinW = o.value; break;
            case GUILayoutOption::Kind::MinHeight: e.optMinH = o.value; break;
            case GUILayoutOption::Kind::MaxWidth: e.optMaxW = o.value; break;
            case GUILayoutOption::Kind::MaxHeight: e.optMaxH = o.value; break;
            case GUILayoutOption::Kind::ExpandWidth: e.expandW = o.value != 0 ? 1 : 0; break;
            case GUILayoutOption::Kind::ExpandHeight: e.expandH = o.value != 0 ? 1 : 0; break;
        }
    }
    return e;
}

// The pointer aims into the root's group vector and goes stale when a group is added.
Group* CurrentGroup() {
    LayoutRoot* r = CurrentRoot();
    if (!r || Active().groups.empty() || Active().groups.back() < 0) return nullptr;
    return &r->groups[static_cast<std::size_t>(Active().groups.back())];
}

// Layout pass: records the entry. Other passes: the entry's rectangle (zero when the passes
// disagree, so a control that appeared mid-frame takes no input and draws nowhere).
Rect LayoutControl(Entry e) {
    if (S().active.empty()) return {};
    Group* g = CurrentGroup();
    if (IsLayout()) {
        if (g) {
            ApplyOptions(e);
            g->entries.push_back(std::move(e));
        }
        return {};
    }
    if (!g || g->cursor >= g->entries.size()) return {};
    Entry& got = g->entries[g->cursor++];
    // A group stands where a control was expected, so the passes disagree; the cursor has still
    // moved on.
    if (got.child >= 0) return {};
    return got.rect;
}

Rect LayoutText(std::string_view text, const GUIStyle& style, GUILayoutOptions options) {
    // Past the layout pass only the entry's position counts, so the text isn't measured again.
    if (!IsLayout()) return LayoutControl({});
    Entry e = MakeEntry(options);
    const Vector2 size = style.CalcSize(text);
    e.natW = size.x;
    // Wrapping text may be squeezed to 32 pixels: a 200 wide text gets minimum 32, a 20 wide one
    // keeps 20.
    e.minW = style.wordWrap ? std::min(size.x, 32.0f) : size.x;
    e.natH = e.minH = size.y;
    e.stretchW = style.stretchWidth;
    e.stretchH = style.stretchHeight;
    e.margin = style.margin;
    // A width or height option beats the style: option 80 with a fixed 120 stays 80.
    if (style.fixedWidth > 0) e.fixW = e.fixW > 0 ? e.fixW : style.fixedWidth;
    if (style.fixedHeight > 0) e.fixH = e.fixH > 0 ? e.fixH : style.fixedHeight;
    if (style.wordWrap) {
        // The entry outlives this call and holds the style by address, so the style must stay
        // alive while the root is laid out. The text is copied because the view may refer to a
        // temporary.
        e.wrapStyle = &style;
        e.wrapText.assign(text);
    }
    return LayoutControl(std::move(e));
}

// Opens a group; returns its rectangle (zero in the layout pass).
Rect BeginLayoutGroup(bool horizontal, const GUIStyle& style, GUILayoutOptions options, bool scroll) {
    if (S().active.empty()) return {};
    ActiveRoot& a = Active();
    LayoutRoot* r = CurrentRoot();
    Group* g = CurrentGroup();
    if (IsLayout()) {
        if (!r || !g) {
            // The dummy keeps the stack level, so the matching end call pops this group and not
            // its parent.
            a.groups.push_back(-1);
            return {};
        }
        Entry e = MakeEntry(options);
        e.margin = style.margin;
        e.scroll = scroll;
        // Scroll padding belongs to the view around the content, so it goes to the entry and the
        // content group gets none.
        if (scroll) e.scrollPadding = style.padding;
        e.child = static_cast<int>(r->groups.size());
        // This has to precede the push onto r->groups, which may move the groups in memory and
        // leave g dangling. The child index is the size before that push, the slot the new group
        // will take.
        g->entries.push_back(std::move(e));
        Group child;
        child.horizontal = horizontal;
        child.padding = scroll ? RectOffset{} : style.padding;
        r->groups.push_back(std::move(child));
        a.groups.push_back(static_cast<int>(r->groups.size()) - 1);
        return {};
    }
    if (!g || g->cursor >= g->entries.size() || g->entries[g->cursor].child < 0) {
        // The unusable entry is stepped over so the siblings after it stay in step.
        if (g && g->cursor < g->entries.size()) ++g->cursor;
        a.groups.push_back(-1);
        return {};
    }
    Entry& e = g->entries[g->cursor++];
    a.groups.push_back(e.child);
    return e.rect;
}

void EndLayoutGroup() {
    if (S().active.empty()) return;
    ActiveRoot& a = Active();
    // The root's own group stays: with {0, 2} one end call leaves {0} and a further one changes
    // nothing.
    if (a.groups.size() > 1) a.groups.pop_back();
}

// The content size of the scroll view whose content group is current.
Vector2 CurrentGroupSize() {
    Group* g = CurrentGroup();
    return g ? Vector2{g->rect.width, g->rect.height} : Vector2{};
}

// --- scroll views ------------------------------------------------------------------------------

Vector2 ScrollBegin(const Rect& local, Vector2 scroll, const Rect& content, const GUIStyle& style) {
    // Draws the background, handles bar and wheel, then pushes origin and clip for the content.
    // The scroll position isn't stored here: the clamped value is returned and the caller must
    // pass it in next time.
    State& s = S();
    const Rect screen = ToScreen(local);
    if (IsRepaint()) FillRect(screen, Background(style, false));
    const Rect inner{screen.x + static_cast<float>(style.padding.left),
                     screen.y + static_cast<float>(style.padding.top),
                     std::max(0.0f, screen.width - static_cast<float>(style.padding.horizontal())),
                     std::max(0.0f, screen.height - static_cast<float>(style.padding.vertical()))};
    const float bar = gui_layout::ScrollBarWidth();
    const bool needV = content.height > inner.height;
    Rect view = inner;
    if (needV) view.width = std::max(0.0f, view.width - bar);
    const float maxY = std::max(0.0f, content.height - view.height);
    const float maxX = std::max(0.0f, content.width - view.width);
    auto clampScroll = [&] {
        // std::clamp hands a NaN straight through, so it is replaced first and can't reach the
        // origins.
        scroll.y = std::isnan(scroll.y) ? 0 : std::clamp(scroll.y, 0.0f, maxY);
        scroll.x = std::isnan(scroll.x) ? 0 : std::clamp(scroll.x, 0.0f, maxX);
    };
    clampScroll();

    // Taken with or without a bar, so the ids of later controls don't shift when the bar comes or
    // goes.
    const int id = NextId();
    Event& e = s.current;
    const Rect track{inner.xMax() - bar, inner.y, bar, inner.height};
    // The thumb shows the visible share: a 100 high view of 300 high content gets 33.3 on a 100
    // high track. A thumb never gets shorter than 20 pixels, which leaves something to grab.
    const float thumbH = needV ? std::max(20.0f, track.height * view.height / std::max(1.0f, content.height)) : 0;
    if (needV) {
        auto thumbToScroll = [&](float mouseY) {
            // Centres the thumb on the mouse: 50 pixels down that track gives (50 - 16.7) / 66.7 *
            // 200 = 100, half of maxY. The floor of 1 prevents a division by zero when the thumb
            // fills the track.
            const float range = std::max(1.0f, track.height - thumbH);
            scroll.y = (mouseY - track.y - thumbH / 2) / range * maxY;
        };
        switch (e.type) {
            case EventType::MouseDown:
                if (e.button == 0 && MouseIn(track)) {
                    SetHot(id);
                    thumbToScroll(e.mousePosition.y);
                    e.Use();
                }
                break;
            case EventType::MouseDrag:
                if (IsHot(id)) {
                    thumbToScroll(e.mousePosition.y);
                    e.Use();
                }
                break;
            case EventType::MouseUp:
                if (IsHot(id)) {
                    SetHot(0);
                    e.Use();
                }
                break;
            default: break;
        }
    }
    if (e.type == EventType::ScrollWheel && MouseIn(inner)) {
        // One wheel step down arrives from RunFrame as 3 and so scrolls 60 pixels.
        scroll.y += e.delta.y * 20.0f;
        e.Use();
    }
    // Dragging past the track's ends or wheeling on gives values out of range, so they are clamped
    // once more before use.
    clampScroll();
    if (IsRepaint() && needV) {
        FillRect(track, Background(s.skin.verticalScrollbar, false));
        const float range = track.height - thumbH;
        // Reverses thumbToScroll: scroll 100 of 200 puts a 33.3 high thumb 33.3 below the top of
        // the track.
        const float ty = track.y + (maxY > 0 ? range * scroll.y / maxY : 0);
        Rect thumb{track.x, ty, track.width, thumbH};
        if (s.skin.verticalScrollbarThumb.fixedWidth > 0)
            thumb.width = std::min(track.width, s.skin.verticalScrollbarThumb.fixedWidth);
        FillRect(thumb, Background(s.skin.verticalScrollbarThumb, false));
    }
    // Places the content's corner at the view's corner, moved back by the scroll: view y 50,
    // scroll 30 and content y 0 push origin 20, so a control at y 30 shows at 50.
    s.origins.push_back({view.x - scroll.x - content.x, view.y - scroll.y - content.y});
    s.clips.push_back(Intersect(Clip(), view));
    s.scrolls.push_back({view, s.origins.back()});
    return scroll;
}

void ScrollEnd() {
    State& s = S();
    // The three stacks are pushed together and popped together; an end call without a begin is
    // ignored.
    if (s.scrolls.empty()) return;
    s.scrolls.pop_back();
    s.origins.pop_back();
    s.clips.pop_back();
}

// Resets the per-pass state, so a client that leaves groups or scroll views open can't disturb the
// next. Ids and root numbers restart as well, which lets the layout pass and the event pass agree
// on them.
void RunClientPass(ClientSlot& client, const Event& e) {
    State& s = S();
    s.current = e;
    s.clientId = client.id;
    s.clientRoots = &s.roots[client.id];
    s.rootCounter = 0;
    s.nextId = 0;
    s.active.clear();
    s.origins.assign(1, {0, 0});
    s.clips.assign(1, Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
    s.scrolls.clear();
    s.windows.clear();
    GUI::color = GUI::contentColor = GUI::backgroundColor = Color::white();
    BeginRoot({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    // A std::exception ends only this pass: it is logged, and the loop below closes the roots left
    // open, which in a layout pass also lays them out.
    try {
        client.fn();
    } catch (const std::exception& ex) {
        Debug::LogException(ex);
    }
    while (s.active.size() > 1) EndRoot();
    EndRoot();
    s.clientRoots = nullptr;
}

}  // namespace

// --- public ------------------------------------------------------------------------------------

Event& Event::current() {
    State& s = S();
    // Outside a pass no event is being handled, so readers see Repaint.
    if (!s.inPass) s.current.type = EventType::Repaint;
    return s.current;
}

GUISkin& GUI::skin() { return S().skin; }

void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    if (!IsRepaint()) return;
    const Rect screen = ToScreen(r);
    DrawStyle(screen, text, style, false);
    Record("Label", text, screen, false);
}

void GUI::Box(const Rect& r, std::string_view text, const GUIStyle& style) {
    if (!IsRepaint()) return;
    const Rect screen = ToScreen(r);
    DrawStyle(screen, text, style, false);
    Record("Box", text, screen, false);
}

bool GUI::Button(const Rect& r, std::string_view text, const GUIStyle& style) {
    // The id is taken before anything returns, so the count agrees between the press, the release
    // and the repaint.
    const int id = NextId();
    const Rect screen = ToScreen(r);
    if (IsRepaint()) {
        DrawStyle(screen, text, style, false);
        Record("Button", text, screen, false);
        return false;
    }
    return Clickable(id, screen);
}

bool GUI::Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style) {
    const int id = NextId();
    const Rect screen = ToScreen(r);
    if (IsRepaint()) {
        DrawStyle(screen, text, style, value);
        if (style.checkWidth > 0) {
            // With checkWidth 20 and height 20 the box is 16 wide, its inside 12 and the tick 8,
            // all around the same centre.
            const float box = std::min(static_cast<float>(style.checkWidth) - 4, screen.height - 4);
            const Rect mark{screen.x + static_cast<float>(style.padding.left) / 2, screen.y + (screen.height - box) / 2,
                            box, box};
            FillRect(mark, Mul(Mul({0.55f, 0.55f, 0.55f, 1}, GUI::color), GUI::backgroundColor));
            const Rect inner{mark.x + 2, mark.y + 2, mark.width - 4, mark.height - 4};
            FillRect(inner, Mul({0.1f, 0.1f, 0.1f, 1}, GUI::color));
            if (value) {
                const Rect tick{mark.x + 4, mark.y + 4, mark.width - 8, mark.height - 8};
                FillRect(tick, Mul(Mul({0.95f, 0.95f, 0.95f, 1}, GUI::color), GUI::contentColor));
            }
        }
        Record("Toggle", text, screen, value);
        return value;
    }
    // The new value only goes back to the caller, who must keep it for the next pass.
    return Clickable(id, screen) ? !value : value;
}

std::string GUI::TextArea(const Rect& r, std::string_view text, const GUIStyle& style) {
    NextId();
    if (IsRepaint()) {
        const Rect screen = ToScreen(r);
        DrawStyle(screen, text, style, false);
        Record("TextArea", text, screen, false);
    }
    return std::string(text);
}

Rect GUI::Window(int id, const Rect& r, const std::function<void(int)>& func, std::string_view title,
                 const GUIStyle& style) {
    // The callback runs on each call, layout pass included, with its own origin, clip and layout
    // root. The returned rectangle includes any drag and must be passed in next time, or the
    // window springs back.
    State& s = S();
    NextId();
    const Rect screen = ToScreen(r);
    if (IsRepaint()) {
        FillRect(screen, Background(style, false));
        GUIStyle titleStyle = style;
        titleStyle.padding = {4, 4, 3, 3};
        titleStyle.clipping = TextClipping::Clip;
        // The title strip is as high as the top padding but at least 18: padding 24 gives 24,
        // padding 10 gives 18.
        DrawText({screen.x, screen.y, screen.width, static_cast<float>(std::max(style.padding.top, 18))}, title,
                 titleStyle, TextColor(style, false));
        Record("Window", title, screen, false);
    }
    s.windows.push_back({});
    s.origins.push_back({screen.x, screen.y});
    s.clips.push_back(Intersect(Clip(), screen));
    BeginRoot({static_cast<float>(style.padding.left), static_cast<float>(style.padding.top),
               std::max(0.0f, r.width - static_cast<float>(style.padding.horizontal())),
               std::max(0.0f, r.height - static_cast<float>(style.padding.vertical()))});
    if (func) func(id);
    EndRoot();
    s.clips.pop_back();
    s.origins.pop_back();
    // Read before the pop, since the move is stored in the window's own stack entry.
    const Vector2 move = s.windows.back().move;
    s.windows.pop_back();
    return {r.x + move.x, r.y + move.y, r.width, r.height};
}

void GUI::DragWindow(const Rect& r) {
    State& s = S();
    // Taken even outside a window, so later ids don't shift.
    const int id = NextId();
    if (s.windows.empty()) return;
    const Rect screen = Intersect(ToScreen(r), Clip());
    Event& e = s.current;
    switch (e.type) {
        case EventType::MouseDown:
            if (e.button == 0 && MouseIn(screen)) {
                SetHot(id);
                e.Use();
            }
            break;
        case EventType::MouseDrag:
            if (IsHot(id)) {
                // The movement reaches the caller through Window's result: a window at x 100
                // dragged by 5 comes back at 105.
                s.windows.back().move.x += e.delta.x;
                s.windows.back().move.y += e.delta.y;
                e.Use();
            }
            break;
        case EventType::MouseUp:
            if (IsHot(id)) {
                SetHot(0);
                e.Use();
            }
            break;
        default: break;
    }
}

Vector2 GUI::BeginScrollView(const Rect& r, Vector2 scroll, const Rect& content) {
    return ScrollBegin(r, scroll, content, GUIStyle::none());
}

void GUI::EndScrollView() { ScrollEnd(); }

void GUILayout::Label(std::string_view text, const GUIStyle& style, GUILayoutOptions options) {
    // LayoutText must run in each pass, even where nothing is drawn, as it moves the cursor past
    // this entry.
    GUI::Label(LayoutText(text, style, options), text, style);
}

void GUILayout::Box(std::string_view text, const GUIStyle& style, GUILayoutOptions options) {
    GUI::Box(LayoutText(text, style, options), text, style);
}

bool GUILayout::Button(std::string_view text, const GUIStyle& style, GUILayoutOptions options) {
    const Rect r = LayoutText(text, style, options);
    // The rectangle isn't known yet, so only the id is used up, as GUI::Button would do.
    if (IsLayout()) {
        NextId();
        return false;
    }
    return GUI::Button(r, text, style);
}

bool GUILayout::Toggle(bool value, std::string_view text, const GUIStyle& style, GUILayoutOptions options) {
    const Rect r = LayoutText(text, style, options);
    if (IsLayout()) {
        NextId();
        return value;
    }
    return GUI::Toggle(r, value, text, style);
}

std::string GUILayout::TextArea(std::string_view text, const GUIStyle& style, GUILayoutOptions options) {
    const Rect r = LayoutText(text, style, options);
    if (IsLayout()) {
        NextId();
        return std::string(text);
    }
    return GUI::TextArea(r, text, style);
}

void GUILayout::BeginHorizontal(GUILayoutOptions options) { BeginHorizontal(GUIStyle::none(), options); }

void GUILayout::BeginHorizontal(const GUIStyle& style, GUILayoutOptions options) {
    const Rect r = BeginLayoutGroup(true, style, options, false);
    if (IsRepaint()) FillRect(ToScreen(r), Background(style, false));
}

void GUILayout::EndHorizontal() { EndLayoutGroup(); }

void GUILayout::BeginVertical(GUILayoutOptions options) { BeginVertical(GUIStyle::none(), options); }

void GUILayout::BeginVertical(const GUIStyle& style, GUILayoutOptions options) {
    const Rect r = BeginLayoutGroup(false, style, options, false);
    if (IsRepaint()) FillRect(ToScreen(r), Background(style, false));
}

void GUILayout::BeginVertical(std::string_view title, const GUIStyle& style, GUILayoutOptions options) {
    // The title takes the top padding of the group, as a titled box does.
    GUIStyle titled = style;
    const int titleHeight = static_cast<int>(style.CalcSize(title).y);
    titled.padding.top += titleHeight;
    const Rect r = BeginLayoutGroup(false, titled, options, false);
    if (IsRepaint()) {
        const Rect screen = ToScreen(r);
        FillRect(screen, Background(style, false));
        DrawText({screen.x, screen.y, screen.width, static_cast<float>(titleHeight + style.padding.top)}, title, style,
                 TextColor(style, false));
        Record("Box", title, screen, false);
    }
}

void GUILayout::EndVertical() { EndLayoutGroup(); }

Vector2 GUILayout::BeginScrollView(Vector2 scroll, const GUIStyle& style, GUILayoutOptions options) {
    const Rect view = BeginLayoutGroup(false, style, options, true);
    if (IsLayout()) {
        // Events still need their id in step with the other passes.
        NextId();
        // Copies of the current origin and clip go on the stacks, so EndScrollView pops evenly in
        // the layout pass too.
        S().origins.push_back(Origin());
        S().clips.push_back(Clip());
        S().scrolls.push_back({});
        return scroll;
    }
    // The content group has just become the current one, and its size was worked out in the layout
    // pass.
    const Vector2 size = CurrentGroupSize();
    return ScrollBegin(view, scroll, {0, 0, size.x, size.y}, style);
}

void GUILayout::EndScrollView() {
    EndLayoutGroup();
    ScrollEnd();
}

void GUILayout::FlexibleSpace() {
    Entry e;
    e.stretchW = e.stretchH = true;
    // A flexible space only grows along its group's direction.
    if (IsLayout()) {
        if (Group* g = CurrentGroup()) {
            if (g->horizontal)
                e.stretchH = false;
            else
                e.stretchW = false;
        }
    }
    LayoutControl(std::move(e));
}

void GUILayout::Space(float pixels) {
    Entry e;
    if (IsLayout()) {
        if (Group* g = CurrentGroup()) {
            // Space(8) is 8 wide in a horizontal group and 8 high in a vertical one.
            if (g->horizontal)
                e.fixW = pixels;
            else
                e.fixH = pixels;
        }
    }
    LayoutControl(std::move(e));
}

Rect GUILayout::GetRect(float width, float height, GUILayoutOptions options) {
    Entry e = MakeEntry(options);
    // The given size is the minimum and the width may grow. The layout pass gets an empty
    // rectangle, so callers can use the result only in the other passes.
    e.natW = e.minW = width;
    e.natH = e.minH = height;
    e.stretchW = true;
    return LayoutControl(std::move(e));
}

// --- host --------------------------------------------------------------------------------------

std::uint64_t GuiHost::AddClient(Client client) {
    State& s = S();
    // Ids only rise and aren't reused, so a stale id can't match a newer client.
    const std::uint64_t id = s.nextClientId++;
    s.clients.push_back({id, std::move(client)});
    return id;
}

void GuiHost::RemoveClient(std::uint64_t id) {
    State& s = S();
    std::erase_if(s.clients, [id](const ClientSlot& c) { return c.id == id; });
    s.roots.erase(id);
    if (s.hotClient == id) SetHot(0);
}

std::size_t GuiHost::clientCount() { return S().clients.size(); }

void GuiHost::QueueEvent(const Event& e) { S().queued.push_back(e); }

void GuiHost::RunFrame(bool readInput) {
    State& s = S();
    std::vector<Event> events;
    // Swapped out first, so events queued by a client during the passes wait for the next frame.
    events.swap(s.queued);
    if (readInput) {
        const float h = static_cast<float>(Screen::height());
        const Vector3 m = Input::mousePosition();
        const Vector2 gui{m.x, h - m.y};
        // Input has y up and the GUI y down: a mouse going from 100 to 90 gives a delta of +10.
        const Vector2 delta{m.x - s.lastMouse.x, -(m.y - s.lastMouse.y)};
        auto make = [&](EventType type) {
            Event e;
            e.type = type;
            e.mousePosition = gui;
            return e;
        };
        if (Input::GetMouseButtonDown(0)) events.push_back(make(EventType::MouseDown));
        // No drag is made in the frame of the press or while the mouse rests. The order is press,
        // drag, release, so a control sees the last movement before it lets go.
        if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0) && (delta.x != 0 || delta.y != 0)) {
            Event e = make(EventType::MouseDrag);
            e.delta = delta;
            events.push_back(e);
        }
        if (Input::GetMouseButtonUp(0)) events.push_back(make(EventType::MouseUp));
        if (const Vector2 wheel = Input::mouseScrollDelta(); wheel.y != 0) {
            Event e = make(EventType::ScrollWheel);
            e.delta = {0, -wheel.y * 3};
            events.push_back(e);
        }
        s.lastMouse = m;
    }
    Event repaint;
    repaint.type = EventType::Repaint;
    // One repaint comes last, after input has had its effect. It borrows the mouse position of the
    // latest event, or zero when there was none.
    repaint.mousePosition = events.empty() ? Vector2{} : events.back().mousePosition;
    events.push_back(repaint);

    s.list.Clear();
    s.recorded.clear();
    s.inPass = true;
    for (const Event& e : events) {
        // Clients may add or remove clients while drawing; each pass runs over a copy.
        std::vector<ClientSlot> clients = s.clients;
        Event current = e;
        for (ClientSlot& c : clients) {
            // A fresh layout precedes each event, because the event before may have changed what
            // the client shows. A press plus the repaint with two clients makes 2 * 2 * 2 = 8
            // passes.
            Event layout = current;
            layout.type = EventType::Layout;
            RunClientPass(c, layout);
            RunClientPass(c, current);
            // A later client sees the event as the earlier one left it (taken or not).
            current.type = s.current.type;
        }
        // Tests the original event, as current may have been taken. A release that no control
        // answered, perhaps because the hot one is gone, must not leave it hot.
        if (e.type == EventType::MouseUp && s.hotControl != 0) SetHot(0);
    }
    s.inPass = false;
    s.current.type = EventType::Repaint;
    gui_text::EndFrame();
}

const UIDrawList& GuiHost::drawList() { return S().list; }

void GuiHost::SetRecording(bool on) { S().recording = on; }

const std::vector<RecordedControl>& GuiHost::recorded() { return S().recorded; }

const RecordedControl* GuiHost::Find(std::string_view kind, std::string_view text) {
    // Searches in drawing order and returns the first match. The pointer refers into the recorded
    // list and is valid until the next RunFrame clears it; recording must have been on during the
    // frame searched.
    for (const auto& c : S().recorded)
        if (c.kind == kind && c.text == text) return &c;
    return nullptr;
}

const RecordedControl* GuiHost::FindPrefix(std::string_view kind, std::string_view prefix) {
    for (const auto& c : S().recorded)
        if (c.kind == kind && std::string_view(c.text).starts_with(prefix)) return &c;
    return nullptr;
}

bool GuiHost::QueueClick(const RecordedControl& control) {
    // A control clipped away entirely can't be clicked. Otherwise press and release land on the
    // centre of the visible part, so {10, 20, 40, 10} is hit at (30, 25) when the next RunFrame
    // handles them.
    if (control.visible.width <= 0 || control.visible.height <= 0) return false;
    Event e;
    e.mousePosition = control.visible.center();
    e.type = EventType::MouseDown;
    QueueEvent(e);
    e.type = EventType::MouseUp;
    QueueEvent(e);
    return true;
}

void GuiHost::EnsureFrameHook() {
    // After the frame is drawn: the console goes onto the window, never into the frame.
    static PlayerHook hook(FramePhase::Render, 100, [] { RunFrame(true); });
    // The overlay reads the same list RunFrame fills; it is set only when Ensure() returns true.
    if (hook.Ensure()) SetWindowOverlay([]() -> const UIDrawList* { return &S().list; });
}

void GuiHost::ResetForTests() {
    State& s = S();
    // nextClientId keeps counting, so ids from before the reset are not given out again.
    s.clients.clear();
    s.roots.clear();
    s.queued.clear();
    s.skin = GUISkin::MakeDefault();
    s.list.Clear();
    s.recorded.clear();
    s.recording = false;
    s.hotControl = 0;
    s.hotClient = 0;
    GUI::color = GUI::contentColor = GUI::backgroundColor = Color::white();
    gui_text::Clear();
}

}  // namespace engine
