/*
 * Provides two debugging utilities. The first writes a sample file for each creatable class
 * derived from GObj, then loads the samples in all folders under its sample directory, which shows
 * whether stored cells can still be imported. The registry of cell classes drives the writing,
 * while the key and version stored in each file drive the reading. The second utility shows rows
 * of choice buttons that share one integer tag, laid out by the button settings of the global
 * options.
 */
#include "ntools/util/DebugUtils.h"

#include "base/HashContainer.h"
#include "base/MemBlock.h"
#include "cell/ValueCells.h"
#include "objbase/GObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "scene/NumPanel.h"
#include "sys/Chunk.h"
#include "sys/HddGate.h"
#include "sys/OsSys.h"
#include "sys/SysIO.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Whether the class of key is GObj or derives from it. A walk that meets a key without a
// registry entry ends there.
bool IsGObjClass(unsigned long long key) {
    // Climbs one base class per round, starting with the class itself, so GObj's own key passes at
    // once. The limit of 256 steps ends the walk even if the base keys formed a loop.
    for (int guard = 0; key != 0 && guard < 256; ++guard) {
        if (key == GObj::c_skey) return true;
        s_CellDesc const* d = Cell::FindCellDesc(key);
        if (d == nullptr || d->base_skey == nullptr) return false;
        key = d->base_skey();
    }
    return false;
}

// Six decimals are kept, so 1.5 would be stored as "1.500000"; ReadHCells turns the text back into
// a number with strtod.
DynamicString<char> SampleVersionText() {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%f", HCellVerTestUtil::c_sampleVersion);
    DynamicString<char> s;
    s.SetString(buf);
    return s;
}

} // namespace

// ---- HCellVerTestUtil --------------------------------------------------------------------------

HCellVerTestUtil::HCellVerTestUtil() {
    HCellVerTestUtil::AllocTags();
    SysIO::PathToUsersOlvanta3DDir(m_sampleDir, false);
    m_sampleDir.JoinPath("CellVerTest");
    IniPanel();
}

void HCellVerTestUtil::AllocTags() {
    if (TagCount() == 0) Choice::AllocTags();
    if (TagCount() == e_TagPan) AddTag("Pan", NumPanel::Create());
}

void HCellVerTestUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    MaterialsDefault();
}

NumPanel* HCellVerTestUtil::PanelM() {
    return UtilTagAs<NumPanel>(*this, e_TagPan);
}

SSlave<Cell> HCellVerTestUtil::Processing(Cell const& cell) {
    if (cell.CellSKey() == HCellVerTestUtil_ExecuteTest::c_skey) ExecuteTest();
    return SSlave<Cell>();
}

// A cell that cannot be exported or saved makes the result false, but the loop goes on to the
// remaining classes. The file is named after the cell, so writing again targets the same path.
bool HCellVerTestUtil::WriteHCells(Path<char> const& folder) {
    if (!SysIO::IsDir(folder.Str())) g_os_sys.MakeDirRecur(folder.Str());
    bool ok = true;
    Cell::CellTable const& table = Cell::s_cell_table;
    for (int s = 0; s < table.SlotCount(); ++s) {
        auto const* pair = table.m_slots[s];
        // Empty slots and classes without a create function are passed over and do not count as
        // errors.
        if (pair == nullptr || !IsGObjClass(pair->key.value) || pair->value.create == nullptr)
            continue;
        std::unique_ptr<Cell> cell(pair->value.create());
        // A create function may return null, as CutUtil's Create does.
        if (cell == nullptr) continue;
        Path<char> path;
        path.SetString(folder);
        DynamicString<char> name;
        name.SetString(cell->CellName());
        name.AddString(c_sampleExt);
        path.JoinPath(name.Str());
        Container<Chunk> chunks;
        auto* chunk = new Chunk(cell->CellSKey(), SampleVersionText(), 0, 0);
        chunks.m_items =
            MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, chunk, 1);
        // The writer fills the payload of the chunk already placed in the container, so Export
        // must come before SaveChunks.
        MemBlockW writer(chunk->m_payload);
        if (!cell->Export(writer)) {
            ok = false;
            continue;
        }
        HddGate gate(path);
        if (!gate.SaveChunks(chunks)) ok = false;
    }
    return ok;
}

bool HCellVerTestUtil::ReadHCells(Path<char> const& folder) {
    Container<WFILE> files;
    DynamicString<char> mask;
    mask.SetString("*");
    mask.AddString(c_sampleExt);
    SysIO::ScanFiles(files, folder.Str(), mask.Str(), true);
    bool ok = true;
    for (int f = 0; f < files.Length(); ++f) {
        if (files[f] == nullptr) continue;
        DynamicString<char> path;
        path.SetString(files[f]->path);
        HddGate gate(path);
        Container<Chunk> chunks;
        // A sample that gives no chunk cannot be read: that is what the test looks for.
        if (!gate.LoadChunks(chunks) || chunks.Length() == 0 || chunks[0] == nullptr) {
            ok = false;
            continue;
        }
        Chunk& chunk = *chunks[0];
        // The version comes from the file and not from the running program, because Import needs
        // to know which layout it is reading.
        double const version = std::strtod(chunk.m_version.Str(), nullptr);
        std::unique_ptr<Cell> cell(Cell::CreateBySKey(chunk.m_key));
        // A key for which no cell can be created is skipped and leaves the result as it was.
        if (cell == nullptr) continue;
        MemBlockR reader(chunk.m_payload);
        if (!cell->Import(reader, version)) ok = false;
    }
    return ok;
}

bool HCellVerTestUtil::ExecuteTest() {
    Path<char> current;
    current.SetString(m_sampleDir);
    current.JoinPath(c_sampleSubDir);
    // The current samples are written before the directories are scanned, so the scan finds their
    // folder too and they are read back with the others.
    bool ok = WriteHCells(current);
    Container<WDIR> dirs;
    SysIO::ScanDirectories(dirs, m_sampleDir.Str(), "*", true);
    for (int d = 0; d < dirs.Length(); ++d) {
        if (dirs[d] == nullptr) continue;
        Path<char> dir;
        dir.SetString(dirs[d]->path);
        // ReadHCells stands on the left of the && so that it runs for every folder; with ok first,
        // one failure would stop the later folders from being read.
        ok = ReadHCells(dir) && ok;
    }
    if (sys.m_obj != nullptr) {
        if (ok)
            sys.m_obj->MessageInfo("All cell successfully loaded!", "");
        else
            sys.m_obj->MessageError("Error(s) found!", "See log for details.");
    }
    return ok;
}

// ---- VemroOptUtil ------------------------------------------------------------------------------

namespace {

SSlave<Tag> VemroOptButtonsTag() {
    if (g_opt.m_obj == nullptr) return SSlave<Tag>();
    GlobalOpt& g = g_opt.m_obj->Global();
    if (GlobalOpt::e_Buttons >= g.TagCount() || !g.TagM(GlobalOpt::e_Buttons).IsTag())
        return SSlave<Tag>();
    return SSlave<Tag>(static_cast<Tag&>(g.TagM(GlobalOpt::e_Buttons)));
}

} // namespace

// The tags must exist before TagM below, since all the buttons refer to "TestVal". Each row counts
// from 0, so value 2 belongs to a button in all three rows, while 4 exists only in "Snap".
VemroOptUtil::VemroOptUtil() : m_buttons(SSlave<BTool>(), VemroOptButtonsTag()) {
    VemroOptUtil::AllocTags();
    IniPanel();
    BTag& val = TagM(e_TagTestVal);
    struct Row {
        char const* name;
        int group;
        int count;
        bool down; // positions run down the column rather than along the row
    } const rows[] = {{"Tool", 1, 3, false}, {"Snap", 2, 5, false}, {"Obj", 0, 3, true}};
    for (Row const& r : rows) {
        // The number of groups may be smaller than the table expects; a row whose group is missing
        // gets no buttons.
        if (r.group >= m_buttons.GroupCount()) continue;
        for (int v = 0; v < r.count; ++v)
            m_buttons.GroupM(r.group).AddBut(
                new ChoiceBut<double>(r.name, val, v, r.down ? Vec2<int>(0, v) : Vec2<int>(v, 0)));
    }
}

VemroOptUtil::~VemroOptUtil() = default;

void VemroOptUtil::AllocTags() {
    if (TagCount() == 0) Choice::AllocTags();
    if (TagCount() == e_TagTestVal) AddTag("TestVal", new IntCell(0));
    if (TagCount() == e_TagPan) AddTag("Pan", NumPanel::Create());
}

void VemroOptUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    if (e_TagTestVal < TagCount())
        if (int* p = TagM(e_TagTestVal).IntDirt()) *p = 0;
    MaterialsDefault();
}

NumPanel* VemroOptUtil::PanelM() {
    return UtilTagAs<NumPanel>(*this, e_TagPan);
}

int VemroOptUtil::TestVal() const {
    return e_TagTestVal < TagCount() ? TagC(e_TagTestVal).Int() : 0;
}

void VemroOptUtil::Draw(BaseViewport<double>& vp, CSys<double> const* /*cs*/) {
    m_buttons.Draw(vp);
}
