/*
 * Connects tool panels to shape-library stores, preset pop-ups and rectangle tools. A store is
 * built over a tool's sink with a root path kept here, and the library getters and setters then
 * work on its current record. The get functions hand out pointers to live values, while the set
 * functions report whether they recognised the id, even when nothing could be stored.
 */
#include "servers/frame/LibServerKit.h"

#include "cell/Tag.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "library/OldLibFile.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sys/PopupCellManager.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>

char const* const c_server_rect_mode_names[4] = {"Center", "Corner", "Rotate", nullptr};

namespace {

// The library roots the stores borrow: a copy of "PresetPath" that lives as long as the module,
// so that a later options load cannot take it from under a store. Each new store takes the root
// the options name at that time; earlier copies stay for the stores that borrowed them.
char const* ServerLibRoot() {
    // A list, because push_back leaves existing strings where they are; in a vector, growth could
    // move them and leave stores with dangling c_str pointers. It grows only by distinct paths,
    // since a known root is reused.
    static std::list<std::string> s_roots;
    Opt* o = g_opt.m_obj;
    char const* path = o != nullptr ? o->Global().PresetPath() : nullptr;
    std::string const now = path != nullptr ? path : "";
    for (std::string const& r : s_roots)
        if (r == now) return r.c_str();
    s_roots.push_back(now);
    return s_roots.back().c_str();
}

} // namespace

CShapeLibrary* ServerMakeLibrary(Elements& sink, std::size_t const* recordOffsets, int count,
                                 int index) {
    auto* lib = new CShapeLibrary();
    lib->IniElemRootPathNotify(&sink, ServerLibRoot(), SSlave<Cell>());
    if (OptLeg* leg = options.m_obj)
        for (int k = 0; k < count; ++k)
            if (st_LIB_OPTIONS* rec = leg->LibOptions(recordOffsets[k])) lib->libraries.Add(rec, 4);
    // Done last, because the index is wrapped into the list the loop has just filled.
    lib->ChangeLibIndex_LOCK(index, true);
    return lib;
}

Shape* ServerLibShape(BShapeLibrary* lib) {
    if (lib == nullptr) return nullptr;
    // A file that failed to load still fills its slot: only a complete shape counts.
    auto* shape = dynamic_cast<Shape*>(lib->GetPresetMP());
    return shape != nullptr && shape->IsPresetValid() ? shape : nullptr;
}

bool ServerIsLibCtl(unsigned long id) {
    return id == c_server_lib_thumbs || id == c_server_lib_shape || id == c_server_lib_folder ||
           id == c_server_lib_rows;
}

void* ServerGetLib(CShapeLibrary* lib, unsigned long id) {
    if (lib == nullptr || lib->current == nullptr) return nullptr;
    st_LIB_OPTIONS& cur = *lib->current;
    switch (id) {
    case c_server_lib_shape:
        return &cur.fileIndex;
    case c_server_lib_folder:
        return &cur.dirIndex;
    case c_server_lib_rows:
        return lib->ShapeMP() != nullptr ? &cur.previewRows : nullptr;
    default:
        return nullptr;
    }
}

bool ServerSetLib(CShapeLibrary* lib, unsigned long id, void const* value) {
    if (!ServerIsLibCtl(id)) return false;
    // The id belongs to the block, so it is reported as served although there is nothing to store
    // into or from.
    if (lib == nullptr || lib->current == nullptr || value == nullptr) return true;
    int const v = *static_cast<int const*>(value);
    switch (id) {
    case c_server_lib_shape:
        // Only an index inside the folder changes the current shape, but the tag below takes the
        // raw value: with 5 files, a 7 leaves fileIndex as it was and puts 7 in the tag.
        if (v >= 0 && v < lib->files.Length()) lib->current->fileIndex = v;
        if (lib->TagCount() > BShapeLibrary::e_FileIndex)
            if (int* p = lib->TagM(BShapeLibrary::e_FileIndex).IntM()) *p = v;
        break;
    case c_server_lib_folder:
        lib->ChangeDirIndex_LOCK(v);
        break;
    case c_server_lib_rows:
        // Entry 3 of the block table is the "preview rows" row, so changing the table's order
        // would apply another row's limits here.
        lib->current->previewRows =
            ServerFoldCount(v, c_server_lib_block_rows[3].lo, c_server_lib_block_rows[3].hi);
        break;
    default:
        break;
    }
    return true;
}

int ServerPopupCount(PopupCellManager* m) {
    if (m == nullptr) return 0;
    // Names are refreshed only here; ServerPopupName reads the list as it stands, so ask for the
    // count before the names.
    m->PopupRefreshName();
    return m->PopupCount();
}

char const* ServerPopupName(PopupCellManager* m, int i) {
    if (m == nullptr || i < 0 || i >= m->PopupCount()) return nullptr;
    char const* name = m->PopupName(i);
    return name != nullptr ? name : "";
}

PopupCellManager* ServerSizePresets(SSlave<Cell> const& size) {
    Cell* c = size.GetObj();
    return c != nullptr ? c->PopupManagerM() : nullptr;
}

int* ServerSizePresetShown() {
    static int s_server_no_preset = -1;
    // The static initialiser runs only once, so this assignment restores -1 if a caller wrote
    // through the pointer returned earlier.
    s_server_no_preset = -1;
    return &s_server_no_preset;
}

void ServerSizePresetChoose(RectTool& t, SSlave<Cell> const& size, int i) {
    PopupCellManager* m = ServerSizePresets(size);
    if (m == nullptr) return;
    m->ChangePopupI(i);
    t.TagM(RectTool::e_Size).GetDirt();
}

bool ServerRectGet(RectTool& t, ServerRectIds const& ids, unsigned long id, void*& out) {
    // A panel marks a control it lacks with id 0, so without this test an id of 0 would match that
    // absent control.
    if (id == 0) return false;
    if (id == ids.mode)
        out = t.TagM(RectTool::e_Mode).IntM();
    else if (id == ids.centre)
        out = ServerGetToolCentre(t);
    else if (id == ids.width || id == ids.height)
        out = ServerRectSize(t, id == ids.width ? 0 : 1);
    else if (id == e_CtlSizePreset)
        out = ServerSizePresetShown();
    else
        return false;
    return true;
}

bool ServerRectSet(RectTool& t, SSlave<Cell> const& size, ServerRectIds const& ids, ServerRows rows,
                   unsigned long id, void* value) {
    if (id == 0) return false;
    // A null value reads as 0 here, which for the mode means the first one, "Center".
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    if (id == ids.mode)
        t.ChangeMode(in); // wrapped into the tool's modes by the row
    else if (id == ids.centre)
        ServerSetToolCentre(t, value);
    else if (id == ids.width || id == ids.height) {
        // The length is folded as the panel's own row says; a panel without that row falls back to
        // ServerFold::Kind.
        ServerRow const* r = ServerFindRow(rows, id);
        ServerSetRectLength(t, id == ids.width ? 0 : 1, value,
                            r != nullptr ? r->fold : ServerFold::Kind);
    } else if (id == e_CtlSizePreset) {
        // Null has to be caught here, since it would otherwise arrive as 0 and choose the first
        // preset.
        if (value != nullptr) ServerSizePresetChoose(t, size, in);
    } else
        return false;
    return true;
}
