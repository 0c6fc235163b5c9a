/*
 * Cases flow through here in three stages: folders are walked into groups, files are read into a
 * case's slots, and a run turns the filled slots into a result and a report text. The slots and
 * the bits of m_unread are the shared state. Loading fills them, RunVaultTimed reads the inputs
 * and replaces only the fresh slot, and VaultCompareReport reads both to explain the outcome. A
 * case therefore has to be loaded before it is run, and run before its fresh model can be read or
 * written. Failures travel as empty slots, bits, codes or false.
 */
#include "vault/VaultCase.h"

#include "base/Path.h"
#include "geom/elem/Nurbs.h"
#include "host/NurbsFile.h"
#include "ntools/edit/EditNurbs.h"
#include "sys/CellFile.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The arc-length caches of the input's edges are built to this tolerance, as for a model read
// from the host.
constexpr double c_vault_length_tol = 1e-10;
// Longest report fragment.
constexpr int c_vault_fragment = 128;

// UTF-8 text to a path and back, whatever the platform's own path encoding.
fs::path VaultFsPath(std::string const& s) {
    // Copying into a u8string makes the path constructor take the bytes as UTF-8; a plain char
    // string would be read in the platform's narrow encoding, which on Windows can garble folder
    // names.
    return fs::path(std::u8string(s.begin(), s.end()));
}
std::string VaultUtf8(fs::path const& p) {
    std::u8string const u = p.u8string();
    return std::string(u.begin(), u.end());
}

// Existence is enough, so a folder of that name also answers true; a failed status query counts as
// absent.
bool VaultIsFile(std::string const& folder, char const* name) {
    std::error_code ec;
    return fs::exists(VaultFsPath(folder) / VaultFsPath(name), ec) && !ec;
}

bool VaultIsDir(std::string const& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(VaultFsPath(folder), ec) && !ec;
}

// The sub-folders of a folder in the order the file system lists them; entries whose status
// cannot be read are skipped.
std::vector<std::string> VaultSubFolders(std::string const& folder) {
    // The names are collected completely before the caller loads anything, so the iteration is
    // over by the time case files are opened.
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(VaultFsPath(folder), ec);
    // The error-code overloads keep an unreadable folder from throwing: a failed open gives an
    // empty list, and a failed step ends the walk with the names found so far.
    for (fs::directory_iterator const end; !ec && it != end; it.increment(ec)) {
        std::error_code status;
        if (it->is_directory(status) && !status) out.push_back(VaultUtf8(it->path()));
    }
    return out;
}

Path<char> VaultFile(std::string const& folder, char const* name) {
    Path<char> p;
    p.SetString(folder.c_str());
    p.JoinPath(name);
    return p;
}

// The pointer is borrowed: the slot keeps the cell, and the next VaultSetSlot on that slot ends
// its use.
Cell* VaultSlot(VaultObj const& c, int slot) {
    return c.m_cells[slot].m_obj;
}
// Callers pass a released pointer or null, so the slot is the owner from here on. The old cell is
// dropped first.
void VaultSetSlot(VaultObj& c, int slot, Cell* cell) {
    c.m_cells[slot].ResetObj();
    c.m_cells[slot].m_obj = cell;
}

// The file number is a bit position: e_VaultFileSceneIn is 4, so an unread input model sets 16.
// Bits add up, and LoadVaultCase clears them at its start.
void VaultNoteUnread(VaultObj& c, int file) {
    c.m_unread |= 1u << file;
}

// A cell of the class read from its file into the slot; the slot stays empty, and the file is
// noted as unread, when the class is unknown or the file cannot be read.
void VaultLoadCell(VaultObj& c, int slot, unsigned long long key, std::string const& folder,
                   int file, char const* name) {
    VaultSetSlot(c, slot, nullptr);
    // Key 0 means that the record names no such cell, so the slot stays empty without a bit and
    // the report stays silent about it.
    if (key == 0) return;
    // The unique_ptr holds the cell until it has been read in full; on failure it deletes the
    // partly read cell, and the slot never sees it.
    std::unique_ptr<Cell> cell(Cell::CreateBySKey(key));
    if (cell == nullptr || LoadCellFile(VaultFile(folder, name), *cell) != e_CellFile::Ok) {
        VaultNoteUnread(c, file);
        return;
    }
    VaultSetSlot(c, slot, cell.release());
}

// Any status but Ok gives null and frees the partial model. The caller decides whether that is
// worth a bit, since a missing expected model can be legitimate.
std::unique_ptr<Nurbs<double>> VaultLoadModel(std::string const& folder, char const* name) {
    auto model = std::make_unique<Nurbs<double>>();
    if (LoadNurbsFile(VaultFile(folder, name), *model) != e_CellFile::Ok) return nullptr;
    return model;
}

// The fresh operation as a model: an edit operation's output, or the model the key made.
Nurbs<double> const* VaultOutOf(Cell const* fresh) {
    // The edit class is tested first so that an operation answers with its output model. The
    // result is borrowed from the fresh cell and is gone once that slot is replaced; callers must
    // also handle null.
    if (fresh == nullptr) return nullptr;
    if (fresh->IsInherited(EditNurbs<double>::c_skey))
        return static_cast<EditNurbs<double> const*>(fresh)->OutNurbs();
    if (fresh->IsInherited(Nurbs<double>::c_skey)) return static_cast<Nurbs<double> const*>(fresh);
    return nullptr;
}

// A null entry and an empty one count as the same name, so {null, "a"} equals {"", "a"}. The
// lengths must still agree: {"a"} and {"a", ""} differ.
bool VaultNamesEqual(Container<DynamicString<char>> const& a,
                     Container<DynamicString<char>> const& b) {
    if (a.Length() != b.Length()) return false;
    for (int i = 0; i < a.Length(); ++i) {
        bool const ea = a[i] == nullptr || a[i]->IsEmpty();
        bool const eb = b[i] == nullptr || b[i]->IsEmpty();
        if (ea != eb) return false;
        if (!ea && std::strcmp(a[i]->Str(), b[i]->Str()) != 0) return false;
    }
    return true;
}

void VaultRaise(double& err, double v) {
    if (v > err) err = v;
}

// The point references of two elements walked in step: code 4 at the first pair that differs.
int VaultCompareElem(Element<double> const& a, Element<double> const& b, VaultResult& r) {
    if (a.CalcPRefCount() != b.CalcPRefCount()) return e_VaultElemPntCnt;
    // The loop below reads a reference before it steps, so an element without any must leave here.
    if (a.CalcPRefCount() == 0) return e_VaultEqual;
    PntTopo ta;
    PntTopo tb;
    do {
        // A reference to point -1 counts as a difference even when both sides hold it, so two
        // equally broken elements do not compare as equal.
        PRef<double> const& pa = a.PC(ta);
        PRef<double> const& pb = b.PC(tb);
        if (pa.m_refresh != pb.m_refresh || pa.m_pnt != pb.m_pnt || pa.m_pnt == -1 ||
            !pa.m_uv.IsEqual(pb.m_uv))
            return e_VaultElemPnt;
        // A weight difference gives no code and does not stop the walk; it only raises the
        // measure, which the report prints later.
        if (pa.Weight() != pb.Weight())
            VaultRaise(r.m_wght_err, std::fabs(pa.Weight() - pb.Weight()));
    } while (a.IterElemP(ta) && b.IterElemP(tb));
    return e_VaultEqual;
}

void VaultAppend(std::string& text, char const* format, double v) {
    char piece[c_vault_fragment + 1];
    // snprintf cuts a long fragment to 128 characters and still terminates it, so piece can be
    // appended whenever n is positive. A negative n, a format error, adds nothing.
    int const n = std::snprintf(piece, sizeof piece, format, v);
    if (n > 0) text += piece;
}

} // namespace

// ---- Loading ----------------------------------------------------------------------------------

void LoadVaultTree(std::string const& root, Container<VaultGroupD>& groups) {
    if (root.empty()) return;
    groups.Reset();
    if (!VaultIsDir(root)) return;
    std::vector<std::string> const folders = VaultSubFolders(root);
    for (std::string const& f : folders) {
        auto* g = new VaultGroupD();
        // The group is on the heap and the container holds its pointer, so g stays usable for the
        // load that follows. The returned array has to be stored back; the folder count is passed
        // along as a size.
        groups.m_items = MoveItemToCont(groups.m_items, groups.m_count, groups.m_capacity, g,
                                        static_cast<int>(folders.size()));
        LoadVaultGroup(*g, f);
    }
}

void LoadVaultGroup(VaultGroupD& group, std::string const& folder) {
    group.m_path = folder;
    group.m_cases.Reset();
    std::vector<std::string> const folders = VaultSubFolders(folder);
    for (std::string const& f : folders) {
        auto* c = new VaultObj();
        group.m_cases.m_items =
            MoveItemToCont(group.m_cases.m_items, group.m_cases.m_count, group.m_cases.m_capacity,
                           c, static_cast<int>(folders.size()));
        LoadVaultCase(*c, f);
    }
}

void LoadVaultCase(VaultObj& c, std::string const& folder) {
    c.m_path = folder;
    c.m_unread = 0;
    // The record comes first because its keys decide which cell files are read at all.
    if (LoadCellFile(VaultFile(folder, c_vault_obj_file), c) != e_CellFile::Ok) {
        // A record that cannot be read names nothing: the case keeps its models only.
        c.m_reserved = 0;
        c.m_tolerance = 0.0;
        // With the keys at 0 the three loads below empty their slots and set no bits, so the
        // report names the record alone and not its cells too.
        c.m_op_key = c.m_opt_key = c.m_sel_key = c.m_extra_key = 0;
        VaultNoteUnread(c, e_VaultFileObj);
    }
    VaultLoadCell(c, e_VaultSlotOpt, c.m_opt_key, folder, e_VaultFileOpt, c_vault_opt_file);
    VaultLoadCell(c, e_VaultSlotSel, c.m_sel_key, folder, e_VaultFileSel, c_vault_sel_file);
    VaultLoadCell(c, e_VaultSlotSelOut, c.m_extra_key, folder, e_VaultFileSelOut,
                  c_vault_sel_out_file);
    std::unique_ptr<Nurbs<double>> in = VaultLoadModel(folder, c_vault_scene_in_file);
    if (in == nullptr) VaultNoteUnread(c, e_VaultFileSceneIn);
    if (in != nullptr) {
        // Only the input model gets this preparation, since it is the one handed to the operation.
        // Null elements are legal in the list and are passed over.
        in->AllocPntTopo();
        for (int i = 0; i < in->m_elems.Length(); ++i) {
            Element<double>* e = in->m_elems[i];
            if (e == nullptr) continue;
            e->QuantizeIso();
            e->AllocLength();
        }
    }
    // Releasing a null pointer is intended here: it empties the slot, and a later run then returns
    // before computing.
    VaultSetSlot(c, e_VaultSlotIn, in.release());
    std::unique_ptr<Nurbs<double>> out = VaultLoadModel(folder, c_vault_scene_out_file);
    // Only a case that records an output selection may lack the expected model; a file that is
    // there but does not read (emptied, cut short) is a damaged expectation, not an absent one.
    if (out == nullptr && VaultIsFile(folder, c_vault_scene_out_file))
        VaultNoteUnread(c, e_VaultFileSceneOut);
    VaultSetSlot(c, e_VaultSlotOut, out.release());
    // A result from an earlier run belongs to the old files, so it is dropped with them.
    VaultSetSlot(c, e_VaultSlotFresh, nullptr);
    (void)c_vault_length_tol;
}

// ---- Running and comparing --------------------------------------------------------------------

int VaultCompareNurbs(Nurbs<double> const& actual, Nurbs<double> const& expected, VaultResult& r) {
    Points<double> const& pa = actual.m_points;
    Points<double> const& pe = expected.m_points;
    // The loop indexes both models with the same i, so unequal counts must return first.
    if (pa.Length() != pe.Length()) return e_VaultPntCnt;
    for (int i = 0; i < pa.Length(); ++i) {
        Vec3<double> const& a = pa.m_pnts[i].m_pos;
        Vec3<double> const& e = pe.m_pnts[i].m_pos;
        // A moved point is measured and the walk goes on, so the code can still be e_VaultEqual. A
        // point shifted by (3, 4, 0) raises m_pos_err to 5 unless a larger distance is already
        // there.
        if (a.x != e.x || a.y != e.y || a.z != e.z) VaultRaise(r.m_pos_err, (a - e).Length());
    }
    if (pa.m_uvs.Length() != pe.m_uvs.Length()) return e_VaultUvCnt;
    for (int k = 0; k < pa.m_uvs.Length(); ++k) {
        PntUv<double> const& a = pa.m_uvs[k];
        PntUv<double> const& e = pe.m_uvs[k];
        if (a.m_map != e.m_map || a.m_uv.x != e.m_uv.x || a.m_uv.y != e.m_uv.y)
            VaultRaise(r.m_uv_err, std::hypot(a.m_uv.x - e.m_uv.x, a.m_uv.y - e.m_uv.y));
    }
    if (actual.m_elems.Length() != expected.m_elems.Length()) return e_VaultElemCnt;
    for (int i = 0; i < actual.m_elems.Length(); ++i) {
        Element<double> const* a = actual.m_elems[i];
        Element<double> const* e = expected.m_elems[i];
        if (a == nullptr || e == nullptr) {
            // Two null elements at the same index match; a null against a real element is reported
            // as a reference-count difference, code 3.
            if (a != e) return e_VaultElemPntCnt;
            continue;
        }
        if (int const code = VaultCompareElem(*a, *e, r); code != e_VaultEqual) return code;
    }
    // UV-map names are checked before material names, so a model that differs in both reports code
    // 7, not 6.
    if (!VaultNamesEqual(actual.m_uv_names, expected.m_uv_names)) return e_VaultUvMap;
    if (!VaultNamesEqual(actual.m_mat_names, expected.m_mat_names)) return e_VaultMat;
    return e_VaultEqual;
}

VaultResult RunVaultTimed(VaultObj& c) {
    VaultResult r;
    auto const start = std::chrono::steady_clock::now();
    // Cleared before the early return below, so a case that cannot run shows an empty fresh slot;
    // the report relies on that for " op_unknown".
    VaultSetSlot(c, e_VaultSlotFresh, nullptr);
    auto* in = static_cast<Nurbs<double> const*>(VaultSlot(c, e_VaultSlotIn));
    std::unique_ptr<Cell> made(Cell::CreateBySKey(c.m_op_key));
    // Only a model class can run; a key of anything else names no operation.
    if (made == nullptr || !made->IsInherited(BaseNurbs<double>::c_skey) || in == nullptr) return r;
    auto* op = static_cast<BaseNurbs<double>*>(made.get());
    // The slot takes ownership while op keeps pointing at the same cell. Nothing may reset this
    // slot until the comparison is done.
    VaultSetSlot(c, e_VaultSlotFresh, made.release());
    op->m_tolerance = c.m_tolerance;
    // The tolerance, the options and the selection reach the operation before the model, and Alloc
    // computes from all of them. Empty slots are skipped.
    for (int slot : {int(e_VaultSlotOpt), int(e_VaultSlotSel)})
        if (Cell const* cell = VaultSlot(c, slot)) (void)op->Processing(*cell);
    (void)op->Processing(*in);
    op->Alloc();

    // Every expectation the case records is compared; one that is missing is reported.
    auto const* expOut = static_cast<Nurbs<double> const*>(VaultSlot(c, e_VaultSlotOut));
    Cell const* expSel = VaultSlot(c, e_VaultSlotSelOut);
    if (expOut != nullptr) {
        Nurbs<double> const* out = VaultOutOf(op);
        // An operation that yields no model is given code 2, so it reads as an element-count
        // difference instead of as not compared.
        r.m_result = out != nullptr ? VaultCompareNurbs(*out, *expOut, r) : e_VaultElemCnt;
        r.m_code = r.m_result;
    }
    if (expSel != nullptr) {
        Cell const* sel = op->SelOutCellP();
        // An operation without an output selection fails a case that expects one. When none is
        // expected, m_sel_equal keeps its initial true.
        r.m_sel_equal = sel != nullptr && sel->IsEqual(*expSel);
    }
    auto const ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // The span covers creating, computing and comparing; 2,500,000 ns is kept as 2.5.
    c.m_elapsed_ms = static_cast<double>(ns) * 1e-6;
    return r;
}

VaultResult VaultCompareReport(VaultObj& c, std::string& name, std::string& text) {
    // Indexed by e_VaultCode, so the order must follow that enum; the empty entry stands for code
    // 0.
    static char const* const c_fragments[] = {"",
                                              " pnt_cnt_diff",
                                              " elem_cnt_diff",
                                              " elem_pnt_cnt_diff",
                                              " elem_pnt_diff",
                                              " uv_cnt_diff",
                                              " mat_dif",
                                              " uv_map_diff"};
    // Indexed by e_VaultFile, the same numbers as the bits of m_unread; a new case file needs an
    // entry here at its position.
    static char const* const c_unread[e_VaultFileCount] = {
        " vault_obj_unread", " opt_unread",      " sel_unread",
        " sel_out_unread",   " scene_in_unread", " scene_out_unread"};
    name = VaultLastName(c.m_path);
    // The run has to come before the tests below, which read the fresh slot it fills.
    VaultResult const r = RunVaultTimed(c);
    text.clear();
    // Why the case cannot be compared, before what differs.
    for (int f = 0; f < e_VaultFileCount; ++f)
        if ((c.m_unread >> f & 1u) != 0) text += c_unread[f];
    // With a record and an input model, only an operation key of no model class leaves the
    // case without a fresh result.
    if ((c.m_unread & 1u << e_VaultFileObj) == 0 && VaultSlot(c, e_VaultSlotIn) != nullptr &&
        VaultSlot(c, e_VaultSlotFresh) == nullptr)
        text += " op_unknown";
    // A recorded output that failed to load already has its own fragment, so a damaged
    // "sel_out.cell" gives " sel_out_unread" and not this text as well.
    if (VaultSlot(c, e_VaultSlotOut) == nullptr && VaultSlot(c, e_VaultSlotSelOut) == nullptr &&
        (c.m_unread & (1u << e_VaultFileSceneOut | 1u << e_VaultFileSelOut)) == 0)
        text += " no_expected_out";
    // The range keeps the codes -1 and 0 away from the table.
    if (r.m_code >= e_VaultPntCnt && r.m_code <= e_VaultUvMap) {
        char piece[c_vault_fragment + 1];
        std::snprintf(piece, sizeof piece, "%s", c_fragments[r.m_code]);
        text += piece;
    }
    // Exact equality decides; the measures show how far a changed result moved.
    if (r.m_code == e_VaultEqual) {
        // After an early stop the measures cover only part of the model, so they are printed for
        // equal structure alone. One point off by 0.5 gives " pnts:pos-err 0.5000000000000000
        // obj_OK". An error of 1e-20 prints as zeros, but the fragment is still there and the case
        // fails.
        if (r.m_pos_err > 0.0) VaultAppend(text, " pnts:pos-err %.16f", r.m_pos_err);
        if (r.m_uv_err > 0.0) VaultAppend(text, " pnts:uv-err %.16f", r.m_uv_err);
        if (r.m_wght_err > 0.0) VaultAppend(text, " P:wght-err %.16f", r.m_wght_err);
    }
    if (!r.m_sel_equal) text += " sel_diff";
    if (Cell const* fresh = VaultSlot(c, e_VaultSlotFresh)) {
        Nurbs<double> const* out = VaultOutOf(fresh);
        text += out != nullptr && out->IsValid() ? " obj_OK" : " obj_ER";
    }
    return r;
}

bool VaultPassed(VaultResult const& r, std::string const& text) {
    // The exact match makes any other fragment a failure, so new report texts fail a case without
    // a change here. e_VaultNone is accepted for cases that record only an output selection.
    return text == " obj_OK" && r.m_sel_equal &&
           (r.m_code == e_VaultEqual || r.m_code == e_VaultNone);
}

Nurbs<double> const* VaultFreshModel(VaultObj const& c) {
    return VaultOutOf(VaultSlot(c, e_VaultSlotFresh));
}

bool VaultIsEditOp(VaultObj const& c) {
    // The key alone answers this, without creating a cell, so it works before a run.
    return c.m_op_key != 0 && Cell::IsSKeyInherited(c.m_op_key, EditNurbs<double>::c_skey);
}

// ---- Writing ----------------------------------------------------------------------------------

bool VaultRewriteSceneOut(VaultObj const& c) {
    Nurbs<double> const* out = VaultFreshModel(c);
    // The folder must already exist; unlike SaveVaultCase, this creates none.
    if (!VaultIsDir(c.m_path) || out == nullptr) return false;
    return SaveNurbsFile(VaultFile(c.m_path, c_vault_scene_out_file), *out);
}

bool SaveVaultCase(std::string const& folder, VaultObj const& c) {
    std::error_code ec;
    fs::create_directories(VaultFsPath(folder), ec);
    // The folder test decides, not the error code: create_directories also returns false for a
    // folder that was already there.
    if (!VaultIsDir(folder)) return false;
    struct File {
        int slot;
        char const* name;
    };
    File const files[] = {{e_VaultSlotOpt, c_vault_opt_file},
                          {e_VaultSlotSel, c_vault_sel_file},
                          {e_VaultSlotSelOut, c_vault_sel_out_file}};
    // An empty slot writes no file and is no failure; the first failed write ends the save.
    for (File const& f : files)
        if (Cell const* cell = VaultSlot(c, f.slot))
            if (!SaveCellFile(VaultFile(folder, f.name), *cell)) return false;
    for (File const& f : {File{e_VaultSlotIn, c_vault_scene_in_file},
                          File{e_VaultSlotOut, c_vault_scene_out_file}}) {
        Nurbs<double> const* model = VaultOutOf(VaultSlot(c, f.slot));
        if (model != nullptr && !SaveNurbsFile(VaultFile(folder, f.name), *model)) return false;
    }
    // The record goes last, so a save that fails earlier does not write it.
    return SaveCellFile(VaultFile(folder, c_vault_obj_file), c);
}

std::string VaultLastName(std::string const& path) {
    // Searching bytes is sound in UTF-8, where neither separator occurs inside a longer character.
    // "a/b" gives "b", a path without separators comes back whole, and "a/b/" gives an empty name.
    std::size_t const at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}
