/*
 * Keeps one library option for each of six library types and lets the "LibI" tag choose the one
 * the view works on. AllocTags adds the tags in the order of the e_Tag enum, and the other methods
 * reach them by these indexes. SetLibI only stores a number; Refresh then redirects the pointer,
 * resets the shape type and refills its names.
 */
#include "library/AddLibView.h"

#include "base/ContainerAlgo.h"
#include "cell/ContainerCells.h"
#include "cell/ValueCells.h"

namespace {

// Runs parallel to c_addLibTypes and to the tags from e_WinOpt on: index 2 is "FenOpt" with type
// 5.
constexpr char const* c_addLibOptNames[AddLibView::c_libCount] = {"WinOpt", "DoorOpt", "FenOpt",
                                                                  "ColOpt", "ShinOpt", "ElemOpt"};
// The library type of each library option: windows to elements.
constexpr int c_addLibTypes[AddLibView::c_libCount] = {3, 4, 5, 6, 7, 8};

constexpr char const* c_addLibWallTypes[] = {"Front Wall", "Front-Back Wall"};
constexpr char const* c_addLibShingleTypes[] = {
    "Shingle", "Left",      "Right",      "Top",         "Top Start", "Top End",
    "Slope",   "Slope End", "Barge Left", "Barge Right", "Connector"};

// Null when the tag is not there yet or holds another kind of cell. Callers that change the list
// pass dirt as true to get it through GetDirt.
StringContCell* AddLibTypeList(AddLibView& v, bool dirt) {
    if (v.TagCount() <= AddLibView::e_ShapeTypeList) return nullptr;
    BTag& t = v.TagM(AddLibView::e_ShapeTypeList);
    Cell* c = dirt ? t.GetDirt() : t.GetM();
    return c != nullptr && c->CellSKey() == StringContCell::c_skey ? static_cast<StringContCell*>(c)
                                                                   : nullptr;
}

// The list takes over the new string. The item pointer is assigned back because adding may move
// the array.
void AddLibAppendName(StringContCell& list, char const* name) {
    auto* s = new DynamicString<char>();
    s->SetString(name);
    list.ValM().m_items =
        MoveItemToCont(list.ValM().m_items, list.ValM().m_count, list.ValM().m_capacity, s, 11);
}

} // namespace

AddLibView::AddLibView() {
    // The tags must exist before SetPointer can refer to one of them.
    AddLibView::AllocTags();
    SetPointer(static_cast<Tag&>(TagM(e_WinOpt)));
}

AddLibView::~AddLibView() = default;

void AddLibView::AllocTags() {
    LibView::AllocTags();
    // Only the tags still missing: a view that holds some of its own gets no second copy.
    if (TagCount() == e_ShapeTypeList) AddTag("ShapeTypeList", new StringContCell());
    if (TagCount() == e_ShapeTypeI) AddTag("ShapeTypeI", new IntCell(0));
    if (TagCount() == e_LibI) AddTag("LibI", new ec_AddLibType(0));
    // Resumes at the first option still missing: with two present, i starts at 2 and adds "FenOpt"
    // to "ElemOpt". A negative start adds none.
    for (int i = TagCount() - e_WinOpt; i >= 0 && i < c_libCount; ++i)
        AddTag(c_addLibOptNames[i], new LibOpt(c_addLibTypes[i], "", ""));
}

LibOpt* AddLibView::LibOption(int i) {
    if (i < 0 || i >= c_libCount || TagCount() <= e_WinOpt + i) return nullptr;
    Cell* c = TagM(e_WinOpt + i).GetM();
    return c != nullptr && c->IsInherited(LibOpt::c_skey) ? static_cast<LibOpt*>(c) : nullptr;
}

void AddLibView::DefaultTags() {
    for (int i = c_libCount - 1; i >= 0; --i)
        if (LibOpt* o = LibOption(i)) o->SetLType(c_addLibTypes[i]);
    SetLibI(0);
    if (int* v = TagM(e_ShapeTypeI).IntDirt()) *v = 0;
    LibView::DefaultTags();
}

// Falls back to 0, the windows library, when the tag holds another kind of cell.
int AddLibView::LibI() const {
    Cell const* c = TagC(e_LibI).Get();
    return c != nullptr && c->CellSKey() == ec_AddLibType::c_skey
               ? static_cast<ec_AddLibType const*>(c)->Int()
               : 0;
}

void AddLibView::SetLibI(int i) {
    Cell* c = TagM(e_LibI).GetDirt();
    if (c != nullptr && c->CellSKey() == ec_AddLibType::c_skey)
        static_cast<ec_AddLibType*>(c)->IntM() = i;
}

int AddLibView::ShapeTypeI() const {
    return TagC(e_ShapeTypeI).Int();
}

int AddLibView::ShapeTypeCount() const {
    auto* list = AddLibTypeList(const_cast<AddLibView&>(*this), false);
    return list != nullptr ? list->Val().Length() : 0;
}

char const* AddLibView::ShapeTypeName(int i) const {
    auto* list = AddLibTypeList(const_cast<AddLibView&>(*this), false);
    // An index outside the list or an empty entry gives an empty text, so callers never get null.
    if (list == nullptr || i < 0 || i >= list->Val().Length() || list->Val()[i] == nullptr)
        return "";
    return list->Val()[i]->Str();
}

void AddLibView::Refresh() {
    if (!IsDirty()) return;
    BTag& libI = TagM(e_LibI);
    if (libI.IsDirty()) {
        // Refreshed first, so that the value read next is the settled one.
        libI.Refresh();
        int const v = LibI();
        if (v >= 0 && v < c_libCount) SetPointer(static_cast<Tag&>(TagM(e_WinOpt + v)));
        TagM(e_Pointer).GetDirt();
        // The old index may lie past the new list: shingle type 9 has no counterpart among the two
        // wall types.
        if (int* s = TagM(e_ShapeTypeI).IntDirt()) *s = 0;
        if (StringContCell* list = AddLibTypeList(*this, true)) {
            list->ValM().Reset();
            // Windows and doors share the wall types and shingles have their own; for the other
            // libraries the list stays empty.
            if (v == 0 || v == 1)
                for (char const* n : c_addLibWallTypes) AddLibAppendName(*list, n);
            else if (v == 4)
                for (char const* n : c_addLibShingleTypes) AddLibAppendName(*list, n);
        }
        // The chosen library's option is read again from the disk.
        if (LibOpt* opt = Option()) opt->Dirty();
    }
    // Runs last so that the base view works with the redirected pointer and the option just marked
    // dirty.
    LibView::Refresh();
}

void RegisterAddLibViewCells() {
    RegisterCellClass<AddLibView>();
}
