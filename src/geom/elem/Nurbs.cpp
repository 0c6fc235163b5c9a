/*
 * Implements the geometry model Nurbs<T>: copying it, reading and writing it, merging other models
 * into it and answering questions about its topology. Elements in m_elems name points of the store
 * m_points by index, and UV entries and elements index the two name lists in the same way. Merging
 * has a fixed order: clone the elements, remap their points, then translate their UV-map and
 * material indexes. Queries that go from a point to its edges read the records made by
 * AllocPntTopo, so those must be built first and be current. Box searches read the boxes kept in
 * the elements instead.
 */
#include "geom/elem/Nurbs.h"

#include "base/MemBlock.h"
#include "cell/RegisterAllCells.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Remap.h"
#include "geom/elem/Triangle.h"
#include "geom/surface/Surface.h"

#include <cmath>
#include <limits>

// Pins the class keys of both instances at compile time, so a change that alters either value
// stops the build here.
static_assert(Nurbs<double>::c_skey == 0xd6da80de5521ebb2ull);
static_assert(Nurbs<float>::c_skey == 0x533b430906f58694ull);

namespace {

// The factories of the element kinds, by type code (1 to 7; slot 0 unused).
template <class T>
using ElemCreateTable = typename Nurbs<T>::ElemCreateFn[e_ElemNurbsSurface + 1];

// One instance per element class gives each a plain function of the same signature, whose address
// fits the table below. The new element belongs to the caller.
template <class E, class T>
Element<T>* NewElemOf(Points<T> const& store) {
    return new E(store);
}

// The kinds of this library are built in; the others are plugged in at start-up.
template <class T>
ElemCreateTable<T>& ElemCreates() {
    // The position in this list is the type code, so the order must follow the codes: 2, 3 and 4
    // are built in, while 1 and 5 to 7 stay null until SetElemCreate fills them. Being a
    // function-local static, the table exists from its first use, even if that comes from another
    // file's static initialiser. Each T has its own table.
    static ElemCreateTable<T> s_table = {nullptr,
                                         nullptr,
                                         &NewElemOf<Triangle<T>, T>,
                                         &NewElemOf<Quad<T>, T>,
                                         &NewElemOf<PolygonIsland<T>, T>,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    return s_table;
}

// Smallest number of bytes an element takes in a record: its type code and the material index
// of its header. Bounds how far a damaged element count may grow the container.
constexpr unsigned long long c_min_elem_bytes = 2 * sizeof(int);

} // namespace

// ---- Construction and copies -------------------------------------------------------------------

template <class T>
Nurbs<T>::Nurbs(Nurbs const& src) : BaseNurbs<T>(src) {
    // The base is copied by its own constructor; CopyNurbs then fills the store, elements and
    // names, which are still empty here.
    CopyNurbs(src);
}

// Builds a model from src's elements transformed by cs. Null elements and failed clones are
// skipped, so later ones move down: if element 1 of three is null, source element 2 becomes
// element 1 here. CopyNurbs, in contrast, keeps positions.
template <class T>
Nurbs<T>::Nurbs(Nurbs const& src, CSys<T> const& cs, e_CloneP mode, e_ClonePnt pnt) {
    int const n = src.m_elems.Length();
    for (int k = 0; k < n; ++k) {
        Element<T> const* e = src.m_elems[k];
        if (e == nullptr) continue;
        Element<T>* c = e->CloneCsToWorld(m_points, cs, mode);
        if (c != nullptr) AppendElem(c, n);
    }
    if (pnt == e_ClonePntFree) m_points.AddPntsNoElemTransf(src.m_points, src.m_elems, cs);
}

// The members go in reverse order: material names, UV-map names, elements, store; the base's
// master last.
template <class T>
Nurbs<T>::~Nurbs() = default;

// The store is copied before the elements because each clone is made against this model's
// m_points. A null element is appended as null, which keeps the distance between positions equal
// to that in src. Elements are added behind those already here, whereas the name lists are emptied
// first.
template <class T>
void Nurbs<T>::CopyNurbs(Nurbs const& src) {
    m_points.Copy(src.m_points);
    int const n = src.m_elems.Length();
    m_elems.ReAllocMem(m_elems.Length() + n);
    for (int k = 0; k < n; ++k) {
        Element<T> const* e = src.m_elems[k];
        AppendElem(e != nullptr ? e->Clone(m_points) : nullptr, n);
    }
    m_uv_names.Reset();
    // The call may move the array when it grows, so its result has to be stored back in m_items;
    // the same holds for MoveItemToCont in AppendElem and MapName.
    m_uv_names.m_items =
        AddContToCont(m_uv_names.m_items, m_uv_names.m_count, m_uv_names.m_capacity,
                      src.m_uv_names.m_items, src.m_uv_names.m_count);
    m_mat_names.Reset();
    m_mat_names.m_items =
        AddContToCont(m_mat_names.m_items, m_mat_names.m_count, m_mat_names.m_capacity,
                      src.m_mat_names.m_items, src.m_mat_names.m_count);
}

// Hands the pointer over to m_elems; from here on the caller must not delete it. A null elem is
// accepted and takes up a position. A step of zero or less is raised to 1, so the container is
// always asked to grow by something.
template <class T>
void Nurbs<T>::AppendElem(Element<T>* elem, int step) {
    m_elems.m_items = MoveItemToCont(m_elems.m_items, m_elems.m_count, m_elems.m_capacity, elem,
                                     step > 0 ? step : 1);
}

// ---- Element kinds -----------------------------------------------------------------------------

template <class T>
typename Nurbs<T>::ElemCreateFn Nurbs<T>::SetElemCreate(e_Elem type, ElemCreateFn create) {
    // A code outside 1 to 7 changes nothing. The old factory is returned so that a caller can
    // restore it, but null is ambiguous: it means either a bad code or a slot that was empty.
    // Setting null unplugs a kind, after which CreateElem returns null for it and Import fails on
    // records that hold it. No lock guards the table, so plug kinds in before other threads create
    // elements.
    if (type < e_ElemCurve || type > e_ElemNurbsSurface) return nullptr;
    ElemCreateFn& slot = ElemCreates<T>()[type];
    ElemCreateFn const old = slot;
    slot = create;
    return old;
}

// The code may come straight from a stream, hence the range check before it indexes the table.
// Null means an unknown code or a kind that is not plugged in; otherwise the caller owns the
// element.
template <class T>
Element<T>* Nurbs<T>::CreateElem(int code, Points<T> const& store) {
    if (code < e_ElemCurve || code > e_ElemNurbsSurface) return nullptr;
    ElemCreateFn const create = ElemCreates<T>()[code];
    return create != nullptr ? create(store) : nullptr;
}

// ---- Record ------------------------------------------------------------------------------------

template <class T>
bool Nurbs<T>::Import(MemBlockR& reader, double version) {
    // Points come first in the record, and their count is the bound for the reference checks on
    // the elements below. A false return leaves the points and elements read so far in the model,
    // so the caller should discard it.
    if (!m_points.Import(reader, version)) return false;
    int const nPnts = m_points.Length();
    int count = 0;
    if (!reader.ReadNext(count)) return false;
    if (count > 0) {
        // A damaged count must not reserve more than the stream can hold.
        unsigned long long const fit = reader.BytesLeft() / c_min_elem_bytes;
        // With 4-byte ints an element needs at least 8 bytes: 80 bytes left give fit 10, so a
        // count of 1000000 yields a growth of 11, while a count of 5 is used as it is. The cast
        // cannot overflow, because it is reached only when fit is below count. The loop still runs
        // to count and ends at the first failed read.
        int const growth =
            static_cast<unsigned long long>(count) <= fit ? count : static_cast<int>(fit) + 1;
        for (int j = 0; j < count; ++j) {
            int code = -1;
            if (!reader.ReadNext(code)) return false;
            Element<T>* const e = CreateElem(code, m_points);
            if (e == nullptr) return false;
            // The position j is right for a model that starts empty: the loop skips no element,
            // since a failure ends the import.
            e->m_elem_i = j;
            bool ok = e->Import(reader, version);
            // Every reference read must name a point of this store (or none) and a UV range
            // inside its list: the queries index the store with them unchecked. The element
            // must then pass its kind's own check (a surface has its loops, a curve its
            // segments), which the operations rely on without checking again. A point held
            // twice (where two segments of a curve meet, a closed grid's overlap row) must be
            // one stored point: the point walks take one reference for both.
            if (ok) {
                PntTopo t;
                // m_twin is null where a point is held once. A reference of -1 names no stored
                // point and is allowed. The walk stops at the first bad reference.
                do {
                    ShaPRef<T, PRef<T> const> const sha = e->ShaPC(t);
                    for (PRef<T> const* r : {sha.m_p, sha.m_twin})
                        if (r != nullptr && (r->m_pnt < -1 || r->m_pnt >= nPnts)) ok = false;
                    if (sha.m_p != nullptr && sha.m_twin != nullptr &&
                        sha.m_twin->m_pnt != sha.m_p->m_pnt)
                        ok = false;
                } while (ok && e->IterElemShaP(t));
                // The shared points leave out the end of an edge that no next edge starts (a
                // flat surface's loop whose last edge stops short of its first): every point
                // of every edge is checked as well.
                PntTopo p;
                while (ok) {
                    int const pnt = e->Pnt(p);
                    if (pnt < -1 || pnt >= nPnts) ok = false;
                    if (!e->IterElemP(p)) break;
                }
                // The kind's own check runs only after the references have passed, so it does not
                // work on indexes outside the store.
                ok = ok && e->IsValid();
            }
            // The element is not in m_elems yet, so nothing else would free it.
            if (!ok) {
                delete e;
                return false;
            }
            AppendElem(e, growth);
        }
    }
    return ContImport(m_uv_names, reader, version) && ContImport(m_mat_names, reader, version);
}

// Writes what Import reads, in the same order: points, element count, a type code before each
// element's own data, UV-map names, material names. A change on one side needs the same change on
// the other. Elements must be non-null here, which IsValid checks.
template <class T>
bool Nurbs<T>::Export(MemBlockW& writer) const {
    if (!m_points.Export(writer)) return false;
    int const count = m_elems.Length();
    if (!writer.WriteNextRaw(&count, sizeof(count))) return false;
    for (int j = 0; j < count; ++j) {
        Element<T> const* e = m_elems[j];
        int const code = e->Type();
        if (!writer.WriteNextRaw(&code, sizeof(code)) || !e->Export(writer)) return false;
    }
    return ContExport(m_uv_names, writer) && ContExport(m_mat_names, writer);
}

// ---- Host links, box, validation ---------------------------------------------------------------

template <class T>
void Nurbs<T>::ClearPlatf() {
    // Cuts the links to the host: points count as new with host 0, and elements lose their host
    // polygon. CalcPlatfElemEtp then puts each edge in its second list.
    for (int j = 0; j < m_points.Length(); ++j) {
        m_points.m_pnts[j].m_status = Pnt<T>::c_new;
        m_points.m_pnts[j].m_host = 0;
    }
    for (int k = 0; k < m_elems.Length(); ++k)
        if (m_elems[k] != nullptr) m_elems[k]->m_host_pol = nullptr;
}

// The box of the stored points, including points that no element uses. With no points it stays as
// SetEmpty leaves it.
template <class T>
BBox<T> Nurbs<T>::CalcPntBox() const {
    BBox<T> box;
    box.SetEmpty();
    for (int j = 0; j < m_points.Length(); ++j) box.AddPnt(m_points.m_pnts[j].m_pos);
    return box;
}

// Joins the boxes kept in the elements without recomputing them, so they must be current. Stored
// points that no element uses do not count here, unlike in CalcPntBox.
template <class T>
BBox<T> Nurbs<T>::CalcBox() const {
    BBox<T> box;
    box.SetEmpty();
    for (int k = 0; k < m_elems.Length(); ++k)
        if (m_elems[k] != nullptr) box.AddBox(m_elems[k]->m_box);
    return box;
}

// Recomputes only while m_box is marked invalid. AddNurbs, AddPoints and AddUntouchedElem clear
// that mark; code that moves points directly must clear it too, or the old box is returned.
template <class T>
BBox<T>& Nurbs<T>::BoxDefer() {
    if (!m_box.valid) m_box = CalcPntBox();
    return m_box;
}

// The store is checked against the elements first, then each element by its kind, then the two
// name lists. A null element makes the model invalid, although copying and merging tolerate one.
template <class T>
bool Nurbs<T>::IsValid() const {
    if (!m_points.IsValid(m_elems)) return false;
    for (int k = 0; k < m_elems.Length(); ++k)
        if (m_elems[k] == nullptr || !m_elems[k]->IsValid()) return false;
    return IsValidUv() && IsValidMat();
}

namespace {

// Whether every flag is set.
bool AllSet(DynamicArray<bool> const& flags) {
    // An empty list passes, so a model without names and without uses of names is valid.
    for (int j = 0; j < flags.Length(); ++j)
        if (!flags[j]) return false;
    return true;
}

} // namespace

// Checks both directions: each UV entry must name a listed map, and each listed name must be used.
// With two names and entries that all use map 0, used[1] stays false and the model is invalid.
template <class T>
bool Nurbs<T>::IsValidUv() const {
    auto const buff = BoolBuffScopeSL();
    DynamicArray<bool>& used = buff.GetObj()->m_value;
    int const names = m_uv_names.Length();
    used.ReAlloc(names);
    // Cleared by hand, since the scratch list may hold values from an earlier use.
    for (int j = 0; j < names; ++j) used[j] = false;
    for (int k = 0; k < m_points.m_uvs.Length(); ++k) {
        int const map = m_points.m_uvs[k].m_map;
        if (map < 0 || map >= names) return false;
        used[map] = true;
    }
    return AllSet(used);
}

// As IsValidUv, but a negative material index means none and passes, whereas a UV entry must have
// a map. The test against names also keeps the write to used inside the list.
template <class T>
bool Nurbs<T>::IsValidMat() const {
    auto const buff = BoolBuffScopeSL();
    DynamicArray<bool>& used = buff.GetObj()->m_value;
    int const names = m_mat_names.Length();
    used.ReAlloc(names);
    for (int j = 0; j < names; ++j) used[j] = false;
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<T> const* e = m_elems[k];
        if (e == nullptr || e->m_mat < 0) continue;
        if (e->m_mat >= names) return false;
        used[e->m_mat] = true;
    }
    return AllSet(used);
}

// ---- Scratch -----------------------------------------------------------------------------------

template <class T>
SSlave<SMBuff<DynamicArray<bool>>> Nurbs<T>::BoolBuffScopeSL() {
    // One buffer per thread and per T, so const queries on different threads do not share scratch
    // memory. The returned object stands for the use of the buffer, and callers keep it in a local
    // for as long as they touch the list.
    thread_local SMBuff<DynamicArray<bool>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<int>>> Nurbs<T>::IntBuffScopeSL() {
    thread_local SMBuff<DynamicArray<int>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

// A second integer buffer, separate from that of IntBuffScopeSL, so that one function can work
// with two integer lists at once.
template <class T>
SSlave<SMBuff<DynamicArray<int>>> Nurbs<T>::Int2BuffScopeSL() {
    thread_local SMBuff<DynamicArray<int>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<EdgTopo>>> Nurbs<T>::EtpBuffScopeSL() {
    thread_local SMBuff<DynamicArray<EdgTopo>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

// ---- Registry ----------------------------------------------------------------------------------

void RegisterNurbsCells() {
    RegisterCellClass<BaseNurbs<double>>();
    RegisterCellClass<BaseNurbs<float>>();
    RegisterCellClass<Nurbs<double>>();
    RegisterCellClass<Nurbs<float>>();
}

void RegisterKernelCells() {
    RegisterAllCells();
    RegisterNurbsCells();
}

// ==== Building and merging ====================================================================
//
// Building and merging of the geometry model: elements of another model are cloned with their
// control points still naming the other model's stored points, then RemapAppended gives them
// points of this model, copying each used point once.

namespace {

// Whether two slots of name lists hold the same name (two empty slots are the same).
bool IsSameName(DynamicString<char> const* a, DynamicString<char> const* b) {
    if (a == nullptr || b == nullptr) return a == b;
    // Lengths are compared first, so the loop can index both names with the same j. The comparison
    // is exact, including case.
    int const n = a->CharCount();
    if (n != b->CharCount()) return false;
    for (int j = 0; j < n; ++j)
        if ((*a)[j] != (*b)[j]) return false;
    return true;
}

// Maps name i of src into dst: the index of the same name in dst, appending a copy when dst
// lacks it. map holds one entry per src name, -1 until asked.
int MapName(Container<DynamicString<char>>& dst, Container<DynamicString<char>> const& src,
            DynamicArray<int>& map, int i) {
    // The map remembers earlier answers, so each src name is searched for once. With dst {A, B}
    // and src {B, C}, name 0 maps to 1, and name 1 is appended and maps to 2. If dst holds a name
    // twice, the first one is taken.
    if (map[i] >= 0) return map[i];
    DynamicString<char> const* name = src[i];
    for (int k = 0; k < dst.Length(); ++k) {
        if (IsSameName(dst[k], name)) {
            map[i] = k;
            return k;
        }
    }
    // A clone is appended, so dst does not share the string with src. An empty slot is appended as
    // an empty slot.
    dst.m_items = MoveItemToCont(dst.m_items, dst.m_count, dst.m_capacity,
                                 name != nullptr ? name->Clone() : nullptr, src.Length());
    map[i] = dst.Length() - 1;
    return map[i];
}

// Must run before MapName, which takes any entry of 0 or more as an answer already found.
void IniNameMap(DynamicArray<int>& map, int n) {
    map.ReAlloc(n);
    for (int j = 0; j < n; ++j) map[j] = -1;
}

} // namespace

// ---- Remapping of appended elements ------------------------------------------------------------

template <class T>
void Nurbs<T>::RemapAppended(int first, Points<T> const* src, Container<Element<T>> const* srcElems,
                             int maps) {
    // Gives the elements from first on points of this store. The UV entries it adds still carry
    // src's map indexes, with maps as their number, which is why MergeUvNames has to come
    // afterwards.
    Remap<T> remap(m_points, src, e_RemapFast, nullptr);
    remap.AllocRemapFast(m_elems, first, srcElems, static_cast<unsigned int>(maps), f_RemapNone);
}

// ---- Name lists --------------------------------------------------------------------------------

namespace {

// Builds map (one entry per src name, -1 for a name nothing uses) so that every src name whose
// flag is set names the same name in dst; dst takes, in src order, the used names it lacks.
void MapUsedNames(Container<DynamicString<char>>& dst, Container<DynamicString<char>> const& src,
                  DynamicArray<bool> const& used, DynamicArray<int>& map) {
    IniNameMap(map, src.Length());
    for (int i = 0; i < src.Length(); ++i)
        if (used[i]) MapName(dst, src, map, i);
}

// Material indexes of the elements from `first` on (indexes into src's material list) become
// indexes into dst's list, which takes every name they use and lacks; an index outside src's
// list becomes -1 (none).
template <class T>
void MergeMatNames(Container<Element<T>>& elems, int first, Container<DynamicString<char>>& dst,
                   Container<DynamicString<char>> const& src) {
    // Two passes, because the map can be built only once the used names are known. With dst
    // {steel}, src {wood, steel, glass} and elements using 1, 2 and 9, the map is {-1, 0, 1}, dst
    // becomes {steel, glass}, and the elements end with 0, 1 and -1. Run it once per merge: a
    // second run would read dst indexes as src indexes. Elements before first already index dst
    // and are left alone.
    int const n = src.Length();
    DynamicArray<bool> used(n);
    for (int i = 0; i < n; ++i) used[i] = false;
    for (int k = first; k < elems.Length(); ++k) {
        int const m = elems[k]->m_mat;
        if (m >= 0 && m < n) used[m] = true;
    }
    DynamicArray<int> map;
    MapUsedNames(dst, src, used, map);
    for (int k = first; k < elems.Length(); ++k) {
        int& m = elems[k]->m_mat;
        if (m >= 0) m = m < n ? map[m] : -1;
    }
}

// The UV-map indexes of the UV entries from `first` on likewise.
template <class T>
void MergeUvNames(DynamicArray<PntUv<T>>& uvs, int first, Container<DynamicString<char>>& dst,
                  Container<DynamicString<char>> const& src) {
    // The entries from first on must be exactly those added by the merge, so callers note the
    // length of the UV list before they clone anything.
    int const n = src.Length();
    DynamicArray<bool> used(n);
    for (int i = 0; i < n; ++i) used[i] = false;
    for (int k = first; k < uvs.Length(); ++k) {
        int const m = uvs[k].m_map;
        if (m >= 0 && m < n) used[m] = true;
    }
    DynamicArray<int> map;
    MapUsedNames(dst, src, used, map);
    for (int k = first; k < uvs.Length(); ++k) {
        int& m = uvs[k].m_map;
        if (m >= 0) m = m < n ? map[m] : -1;
    }
}

} // namespace

// ---- Merging -----------------------------------------------------------------------------------

template <class T>
Vec2<int> Nurbs<T>::AddNurbs(Nurbs const& src, DynamicArray<int> const* sel, CSys<T> const* cs) {
    // Both lengths are read before anything is appended; they mark where the new elements and UV
    // entries begin for the remap and name merges below.
    int const first = m_elems.Length();
    int const uvFirst = m_points.m_uvs.Length();
    // A null sel takes all of src. A given list is followed in its own order, and an index listed
    // twice is cloned twice, unlike in AddUntouchedElem.
    int const n = sel != nullptr ? sel->Length() : src.m_elems.Length();
    for (int j = 0; j < n; ++j) {
        int const i = sel != nullptr ? (*sel)[j] : j;
        if (i < 0 || i >= src.m_elems.Length() || src.m_elems[i] == nullptr) continue;
        Element<T> const& se = *src.m_elems[i];
        Element<T>* c = nullptr;
        if (cs != nullptr) {
            // The transformed positions, not the copied stored ones, are the ones that count.
            c = se.CloneCsToWorld(m_points, *cs, e_ClonePKeep);
            if (c != nullptr) c->DirtyPntModif();
        } else {
            c = se.CloneDirtyPnt(m_points);
        }
        if (c != nullptr) AppendElem(c, n);
    }
    // The order from here on matters: the clones need points of this store first, then the new UV
    // entries and elements get their name indexes translated while these still refer to src's
    // lists.
    m_box.valid = false;
    RemapAppended(first, &src.m_points, &src.m_elems, src.m_uv_names.Length());
    MergeUvNames(m_points.m_uvs, uvFirst, m_uv_names, src.m_uv_names);
    MergeMatNames(m_elems, first, m_mat_names, src.m_mat_names);
    // The first new position and the number of elements added, which can be less than asked for. A
    // model of 5 elements given sel {0, 2, 99} from a src of 3 returns (5, 2) if both clones
    // succeed.
    return Vec2<int>(first, m_elems.Length() - first);
}

// Appends positions only, without elements. Indexes outside src are skipped, so the number added
// can be below n.
template <class T>
void Nurbs<T>::AddPoints(Nurbs const& src, DynamicArray<int> const* sel, CSys<T> const* cs) {
    int const n = sel != nullptr ? sel->Length() : src.m_points.Length();
    m_points.ReAllocMem(m_points.Length() + n);
    for (int j = 0; j < n; ++j) {
        int const i = sel != nullptr ? (*sel)[j] : j;
        if (i < 0 || i >= src.m_points.Length()) continue;
        Vec3<T> p = src.m_points.m_pnts[i].m_pos;
        // The input is a temporary copy, because p is also the output: coordinates written early
        // must not feed the later ones.
        if (cs != nullptr) cs->CalcPntCsToWorld(p, Vec3<T>(p));
        m_points.AddPoint(p, n);
    }
    m_box.valid = false;
}

// Brings back the elements of src that an operation did not touch. The flags serve twice, first
// marking the touched elements and then those already returned.
template <class T>
void Nurbs<T>::AddUntouchedElem(Nurbs const& src, DynamicArray<int> const& touched) {
    int const n = src.m_elems.Length();
    auto const buff = BoolBuffScopeSL();
    DynamicArray<bool>& flag = buff.GetObj()->m_value;
    flag.ReAlloc(n);
    for (int j = 0; j < n; ++j) flag[j] = false;
    int untouched = n;
    for (int j = 0; j < touched.Length(); ++j) {
        int const i = touched[j];
        // Bad and repeated indexes must not lower the count: with n = 5 and touched {1, 1, 7},
        // untouched ends at 4.
        if (i < 0 || i >= n || flag[i]) continue;
        flag[i] = true;
        --untouched;
    }
    if (untouched <= 0) return;
    int const first = m_elems.Length();
    int const uvFirst = m_points.m_uvs.Length();
    m_elems.ReAllocMem(first + untouched);
    for (int k = 0; k < n; ++k) {
        if (flag[k] || src.m_elems[k] == nullptr) continue;
        // Each element goes back once, however the list was made.
        flag[k] = true;
        Element<T>* c = src.m_elems[k]->CloneDirtyPnt(m_points);
        if (c != nullptr) AppendElem(c, untouched);
    }
    // The same order as in AddNurbs: points first, then UV-map names, then material names.
    RemapAppended(first, &src.m_points, &src.m_elems, src.m_uv_names.Length());
    MergeUvNames(m_points.m_uvs, uvFirst, m_uv_names, src.m_uv_names);
    MergeMatNames(m_elems, first, m_mat_names, src.m_mat_names);
    m_box.valid = false;
}

// ==== Topology ================================================================================
//
// Topology of the geometry model: the point topology (which element positions use each stored
// point), edge counts and lists, shared and open edges, edge walks, connectivity and box
// searches. Coincidence is always by stored point, never by position, except in the control-
// point test of CalcPntTouched.

namespace {

// A kind mask with a bit of a surface kind (type codes 2 to 7).
bool IsSurfFlag(f_Elem flag) {
    // A kind's bit is at the position of its type code, so clearing the two lowest bits drops the
    // curve's bit: a curve's 2 gives 0, while code 3 has bit 8 and remains.
    return (static_cast<unsigned>(flag) & ~3u) != 0;
}

// A Bezier or NURBS surface (type codes 6 and 7).
bool IsGridSurfType(e_Elem type) {
    return type == e_ElemBezierSurface || type == e_ElemNurbsSurface;
}

EdgTopo EdgOf(PntTopo const& t) {
    return EdgTopo{t.m_elem, t.m_ih, t.m_edg};
}

// Sets the edge only and leaves m_orient at its default; CalcEdgIncidSEtp fills it in afterwards
// where the direction matters.
SurfEtp SEtpOf(EdgTopo const& e) {
    SurfEtp s;
    s.m_elem = e.m_elem;
    s.m_ih = e.m_ih;
    s.m_edg = e.m_edg;
    return s;
}

// Makes flags hold at least n entries, the added ones cleared.
void GrowFlags(DynamicArray<bool>& flags, int n) {
    // Entries already there keep their value, which lets callers pass one flag list through
    // several searches. A longer list is not cut.
    int const had = flags.Length();
    if (had >= n) return;
    flags.ReAlloc(n);
    for (int j = had; j < n; ++j) flags[j] = false;
}

// Whether two boxes overlap within tol: on the two view-plane coordinates for views 0 to 5,
// on all three otherwise.
template <class A, class B>
bool IsOverlap(BBox<A> const& a, BBox<B> const& b, e_PAxis view, double tol) {
    // Both boxes are brought to double, so a float element box can be compared with the double
    // search box. The range test on view also guards the index into the axis tables.
    BBox<double> da;
    BBox<double> db;
    for (int k = 0; k < 3; ++k) {
        da.min[k] = a.min[k];
        da.max[k] = a.max[k];
        db.min[k] = b.min[k];
        db.max[k] = b.max[k];
    }
    if (view >= 0 && view <= 5) return da.IsBoxOverlap(db, s_xpaxis[view], s_ypaxis[view], tol);
    return da.IsBoxOverlap(db, tol);
}

} // namespace

// Filters the element's raw index: anything outside the store becomes -1, so callers can index
// m_points after one sign test.
template <class T>
int Nurbs<T>::StoredPnt(Element<T> const& elem, PntTopo const& t) const {
    int const p = elem.Pnt(t);
    return p >= 0 && p < m_points.Length() ? p : -1;
}

// ---- Point topology and caches -----------------------------------------------------------------

template <class T>
void Nurbs<T>::AllocPntTopo() {
    // Builds one flat record list grouped by point, in three steps: count the uses of each point,
    // turn the counts into starts, then place the records. Uses of 2, 1 and 3 give starts 0, 2 and
    // 3 and a total of 6. The records carry element, loop and edge, which the shared-edge queries
    // and walks read. Elements must be non-null.
    int const n = m_points.Length();
    for (int j = 0; j < n; ++j) m_points.m_pnts[j].m_topo = Interval{};
    // Positions without a stored point of this store have no record (the caller is to give
    // every control point a stored point first; a damaged index must not be written through).
    for (int j = 0; j < n; ++j) m_points.m_pnts[j].m_topo.count = 0;
    int total = 0;
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<T> const& e = *m_elems[k];
        PntTopo t;
        t.m_elem = k;
        do {
            int const p = StoredPnt(e, t);
            // In a do-while, continue goes to the condition, so the walk still advances past a
            // position without a stored point.
            if (p < 0) continue;
            ++m_points.m_pnts[p].m_topo.count;
            ++total;
        } while (e.IterElemEdgPnt(t));
    }
    int sum = 0;
    for (int j = 0; j < n; ++j) {
        Interval& r = m_points.m_pnts[j].m_topo;
        r.start = sum;
        sum += r.count;
        // The count is set back to 0 to serve as the fill position in the second walk, which
        // brings it up to its full value again. Both walks must therefore visit the same
        // positions.
        r.count = 0;
    }
    m_points.m_topo.Reset();
    m_points.m_topo.ReAlloc(total);
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<T> const& e = *m_elems[k];
        PntTopo t;
        t.m_elem = k;
        do {
            int const p = StoredPnt(e, t);
            if (p < 0) continue;
            Interval& r = m_points.m_pnts[p].m_topo;
            PntTopo rec = t;
            rec.m_elem = k;
            rec.m_pnt = p;
            m_points.m_topo[r.start + r.count] = rec;
            ++r.count;
        } while (e.IterElemEdgPnt(t));
    }
}

// A non-empty m_topo is taken as current, so after a change of points or elements it must be
// emptied or AllocPntTopo called directly. The stages run in separate loops: when several are
// asked for, each is done for all elements before the next one begins.
template <class T>
void Nurbs<T>::AllocBuff(unsigned int flags) {
    if ((flags & f_NurbsBuffPntTopo) != 0 && m_points.m_topo.Length() == 0) AllocPntTopo();
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<T>& e = *m_elems[k];
        if ((flags & f_NurbsBuffIso) != 0) e.AllocIso(1);
    }
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<T>& e = *m_elems[k];
        if ((flags & f_NurbsBuffEdg) != 0) e.AllocEdg();
    }
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<T>& e = *m_elems[k];
        if ((flags & f_NurbsBuffLength) != 0) e.AllocLength();
    }
}

// ---- Edge counts and lists ---------------------------------------------------------------------

template <class T>
int Nurbs<T>::CalcAllEtpCount() const {
    int n = 0;
    for (int k = 0; k < m_elems.Length(); ++k) n += m_elems[k]->CalcElemEdgCount();
    return n;
}

template <class T>
int Nurbs<T>::CalcElemEtpCount(DynamicArray<int> const& elems) const {
    // An index listed twice counts twice, matching the CalcSEtp that takes a list, which also
    // repeats its edges.
    int n = 0;
    for (int j = 0; j < elems.Length(); ++j) {
        int const k = elems[j];
        if (k >= 0 && k < m_elems.Length()) n += m_elems[k]->CalcElemEdgCount();
    }
    return n;
}

// Fills first with the number of edges before each element. Elements with 3, 4 and 1 edges give
// {0, 3, 7} and return 8. CalcSurEtpLoop uses these offsets to number edges, and the returned
// total is the length its visited list needs.
template <class T>
int Nurbs<T>::CalcEtpCount(DynamicArray<int>& first) const {
    int const n = m_elems.Length();
    first.Reset();
    first.ReAlloc(n);
    int total = 0;
    for (int k = 0; k < n; ++k) {
        first[k] = total;
        total += m_elems[k]->CalcElemEdgCount();
    }
    return total;
}

template <class T>
int Nurbs<T>::CalcSurEdgCount() const {
    int n = 0;
    for (int k = 0; k < m_elems.Length(); ++k)
        if (IsSurfFlag(m_elems[k]->Flag())) n += m_elems[k]->CalcElemEdgCount();
    return n;
}

namespace {

// Calls f(edge) for every edge of element k, in the order of IterElemEdgFwd from loop 0, edge 0.
template <class T, class F>
void ForElemEdges(Element<T> const& e, int k, F f) {
    // Runs by count, so it does not depend on how the iteration behaves after the last edge. The
    // element index is set again before each call, so f sees k whatever the step left there.
    int const n = e.CalcElemEdgCount();
    EdgTopo t{k, 0, 0};
    for (int j = 0; j < n; ++j) {
        t.m_elem = k;
        f(t);
        e.IterElemEdgFwd(t);
    }
}

} // namespace

template <class T>
void Nurbs<T>::CalcSEtp(DynamicArray<SurfEtp>& out) const {
    out.Reset();
    int const total = CalcAllEtpCount();
    for (int k = 0; k < m_elems.Length(); ++k)
        ForElemEdges(*m_elems[k], k, [&](EdgTopo const& e) { out.Add(SEtpOf(e), total); });
}

// Edges follow the order of the list, and indexes that name no element are skipped.
template <class T>
void Nurbs<T>::CalcSEtp(DynamicArray<SurfEtp>& out, DynamicArray<int> const& elems) const {
    out.Reset();
    int const total = CalcElemEtpCount(elems);
    for (int j = 0; j < elems.Length(); ++j) {
        int const k = elems[j];
        if (k < 0 || k >= m_elems.Length()) continue;
        ForElemEdges(*m_elems[k], k, [&](EdgTopo const& e) { out.Add(SEtpOf(e), total); });
    }
}

// Takes edges with both ends in the list; points between the ends do not matter. Results are
// appended without emptying out, unlike in CalcSEtp, and an edge shared by two elements appears
// once for each.
template <class T>
void Nurbs<T>::CalcPntsSEtp(DynamicArray<SurfEtp>& out, DynamicArray<int> const& pnts) const {
    DynamicArray<bool> listed;
    GrowFlags(listed, m_points.Length());
    for (int j = 0; j < pnts.Length(); ++j)
        if (pnts[j] >= 0 && pnts[j] < listed.Length()) listed[pnts[j]] = true;
    for (int k = 0; k < m_elems.Length(); ++k)
        ForElemEdges(*m_elems[k], k, [&](EdgTopo const& e) {
            int const s = EdgStartPnt(e);
            int const t = EdgEndPnt(e);
            if (s >= 0 && t >= 0 && listed[s] && listed[t]) out.Add(SEtpOf(e), 16);
        });
}

// One listed end is enough here: for an edge from point 4 to point 7, the list {4} selects it here
// but not in CalcPntsSEtp. Results are appended to out.
template <class T>
void Nurbs<T>::CalcPntsIncidSEtp(DynamicArray<SurfEtp>& out, DynamicArray<int> const& pnts) const {
    DynamicArray<bool> listed;
    GrowFlags(listed, m_points.Length());
    for (int j = 0; j < pnts.Length(); ++j)
        if (pnts[j] >= 0 && pnts[j] < listed.Length()) listed[pnts[j]] = true;
    for (int k = 0; k < m_elems.Length(); ++k)
        ForElemEdges(*m_elems[k], k, [&](EdgTopo const& e) {
            int const s = EdgStartPnt(e);
            int const t = EdgEndPnt(e);
            if ((s >= 0 && listed[s]) || (t >= 0 && listed[t])) out.Add(SEtpOf(e), 16);
        });
}

// Sorts edges by whether their element has a host polygon; both lists are appended to, not
// emptied.
template <class T>
void Nurbs<T>::CalcPlatfElemEtp(DynamicArray<EdgTopo>& platf, DynamicArray<EdgTopo>& other) const {
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<T> const& e = *m_elems[k];
        DynamicArray<EdgTopo>& to = e.m_host_pol != nullptr ? platf : other;
        ForElemEdges(e, k, [&](EdgTopo const& t) { to.Add(t, 16); });
    }
}

// ---- Edge ends ---------------------------------------------------------------------------------

template <class T>
int Nurbs<T>::EdgStartPnt(EdgTopo const& e) const {
    // The result is the element's raw index, not filtered as in StoredPnt, so callers that look up
    // the point's records check its range themselves.
    if (e.m_elem < 0 || e.m_elem >= m_elems.Length()) return -1;
    Element<T> const& el = *m_elems[e.m_elem];
    PntTopo t;
    el.CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    return el.Pnt(t);
}

template <class T>
int Nurbs<T>::EdgEndPnt(EdgTopo const& e) const {
    if (e.m_elem < 0 || e.m_elem >= m_elems.Length()) return -1;
    return m_elems[e.m_elem]->EdgEndPnt(e);
}

// An edge whose ends are one point gives that point back. A result of -1 can mean that pnt is no
// end of the edge or that the other end has no stored point, so CalcSurEtpLoop tests the ends
// separately.
template <class T>
int Nurbs<T>::CalcOppositeEtpPnt(EdgTopo const& e, int pnt) const {
    int const s = EdgStartPnt(e);
    int const t = EdgEndPnt(e);
    if (pnt == s) return t;
    if (pnt == t) return s;
    return -1;
}

// Gives the tangent at the end where pnt lies and returns false when it lies at neither. The start
// is tested first, so on an edge that closes on one point the start tangent is given.
template <class T>
bool Nurbs<T>::CalcEdgEndPntTan(BRay<T>& out, EdgTopo const& e, e_InOut dir, int pnt) const {
    int code = 0;
    if (pnt == EdgStartPnt(e))
        code = e_TanStartFwd;
    else if (pnt == EdgEndPnt(e))
        code = e_TanEndRev;
    else
        return false;
    // Relies on the order of the e_TanPos values: around each of the two base codes, the next
    // value serves e_InOutOut and the previous one the remaining direction. Reordering that enum
    // would silently pick other tangents.
    int const pos = dir == e_InOutIn ? code : dir == e_InOutOut ? code + 1 : code - 1;
    m_elems[e.m_elem]->CalcEdgTan(out, e, static_cast<e_TanPos>(pos));
    return true;
}

// ---- Shared edges ------------------------------------------------------------------------------

template <class T>
bool Nurbs<T>::IsSharedEdg(EdgTopo const& a, EdgTopo const& b) const {
    // Within one element an edge is shared only with itself, even if two of its edges use the same
    // stored points.
    if (a.m_elem == b.m_elem) return a.m_ih == b.m_ih && a.m_edg == b.m_edg;
    int const n = m_elems.Length();
    if (a.m_elem < 0 || a.m_elem >= n || b.m_elem < 0 || b.m_elem >= n) return false;
    Element<T> const& ea = *m_elems[a.m_elem];
    Element<T> const& eb = *m_elems[b.m_elem];
    int const count = ea.EdgPntCount(a);
    if (count != eb.EdgPntCount(b)) return false;
    PntTopo ta;
    PntTopo tb;
    ea.CalcPT(ta, a.m_elem, a.m_ih, a.m_edg, 0);
    eb.CalcPT(tb, b.m_elem, b.m_ih, b.m_edg, 0);
    // A control point without a stored point coincides with nothing.
    auto same = [&] {
        int const p = ea.Pnt(ta);
        return p >= 0 && p == eb.Pnt(tb);
    };
    // The first points decide the direction: if they coincide, the edges are compared forwards
    // only.
    if (same()) {
        for (int j = 1; j < count; ++j) {
            ea.IterEdgPnt(ta);
            eb.IterEdgPnt(tb);
            if (!same()) return false;
        }
        return true;
    }
    // Otherwise b is read from its end. For a = 1-2-3 and b = 3-2-1 the first points differ, so b
    // starts at position 2 and steps back, giving 1, 2, 3 as well. The first round compares before
    // stepping.
    eb.CalcPT(tb, b.m_elem, b.m_ih, b.m_edg, count - 1);
    for (int j = 0; j < count; ++j) {
        if (j > 0) {
            ea.IterEdgPnt(ta);
            eb.IterEdgPntRev(tb);
        }
        if (!same()) return false;
    }
    return true;
}

// Finds another surface edge with the same stored points. Such an edge must contain e's start
// point, so searching that point's records is enough. If several match, the first in record order
// is taken, and out stays unchanged on false.
template <class T>
bool Nurbs<T>::CalcEdgIncidSEtp(SurfEtp& out, SurfEtp const& e) const {
    int const p = EdgStartPnt(e);
    if (p < 0 || p >= m_points.Length()) return false;
    Interval const r = m_points.m_pnts[p].m_topo;
    // Rejects a point without records and a run that reaches past the list. The sum is made in 64
    // bits so that large values cannot overflow.
    if (!IsIntrUsed(r) || static_cast<long long>(r.start) + r.count > m_points.m_topo.Length())
        return false;
    for (int k = r.start; k < r.start + r.count; ++k) {
        PntTopo const& rec = m_points.m_topo[k];
        if (rec.m_elem < 0 || rec.m_elem >= m_elems.Length()) continue;
        Element<T> const& el = *m_elems[rec.m_elem];
        if (!IsSurfFlag(el.Flag()) || rec.IsEqualEdg(e)) continue;
        EdgTopo const re = EdgOf(rec);
        if (!IsSharedEdg(re, e)) continue;
        out = SEtpOf(re);
        // An orientation is given only if e has one. If p is the first point of the found edge,
        // the element's own orientation is taken; otherwise it is reversed, 0 becoming 1 and any
        // other value 0.
        if (!(e.m_orient == e_CwAcw::c_undecided)) {
            int const o = el.Orient().m_value;
            out.m_orient = rec.m_pt == 0 ? e_CwAcw(o) : e_CwAcw(o == 0 ? 1 : 0);
        }
        return true;
    }
    return false;
}

// Unlike CalcEdgIncidSEtp, this counts e itself when it belongs to a surface: a border edge gives
// 1 and an edge between two surfaces gives 2. Only the first two are stored, but counting goes on,
// so a result of 3 or more reveals an edge with further surfaces. Parts of out that are not
// reached keep their old value.
template <class T>
int Nurbs<T>::CalcEdgShaEtpsMax2(Vec2<EdgTopo>& out, EdgTopo const& e) const {
    int const p = EdgStartPnt(e);
    if (p < 0 || p >= m_points.Length()) return 0;
    Interval const r = m_points.m_pnts[p].m_topo;
    if (!IsIntrUsed(r) || static_cast<long long>(r.start) + r.count > m_points.m_topo.Length())
        return 0;
    int count = 0;
    for (int k = r.start; k < r.start + r.count; ++k) {
        PntTopo const& rec = m_points.m_topo[k];
        if (rec.m_elem < 0 || rec.m_elem >= m_elems.Length()) continue;
        if (!IsSurfFlag(m_elems[rec.m_elem]->Flag())) continue;
        EdgTopo const re = EdgOf(rec);
        if (!IsSharedEdg(re, e)) continue;
        if (count == 0) out.x = re;
        if (count == 1) out.y = re;
        ++count;
    }
    return count;
}

// An edge is open when exactly one recorded edge holds all its points, namely the edge itself.
// Curves count as well, since no kind is filtered out. Without point records the answer is false,
// so false does not prove that a neighbour exists.
template <class T>
bool Nurbs<T>::IsOpenEdg(int elem, int ih, int edg) const {
    EdgTopo const e{elem, ih, edg};
    int const p = EdgStartPnt(e);
    if (p < 0 || p >= m_points.Length()) return false;
    Interval const r = m_points.m_pnts[p].m_topo;
    if (!IsIntrUsed(r) || static_cast<long long>(r.start) + r.count > m_points.m_topo.Length())
        return false;
    Element<T> const& el = *m_elems[elem];
    int const n = el.EdgPntCount(e);
    int count = 0;
    for (int k = r.start; k < r.start + r.count; ++k) {
        PntTopo const& rec = m_points.m_topo[k];
        if (rec.m_elem < 0 || rec.m_elem >= m_elems.Length()) continue;
        // P must be an end of the record's edge.
        int const nr = m_elems[rec.m_elem]->EdgPntCount(EdgOf(rec));
        if (rec.m_pt != 0 && rec.m_pt != nr - 1) continue;
        bool incid = true;
        if (n >= 2) {
            PntTopo t;
            el.CalcPT(t, elem, ih, edg, 0);
            // The remaining points are tested for lying on the record's edge, in whatever order
            // they lie there, so neighbours running the opposite way are found too.
            for (int j = 1; j < n && incid; ++j) {
                el.IterElemEdgPnt(t);
                incid = m_points.IsPntElemIhEdgIncid(el.Pnt(t), rec.m_elem, rec.m_ih, rec.m_edg);
            }
        }
        if (incid) ++count;
    }
    return count == 1;
}

// ---- Walks -------------------------------------------------------------------------------------

template <class T>
void Nurbs<T>::CalcSurEtpLoop(DynamicArray<EdgTopo>& out, DynamicArray<bool>& visited,
                              DynamicArray<int> const& first, f_Elem /*mask*/,
                              EdgTopo const& start) const {
    // The flat index of an edge, or -1 when the arrays do not cover it.
    auto flat = [&](EdgTopo const& e) {
        // Numbers edges across the model: with first[2] = 7 and 4 edges in loop 0, edge 1 of loop
        // 1 in element 2 gets 7 + 1 + 4 = 12.
        if (e.m_elem < 0 || e.m_elem >= first.Length() || e.m_elem >= m_elems.Length()) return -1;
        Element<T> const& el = *m_elems[e.m_elem];
        int i = first[e.m_elem] + e.m_edg;
        for (int l = 0; l < e.m_ih; ++l) i += el.EdgCount(l);
        return i >= 0 && i < visited.Length() ? i : -1;
    };
    // From the start edge, the walk goes on at each end point with the edge that bends least, and
    // stops at the start point, at an edge already visited or where nothing fits. Each step sets a
    // new visited flag, so it must end. Edges are appended to out, and the visited list may be
    // shared between calls to collect separate loops.
    int const fs = flat(start);
    if (fs < 0) return;
    out.Add(start, 16);
    visited[fs] = true;
    if (m_elems[start.m_elem]->IsEdgClosed(start)) return;
    int const s = EdgStartPnt(start);
    int const e = EdgEndPnt(start);
    // The walk keeps to edges like the first one: from a border edge it follows border edges, from
    // an inner edge inner ones.
    bool const open = IsOpenEdg(start.m_elem, start.m_ih, start.m_edg);
    if (e == -1 || e == s) return;
    EdgTopo cur = start;
    int b = e;
    int prev = s;
    // At the top of each round, cur runs from prev to b, and b is the point to continue from.
    for (;;) {
        BRay<T> tan;
        CalcEdgEndPntTan(tan, cur, e_InOutOut, b);
        if (b < 0 || b >= m_points.Length()) return;
        Interval const r = m_points.m_pnts[b].m_topo;
        if (!IsIntrUsed(r) || static_cast<long long>(r.start) + r.count > m_points.m_topo.Length())
            return;
        EdgTopo best;
        int bestOther = -1;
        T bestAngle = std::numeric_limits<T>::max();
        for (int k = r.start; k < r.start + r.count; ++k) {
            EdgTopo const re = EdgOf(m_points.m_topo[k]);
            int const other = CalcOppositeEtpPnt(re, b);
            if (EdgStartPnt(re) != b && EdgEndPnt(re) != b) continue;
            // Skips the edge just walked, along with its copies in neighbouring elements and any
            // other edge between the same two points.
            if (other == prev) continue;
            if (IsOpenEdg(re.m_elem, re.m_ih, re.m_edg) != open) continue;
            BRay<T> rt;
            CalcEdgEndPntTan(rt, re, e_InOutIn, b);
            T c = Vec3<T>::AngleCos(tan.direction, rt.direction);
            // Rounding can push the cosine slightly past 1, where acos gives NaN. A NaN compares
            // false below, so a perfectly straight continuation would be lost without the clamp.
            c = c > T(1) ? T(1) : (c < T(-1) ? T(-1) : c);
            T const angle = std::acos(c);
            // The comparison is strict, so among equal angles the first record wins, for example
            // when two surfaces both list the same edge.
            if (angle < bestAngle) {
                bestAngle = angle;
                best = re;
                bestOther = other;
            }
        }
        if (best.m_elem < 0) return;
        int const fb = flat(best);
        if (fb < 0 || visited[fb]) return;
        out.Add(best, 16);
        visited[fb] = true;
        if (bestOther == s) return;
        prev = b;
        b = bestOther;
        cur = best;
    }
}

template <class T>
int Nurbs<T>::CalcSurEtpRow(DynamicArray<SurfEtp>& row, SurfEtp const& start) const {
    // Collects the edges met when crossing a strip of grid surfaces, going from an edge to its
    // coinciding one in the neighbour and on to that surface's opposite edge. For grids A (edges
    // a1, a2) and B (b1, b2) joined at a2 = b1, starting at a2, step 1 ends at b2, step 2 counts
    // 4, and step 3 gives b2, b1, a2, a1.
    row.Reset();
    int const count = m_elems.Length();
    auto valid = [&](EdgTopo const& e) {
        if (e.m_elem < 0 || e.m_elem >= count || m_elems[e.m_elem] == nullptr) return false;
        Element<T> const& el = *m_elems[e.m_elem];
        return e.m_ih >= 0 && e.m_ih < el.IhCount() && e.m_edg >= 0 &&
               e.m_edg < el.EdgCount(e.m_ih);
    };
    if (!valid(start)) return 0;
    auto isGrid = [&](SurfEtp const& e) { return IsGridSurfType(m_elems[e.m_elem]->Type()); };
    // The one edge of another surface coinciding with e (only surfaces have one).
    auto incid = [&](SurfEtp& out, SurfEtp const& e) {
        auto const* s = dynamic_cast<Surface<T> const*>(m_elems[e.m_elem]);
        return s != nullptr && s->CalcIncidSEtp(out, m_elems, e) && valid(out);
    };
    auto opposite = [&](SurfEtp& out, SurfEtp const& e) {
        auto const* s = dynamic_cast<Surface<T> const*>(m_elems[e.m_elem]);
        return s != nullptr && s->CalcOpositeSEtp(out, e) && valid(out);
    };
    // Every step moves to another element edge; on well-formed topology each walk ends at a
    // border, a surface of another kind or its first edge long before this many steps, and
    // the bound keeps damaged topology (edges shared by more than two surfaces in a way that
    // makes the neighbour relation one-sided) from walking forever.
    int const limit = CalcAllEtpCount() + 2;

    // 1. One end of the row.
    SurfEtp cur = start;
    SurfEtp inc;
    bool has = incid(inc, cur);
    // Meeting start again means the strip closes on itself, and the walk stops there instead of
    // circling. A surface of another kind has no opposite edge to go on to, so its edge becomes
    // the end.
    for (int guard = 0; has && !inc.IsEqualEdg(start) && guard < limit; ++guard) {
        cur = inc;
        if (!isGrid(cur)) break;
        SurfEtp opp;
        if (!opposite(opp, cur) || opp.IsEqualEdg(start)) break;
        cur = opp;
        has = incid(inc, cur);
    }
    SurfEtp const first = cur;

    // 2. The length of the row.
    int n = 1;
    SurfEtp w = first;
    if (incid(inc, first)) {
        w = inc;
        n = 2;
    }
    for (int guard = 0; isGrid(w) && guard < limit; ++guard) {
        SurfEtp opp;
        if (!opposite(opp, w) || opp.IsEqualEdg(first)) break;
        // The opposite edge counts even where no neighbour follows; otherwise it and the
        // neighbour's edge add two.
        if (!incid(inc, opp) || inc.IsEqualEdg(first)) {
            ++n;
            break;
        }
        w = inc;
        n += 2;
    }

    // 3. The row itself, never longer than counted.
    row.ReAllocMem(n);
    row.Add(first, n);
    while (row.Length() < n) {
        int const had = row.Length();
        // Copied by value, because the Add calls below may move the row's memory.
        SurfEtp const last = row[had - 1];
        SurfEtp next;
        if (isGrid(last) && opposite(next, last)) {
            if (next.IsEqualEdg(first)) break;
            row.Add(next, n);
        }
        if (row.Length() >= n) break;
        if (incid(next, row[row.Length() - 1])) {
            if (next.IsEqualEdg(first)) break;
            row.Add(next, n);
        }
        // A round that added nothing would repeat forever, so the row may end shorter than
        // counted.
        if (row.Length() == had) break;
    }
    return row.Length();
}

template <class T>
void Nurbs<T>::CalcConnected(DynamicArray<int>& out, DynamicArray<bool>& flags, f_Elem mask,
                             int start) const {
    int const n = m_elems.Length();
    if (start < 0 || start >= n) return;
    GrowFlags(flags, n);
    out.ReAllocMem(n);
    // A start that is already flagged is not added again. The loop below still works through
    // whatever out holds, so results of an earlier call are expanded too.
    if (!flags[start]) {
        out.Add(start, n);
        flags[start] = true;
    }
    // The list doubles as the queue: elements found are appended and later reached by the same
    // index loop. Each is flagged when added, so none is queued twice.
    for (int i = 0; i < out.Length(); ++i) {
        int const k = out[i];
        if (k < 0 || k >= n) continue;
        Element<T> const& e = *m_elems[k];
        PntTopo t;
        t.m_elem = k;
        do {
            int const p = StoredPnt(e, t);
            if (p < 0) continue;
            Interval const r = m_points.m_pnts[p].m_topo;
            if (!IsIntrUsed(r) ||
                static_cast<long long>(r.start) + r.count > m_points.m_topo.Length())
                continue;
            for (int j = r.start; j < r.start + r.count; ++j) {
                int const o = m_points.m_topo[j].m_elem;
                if (o < 0 || o >= n || flags[o]) continue;
                // An element outside the mask is neither listed nor passed through, so parts
                // joined only by it stay separate. The start element itself is not tested.
                if ((static_cast<unsigned>(m_elems[o]->Flag()) & mask) == 0) continue;
                out.Add(o, n);
                flags[o] = true;
            }
        } while (e.IterElemShaP(t));
    }
}

// ---- Box searches ------------------------------------------------------------------------------

template <class T>
void Nurbs<T>::CalcOverlapped(DynamicArray<int>& out, f_Elem mask, e_PAxis view,
                              BBox<double> const& box, double tol) const {
    // GrowFlags clears just the entries it adds, so this counts on ResetScopeSL handing over an
    // empty list.
    auto const buff = BoolBuffScopeSL();
    DynamicArray<bool>& flags = buff.GetObj()->m_value;
    GrowFlags(flags, m_elems.Length());
    CalcOverlapped(out, flags, mask, view, box, tol);
}

// Elements flagged on entry are skipped and those found are flagged, so calls with several boxes
// and one flag list gather each element once. The test uses the box kept in the element, not its
// exact shape.
template <class T>
void Nurbs<T>::CalcOverlapped(DynamicArray<int>& out, DynamicArray<bool>& flags, f_Elem /*mask*/,
                              e_PAxis view, BBox<double> const& box, double tol) const {
    int const n = m_elems.Length();
    GrowFlags(flags, n);
    for (int k = 0; k < n; ++k) {
        if (flags[k] || !IsOverlap(m_elems[k]->m_box, box, view, tol)) continue;
        out.Add(k, n);
        flags[k] = true;
    }
}

template <class T>
void Nurbs<T>::CalcPntTouched(DynamicArray<int>& out, f_Elem mask, e_PAxis view,
                              BBox<double> const& box, double tol) const {
    auto const buff = BoolBuffScopeSL();
    DynamicArray<bool>& flags = buff.GetObj()->m_value;
    GrowFlags(flags, m_elems.Length());
    CalcPntTouched(out, flags, mask, view, box, tol);
}

template <class T>
void Nurbs<T>::CalcPntTouched(DynamicArray<int>& out, DynamicArray<bool>& flags, f_Elem mask,
                              e_PAxis view, BBox<double> const& box, double tol) const {
    // The box search supplies the seeds; the loop below then spreads from them to elements
    // touching by control points, treating out as a growing queue.
    CalcOverlapped(out, flags, mask, view, box, tol);
    int const n = m_elems.Length();
    bool const plane = view >= 0 && view <= 5;
    auto close = [&](PRef<T> const& a, PRef<T> const& b) {
        // A quick yes for two references to one stored point in the same refresh state; if the
        // states differ, the positions decide.
        if (a.m_pnt >= 0 && a.m_pnt == b.m_pnt && a.m_refresh == b.m_refresh) return true;
        Vec3<T> const pa = a.CalcCp();
        Vec3<T> const pb = b.CalcCp();
        // Strictly less, so with a tolerance of 0 only the shortcut above can succeed.
        auto near = [&](int c) { return std::fabs(double(pa[c]) - double(pb[c])) < tol; };
        if (plane) return near(s_xpaxis[view]) && near(s_ypaxis[view]);
        return near(0) && near(1) && near(2);
    };
    auto touches = [&](Element<T> const& a, int ka, Element<T> const& b, int kb) {
        PntTopo tb;
        tb.m_elem = kb;
        do {
            PRef<T> const& rb = b.PC(tb);
            PntTopo ta;
            ta.m_elem = ka;
            do
                if (close(a.PC(ta), rb)) return true;
            while (a.IterElemShaP(ta));
        } while (b.IterElemShaP(tb));
        return false;
    };
    for (int i = 0; i < out.Length(); ++i) {
        int const ka = out[i];
        if (ka < 0 || ka >= n) continue;
        Element<T> const& a = *m_elems[ka];
        for (int kb = 0; kb < n; ++kb) {
            if (flags[kb]) continue;
            Element<T> const& b = *m_elems[kb];
            // The cheap box test comes first, because touches may compare each control point of
            // one element with each of the other.
            if (!IsOverlap(b.m_box, a.m_box, view, tol)) continue;
            if (!touches(a, ka, b, kb)) continue;
            out.Add(kb, n);
            flags[kb] = true;
        }
    }
}

// ---- Angles ------------------------------------------------------------------------------------

template <class T>
Vec2<T> Nurbs<T>::CalcShaEdgesAngleRange(SurfEtp const& a, SurfEtp const& b) const {
    // The result for no angle is an inverted range, its lower value above its upper one. It also
    // starts the search below, where the first angle found replaces both values.
    Vec2<T> const none(std::numeric_limits<T>::max(), std::numeric_limits<T>::lowest());
    int const count = m_elems.Length();
    if (a.m_elem < 0 || a.m_elem >= count || b.m_elem < 0 || b.m_elem >= count) return none;
    auto const* sa = dynamic_cast<Surface<T> const*>(m_elems[a.m_elem]);
    auto const* sb = dynamic_cast<Surface<T> const*>(m_elems[b.m_elem]);
    if (sa == nullptr || sb == nullptr) return none;
    auto angle = [](Vec3<T> const& x, Vec3<T> const& y) {
        T c = Vec3<T>::AngleCos(x, y);
        c = c > T(1) ? T(1) : (c < T(-1) ? T(-1) : c);
        return std::acos(c);
    };
    // Two surfaces that are not grids have one normal each, so one angle stands for the whole
    // edge. As soon as one is a grid, the angle is taken point by point.
    if (!IsGridSurfType(sa->Type()) && !IsGridSurfType(sb->Type())) {
        Vec3<T> na;
        Vec3<T> nb;
        if (!sa->CalcSurfNorm(na) || !sb->CalcSurfNorm(nb)) return none;
        T const w = angle(na, nb);
        return Vec2<T>(w, w);
    }
    int const n = sa->EdgPntCount(a);
    int const m = sa->EdgPntTpCount(a);
    if (m < 1) return none;
    int const nb = sb->EdgPntCount(b);
    // A user running along the stored direction: direction -1 or the element's own.
    auto along = [](Element<T> const& el, SurfEtp const& e) {
        return e.m_orient == e_CwAcw::c_undecided || e.m_orient == el.Orient();
    };
    bool const fa = along(*sa, a);
    bool const fb = along(*sb, b);
    // Folds positions into the m distinct points where an edge repeats its first point at the end.
    // With n = 5 and m = 4, the reversed walk gives 4, 3, 2, 1 and folds to 0, 3, 2, 1.
    auto wrap = [m](int i) { return ((i % m) + m) % m; };
    Vec2<T> range = none;
    for (int j = 0; j < m; ++j) {
        int const pa = wrap(fa ? j : n - 1 - j);
        int const pb = wrap(fb ? j : n - 1 - j);
        // Edges that are not shared may differ in length: b has no point to pair with.
        if (pb >= nb) continue;
        PntTopo ta;
        PntTopo tb;
        sa->CalcPT(ta, a.m_elem, a.m_ih, a.m_edg, pa);
        sb->CalcPT(tb, b.m_elem, b.m_ih, b.m_edg, pb);
        Vec3<T> va;
        Vec3<T> vb;
        // A point without a normal (a pole) has no angle to give.
        if (!sa->CalcIsoNorm(va, ta) || !sb->CalcIsoNorm(vb, tb)) continue;
        T const w = angle(va, vb);
        if (w < range.x) range.x = w;
        if (w > range.y) range.y = w;
    }
    // Still the inverted range if no point had a normal on both sides.
    return range;
}

// The member bodies are in this source file, so these two lines provide the code that other
// sources link against.
template class Nurbs<double>;
template class Nurbs<float>;
