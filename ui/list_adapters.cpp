/*
 * Connects a virtualised list to script code. The list talks to an adapter through the delegate
 * methods for count, size and cell, and the adapter answers from its stored count, its templates
 * and the callbacks a script has set. InitScroller makes the adapter the list's delegate;
 * RefreshScroller only reloads, so it relies on that earlier call. Both adapters build cells
 * through the shared Fill step and differ in how they pick the size and the template. The lower
 * half registers the types by name and binds the same operations for scripts.
 */
#include "ui/list_adapters.h"

#include <mutex>
#include <stdexcept>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "packages/lists/loop_scroll_rect.h"
#include "packages/pool/object_pool.h"
#include "ui/init_on_start.h"
#include "ui/resource_item.h"

namespace hall {

namespace ui = engine::ui;

// Measures the cell's own rectangle as it is now; a cell whose transform is not a rectangle counts
// as 0 wide. GetCellHigh follows the same rule.
float CellView::GetCellWidth() const {
    auto* r = ui::AsRect(transform());
    return r ? r->rect().width : 0;
}
float CellView::GetCellHigh() const {
    auto* r = ui::AsRect(transform());
    return r ? r->rect().height : 0;
}

// The list operations below reach the list through here, so a missing or destroyed list ends in an
// exception with a readable message instead of a null dereference.
lists::Scroller& ScrollerAdapter::List() const {
    lists::Scroller* s = myScroller.get();
    if (!s) throw std::runtime_error("the adapter's list (myScroller) is not set or has been destroyed");
    return *s;
}

// The count is stored before the reload, so GetNumberOfCells already gives the new number if the
// list asks during ReloadData. The factor 0 is the scroll position handed to the list.
void ScrollerAdapter::InitScroller(int count) {
    cellCount_ = count;
    List().set_Delegate(this);
    List().ReloadData(0);
}

// Takes a new count without touching the delegate; the caller picks the scroll position instead of
// getting 0.
void ScrollerAdapter::RefreshScroller(int count, float scrollPositionFactor) {
    cellCount_ = count;
    List().ReloadData(scrollPositionFactor);
}

void ScrollerAdapter::ClearAll() { List().ClearAll(); }
void ScrollerAdapter::ClearActive() { List().ClearActive(); }
void ScrollerAdapter::ClearRecycled() { List().ClearRecycled(); }
void ScrollerAdapter::ToggleLoop() { List().ToggleLoop(); }

// The tween type is fixed to immediate, so scripts get a jump and not an animated scroll.
void ScrollerAdapter::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool /*useSpacing*/) {
    List().JumpToDataIndex(dataIndex, scrollerOffset, cellOffset, true, lists::Scroller::TweenType::immediate, 0,
                           nullptr);
}

// The list has one recycle slot, so a later call replaces the earlier hook. The hook holds a
// handle to the adapter rather than the action, and looks the action up each time a cell is
// recycled.
void ScrollerAdapter::AddRycycleAction(RecycleHandle recycleAction) {
    List().cellViewWillRecycle = [self = engine::Ref<ScrollerAdapter>(this)](lists::CellView* view) {
        // The handle gives null once the adapter is gone, so a list that outlives its adapter can
        // still recycle cells.
        ScrollerAdapter* a = self.get();
        if (a && a->recycleAction_ && view) a->recycleAction_(view->transform());
    };
    // Stored after the hook is installed: when there is no list, List() throws first and the
    // previous action stays in place.
    recycleAction_ = std::move(recycleAction);
}

// Gets a cell for the template from the list, switches it on and lets the script fill it. A null
// result means there was no list, no template or no usable cell, and in that case the fill
// callback is not called.
lists::CellView* ScrollerAdapter::Fill(lists::Scroller* scroller, CellView* cellTemplate, int dataIndex,
                                       int cellIndex) {
    if (!scroller || !cellTemplate) return nullptr;
    // The list returns its own base cell type; a cell that is not a CellView becomes null here.
    auto* view = dynamic_cast<CellView*>(scroller->GetCellView(cellTemplate));
    tempcell_ = view;
    if (!view) return nullptr;
    // Activated before the callback, so the script works on a cell that is already switched on.
    view->gameObject()->SetActive(true);
    // Before a script set its fill callback the cell is handed over as the template made it.
    if (handle_) handle_(view->transform(), dataIndex, cellIndex);
    return view;
}

// There is one template, so the data index is ignored and all cells get the same size. A template
// 300 wide and 80 high gives 80 with returnHigh set, for a vertical list, and 300 without it. No
// template gives 0.
float ScrollerController::GetCellViewSize(lists::Scroller*, int) {
    CellView* c = cellView.get();
    if (!c) return 0;
    return returnHigh ? c->GetCellHigh() : c->GetCellWidth();
}

lists::CellView* ScrollerController::GetCellView(lists::Scroller* scroller, int dataIndex, int cellIndex) {
    return Fill(scroller, cellView.get(), dataIndex, cellIndex);
}

// Sizes come from the script per data index and not from the templates; until a size callback is
// set, each cell counts as 100.
float MultipleCellScrollerController::GetCellViewSize(lists::Scroller*, int dataIndex) {
    return sizeHandle_ ? sizeHandle_(dataIndex) : 100.0f;
}

lists::CellView* MultipleCellScrollerController::GetCellView(lists::Scroller* scroller, int dataIndex, int cellIndex) {
    // No templates: no cell (the list reports it), rather than a read past the end.
    if (CellViews.empty()) return nullptr;
    // The first template is the default, used when no type callback is set or when its answer is
    // out of range.
    CellView* tmpl = CellViews[0].get();
    if (typeHandle_) {
        int t = typeHandle_(dataIndex);
        // With three templates, an answer of 2 picks the third, while 3 or -1 keeps the first. The
        // negative check has to come before the cast to an unsigned index.
        if (t >= 0 && t < static_cast<int>(CellViews.size())) tmpl = CellViews[static_cast<std::size_t>(t)].get();
    }
    return Fill(scroller, tmpl, dataIndex, cellIndex);
}

// Callable any number of times and from several threads; call_once lets the body run once and
// makes the other callers wait for it.
void RegisterListAdapterTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& r = engine::TypeRegistry::Instance();
        r.Register<lists::CellView>("EnhancedCellView").base<engine::Behaviour>();
        r.Register<CellView>("CellView").base<lists::CellView>();
        r.Register<lists::Scroller>("EnhancedScroller")
            .base<engine::Behaviour>()
            .field("scrollDirection", &lists::Scroller::scrollDirection)
            .field("spacing", &lists::Scroller::spacing);
        // myScroller is declared in ScrollerAdapter, which has no entry of its own here, so it is
        // reached through a getter and a setter instead of a member pointer.
        r.Register<ScrollerController>("ScrollerController")
            .base<engine::Behaviour>()
            .field({"myScroller",
                    [](const engine::Object& o) {
                        // The cast is unchecked: the accessor must be given a ScrollerController,
                        // as must the setter below.
                        return engine::Variant::From(static_cast<const ScrollerController&>(o).myScroller.get());
                    },
                    [](engine::Object& o, const engine::Variant& v) {
                        static_cast<ScrollerController&>(o).myScroller = v.To<lists::Scroller*>();
                    }})
            .field("cellView", &ScrollerController::cellView)
            .field("returnHigh", &ScrollerController::returnHigh);
        r.Register<pool::PoolMember>("PoolMember")
            .base<engine::Behaviour>()
            .field("poolName", &pool::PoolMember::poolName);
        r.Register<SG::ResourceItem>("SG.ResourceItem").base<engine::Behaviour>();
        r.Register<SG::InitOnStart>("SG.InitOnStart").base<engine::Behaviour>();
        r.Register<lists::LoopScrollRect>("LoopScrollRect")
            .base<engine::Behaviour>()
            .field("totalCount", &lists::LoopScrollRect::totalCount);
        r.Register<lists::LoopVerticalScrollRect>("LoopVerticalScrollRect").base<lists::LoopScrollRect>();
        r.Register<lists::LoopHorizontalScrollRect>("LoopHorizontalScrollRect").base<lists::LoopScrollRect>();
        SG::UseResourceItemForLoopLists();
        r.Register<MultipleCellScrollerController>("MultipleCellScrollerController").base<engine::Behaviour>();
    });
}

namespace {
// Binds what both adapters have in common. It is a template because the lambdas must take the
// concrete adapter type the builder was made for. GetCellView narrows its result to CellView, the
// cell type scripts know, and gives null for anything else.
template <class A>
void Common(lua::ClassBuilder<A>& b) {
    // The template keyword is required because b depends on A; without it the compiler would read
    // the angle bracket as a comparison.
    b.template base<engine::Behaviour>()
        .prop(
            "myScroller", [](A& a) { return a.myScroller.get(); }, [](A& a, lists::Scroller* s) { a.myScroller = s; })
        .func("AddChangeItemListener",
              [](A& a, ScrollerAdapter::FillHandle h) { a.AddChangeItemListener(std::move(h)); })
        .func("InitScroller", [](A& a, int n) { a.InitScroller(n); })
        .func("RefreshScroller", [](A& a, int n, float f) { a.RefreshScroller(n, f); })
        .func("ClearAll", [](A& a) { a.ClearAll(); })
        .func("ClearActive", [](A& a) { a.ClearActive(); })
        .func("ClearRecycled", [](A& a) { a.ClearRecycled(); })
        .func("ToggleLoop", [](A& a) { a.ToggleLoop(); })
        .func("JumpToDataIndex", [](A& a, int i, float so, float co, bool sp) { a.JumpToDataIndex(i, so, co, sp); })
        .func("AddRycycleAction", [](A& a, ScrollerAdapter::RecycleHandle h) { a.AddRycycleAction(std::move(h)); })
        .func("GetNumberOfCells", [](A& a, lists::Scroller* s) { return a.GetNumberOfCells(s); })
        .func("GetCellViewSize", [](A& a, lists::Scroller* s, int i) { return a.GetCellViewSize(s, i); })
        .func("GetCellView",
              [](A& a, lists::Scroller* s, int d, int c) { return dynamic_cast<CellView*>(a.GetCellView(s, d, c)); });
}
}  // namespace

// Types are registered before the script classes that refer to them are built.
void BindListAdapters(lua::State& s) {
    RegisterListAdapterTypes();
    lua::ClassBuilder<ScrollerController> single(s, "ScrollerController");
    Common(single);
    single
        .prop(
            "cellView", [](ScrollerController& c) { return c.cellView.get(); },
            [](ScrollerController& c, CellView* v) { c.cellView = v; })
        .prop("returnHigh", &ScrollerController::returnHigh);
    using M = MultipleCellScrollerController;
    lua::ClassBuilder<M> multi(s, "MultipleCellScrollerController");
    Common(multi);
    multi
        .prop(
            "CellViews",
            [](M& m) {
                // Destroyed templates stay in the result as null, so positions still match the
                // indices the type callback returns.
                std::vector<CellView*> out;
                for (const auto& c : m.CellViews) out.push_back(c.get());
                return out;
            },
            [](M& m, const std::vector<CellView*>& views) {
                // Assigning replaces the whole set; order matters because the type callback
                // selects by position.
                m.CellViews.clear();
                for (CellView* v : views) m.CellViews.emplace_back(v);
            })
        .func("AddGetCellSizeListener", [](M& m, M::SizeHandle h) { m.AddGetCellSizeListener(std::move(h)); })
        .func("AddGetCellTypeListener", [](M& m, M::TypeHandle h) { m.AddGetCellTypeListener(std::move(h)); });
    lua::ClassBuilder<CellView>(s, "CellView", false)
        .base<engine::Behaviour>()
        .func("GetCellWidth", [](CellView& c) { return c.GetCellWidth(); })
        .func("GetCellHigh", [](CellView& c) { return c.GetCellHigh(); });
}

}  // namespace hall
