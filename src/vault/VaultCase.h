#pragma once

// The regression vault: a folder tree of recorded cases of the NURBS edit operations, read into
// memory, each case run again and its fresh result compared with the recorded one.
//
// Layout: the vault root holds group folders, a group folder holds case folders, and a case
// folder the six case files, each a one-chunk file of the plain gate (sys/CellFile.h):
//   "vault_obj.cell"   the case record (VaultObj): tolerance, operation key, the cells' keys
//   "opt.hcell"        the operation's option cell        (read when its key is not 0)
//   "sel.cell"         the input selection cell           (read when its key is not 0)
//   "sel_out.cell"     the expected output selection cell (read when its key is not 0)
//   "scene_in.nurbs"   the input model
//   "scene_out.nurbs"  the expected output model
// A file that cannot be read leaves its slot empty; the case stays in its group, and a case
// without an input model is not run. Groups and cases keep the order the file system lists
// them in. Paths are UTF-8 text throughout (folder names of any script load and rewrite the
// folder they name).
//
// A run creates the operation by its key, gives it the tolerance, hands it the option cell,
// the input selection and the input model through Processing, computes it (Alloc) and compares
// the output model with the expected model and the output selection with the expected one,
// each when it was recorded. The model comparison stops at the first structural difference (a
// code, see e_VaultCode); coordinates, UVs and weights are compared exactly, and the largest
// differences are measured beside. A case passes when the structure is equal, no value
// differs, the selection is equal and the fresh result is a valid model; its report text is
// then " obj_OK" alone.
//
// A case that cannot be compared fails, and its report says why: a case file there or named by
// the record that could not be read (" vault_obj_unread", " opt_unread", " sel_unread",
// " sel_out_unread", " scene_in_unread", " scene_out_unread"), an operation key that names no
// model class (" op_unknown"), or neither an expected model nor an expected selection
// (" no_expected_out"). A damaged expected output is never taken for an empty one.
//
// Host user-interface thread only; nothing is shared or locked.

#include "base/Container.h"
#include "ntools/edit/VaultObj.h"

#include <string>

template <class T>
class Nurbs;

// The model comparison codes; -1: no model was compared.
enum e_VaultCode : int {
    e_VaultNone = -1,
    e_VaultEqual = 0,
    e_VaultPntCnt = 1,     // point counts differ
    e_VaultElemCnt = 2,    // element counts differ
    e_VaultElemPntCnt = 3, // point-reference counts of an element differ
    e_VaultElemPnt = 4,    // a point reference differs
    e_VaultUvCnt = 5,      // UV entry counts differ
    e_VaultMat = 6,        // material name lists differ
    e_VaultUvMap = 7,      // UV-map name lists differ
};

// The outcome of one run.
struct VaultResult {
    int m_result = e_VaultNone; // the model comparison code
    int m_code = e_VaultNone;   // the same, kept with the error values
    double m_pos_err = 0.0;     // largest distance of corresponding points
    double m_uv_err = 0.0;      // largest distance of corresponding UV entries
    double m_wght_err = 0.0;    // largest difference of corresponding weights
    bool m_sel_equal = true;    // the output selection equals the expected one
};

// One group folder and its cases (owned), in file-system order.
template <class N>
struct VaultGroup {
    std::string m_path; // UTF-8
    Container<VaultObj> m_cases;
};
using VaultGroupD = VaultGroup<Nurbs<double>>;

// The owned cells of a case record are named by e_VaultSlot (ntools/edit/VaultObj.h).

// The case files, in the order of their bits in VaultObj::m_unread.
enum e_VaultFile : int {
    e_VaultFileObj = 0,
    e_VaultFileOpt,
    e_VaultFileSel,
    e_VaultFileSelOut,
    e_VaultFileSceneIn,
    e_VaultFileSceneOut,
    e_VaultFileCount,
};

// The case files' names.
inline constexpr char const* c_vault_obj_file = "vault_obj.cell";
inline constexpr char const* c_vault_opt_file = "opt.hcell";
inline constexpr char const* c_vault_sel_file = "sel.cell";
inline constexpr char const* c_vault_sel_out_file = "sel_out.cell";
inline constexpr char const* c_vault_scene_in_file = "scene_in.nurbs";
inline constexpr char const* c_vault_scene_out_file = "scene_out.nurbs";

// ---- Loading --------------------------------------------------------------------------------

// Empties the groups and loads every group folder of the root; an empty root or one that is no
// folder leaves them empty. Entries whose status cannot be read are skipped.
void LoadVaultTree(std::string const& root, Container<VaultGroupD>& groups);
// Loads every case folder of the group folder into the group (emptied first).
void LoadVaultGroup(VaultGroupD& group, std::string const& folder);
// Loads the case files of the folder into an empty case. The input model is prepared as the
// edit operations take a model read from the host (point topology, quantised iso parameters,
// arc-length caches); the expected model is kept as read. The files that could not be read are
// noted in the case (m_unread): the record and the input model whenever they do not read, a
// cell the record names, and the expected model when its file is there.
void LoadVaultCase(VaultObj& c, std::string const& folder);

// ---- Running and comparing --------------------------------------------------------------------

// Runs the case again (see above) and compares; the fresh result replaces the case's previous
// one, and the elapsed milliseconds are kept in the case. The initial result for a case that
// cannot run (no input model, an operation key of no registered model class).
VaultResult RunVaultTimed(VaultObj& c);
// Compares two models (see e_VaultCode); the error values of r are raised as measured.
int VaultCompareNurbs(Nurbs<double> const& actual, Nurbs<double> const& expected, VaultResult& r);
// Runs the case and composes its report: name is the last component of the case folder,
// text the fragments of why the case cannot be compared (see above), then of what differs
// (" pnt_cnt_diff", ..., " pnts:pos-err 0.0...", " sel_diff"), followed by " obj_OK" or
// " obj_ER" for the fresh result's validity when the case ran.
VaultResult VaultCompareReport(VaultObj& c, std::string& name, std::string& text);
// Whether a case with this result and report passed.
bool VaultPassed(VaultResult const& r, std::string const& text);

// The fresh result's output model, or null before a run.
Nurbs<double> const* VaultFreshModel(VaultObj const& c);
// Whether the case's operation class is an edit operation (its fresh result can be written).
bool VaultIsEditOp(VaultObj const& c);

// ---- Writing --------------------------------------------------------------------------------

// Writes the fresh result's output model over the case's "scene_out.nurbs"; false when the
// folder is gone, the case was not run or the save failed. The expected model in memory stays.
bool VaultRewriteSceneOut(VaultObj const& c);
// Records a case: the six files of the record and its cells (slots 0 to 4) in the folder,
// created when missing. False when a file could not be written.
bool SaveVaultCase(std::string const& folder, VaultObj const& c);

// The last component of a UTF-8 path (after the last '/' or '\\').
std::string VaultLastName(std::string const& path);
