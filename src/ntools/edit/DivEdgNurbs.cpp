/*
 * Splits selected edges of a NURBS model and builds replacement elements whose shared edges still
 * fit together. A constructor fills the selection, AllocTables then lists the elements' edges and
 * numbers the shared ones, and AllocDiv settles the counts, cuts the elements and welds the new
 * points. Counts are settled for the whole model before the first cut, because two elements that
 * meet at an edge must divide it alike. Elements that get no replacement are kept and counted in
 * m_kept. Draw and Vault read the selection, the counts and the output that these steps leave
 * behind.
 */
#include "ntools/edit/DivEdgNurbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/DynamicString.h"
#include "cell/ContainerCells.h"
#include "geom/curve/BaseCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/Surface.h"
#include "ntools/edit/VaultObj.h"
#include "options/DivEdgOpt.h"

// Pins the class keys of both instances: a change that alters either one stops the build here.
static_assert(DivEdgNurbs<double>::c_skey == 0x99f7b153c49b012full);
static_assert(DivEdgNurbs<float>::c_skey == 0x1c167284974f6c09ull);

namespace {

// An ordered comparison, not a bit test, so it depends on the curve flags having the lowest
// values.
bool IsDivCurveKind(f_Elem f) {
    return f <= f_ElemCurve;
}

// The kinds whose edges UnifyDivs treats as two opposite pairs, 0 with 2 and 1 with 3.
bool IsDivGridKind(e_Elem t) {
    return t == e_ElemBezierSurface || t == e_ElemNurbsSurface;
}

// Union-find root of a new-point number, paths halved on the way.
int DivRoot(std::vector<int>& up, int a) {
    while (up[a] != a) a = up[a] = up[up[a]];
    // On the chain 3 to 2 to 1 to 0 the walk goes from 3 to 1 to 0 and leaves 3 pointing at 1, so
    // the next search from 3 is shorter.
    return a;
}

} // namespace

// The whole-model form, with the selection filled by AllocSEtp. The tolerance is set before
// AllocDiv because the weld at its end measures with it, and the tables come before AllocDiv
// because an element without a table is not cut.
template <class T>
DivEdgNurbs<T>::DivEdgNurbs(Nurbs<T> const& in, DivEdgOpt const& opt, T tol)
    : EtpNurbs<T>(in, DynamicArray<SurfEtp>(), true), m_opt(opt) {
    this->m_tolerance = tol;
    this->AllocSEtp();
    AllocTables();
    AllocDiv();
}

template <class T>
DivEdgNurbs<T>::DivEdgNurbs(Nurbs<T> const& in, DArElemICell const& elems, DivEdgOpt const& opt,
                            T tol)
    : EtpNurbs<T>(in, DynamicArray<SurfEtp>(), true), m_opt(opt) {
    this->m_tolerance = tol;
    this->ImportSelElemI(elems);
    AllocTables();
    AllocDiv();
}

// Takes the edges as given; the steps after that are those of the other two forms.
template <class T>
DivEdgNurbs<T>::DivEdgNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges,
                            DivEdgOpt const& opt, T tol)
    : EtpNurbs<T>(in, DynamicArray<SurfEtp>(), true), m_opt(opt) {
    this->m_tolerance = tol;
    this->m_sel = edges;
    AllocTables();
    AllocDiv();
}

template <class T>
DivEdgNurbs<T>::~DivEdgNurbs() = default;

// Takes over new options without dividing again; that is left to Alloc. The pointer test skips the
// assignment when the message is the very object already held.
template <class T>
SSlave<Cell> DivEdgNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == DivEdgOpt::c_skey) {
        if (auto const* o = dynamic_cast<DivEdgOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

template <class T>
void DivEdgNurbs<T>::Alloc() {
    AllocTables();
    AllocDiv();
}

// Extends the selection by the same edges as seen from neighbouring surfaces. The outer loop stops
// at the entries given at the start, so appended ones are not searched in turn. The duplicate test
// runs over the growing list, so an edge reached from two entries is added once.
template <class T>
void DivEdgNurbs<T>::AddShaSEtp() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    DynamicArray<SurfEtp>& sel = this->m_sel;
    DynamicArray<SurfEtp> found;
    int const given = sel.Length();
    for (int j = 0; j < given; ++j) {
        if (this->EtpPos(sel[j]) < 0) continue;
        Element<T> const& elem = *in->m_elems[sel[j].m_elem];
        if (IsDivCurveKind(elem.Flag()) || !elem.IsOrient()) continue;
        auto const* surf = dynamic_cast<Surface<T> const*>(&elem);
        // Works on a copy, as the element's orientation is filled in for the neighbour search and
        // the selected entry should stay as it was given.
        SurfEtp e = sel[j];
        e.m_orient = elem.Orient();
        found.Reset();
        if (!surf || !surf->CalcShaSEtp(found, in->m_elems, e)) continue;
        for (int k = 0; k < found.Length(); ++k) {
            SurfEtp const& f = found[k];
            bool listed = false;
            for (int a = 0; a < sel.Length() && !listed; ++a) listed = sel[a].IsEqualEdg(f);
            if (listed) continue;
            SurfEtp add = f;
            add.m_orient = static_cast<e_CwAcw>(-1);
            sel.Add(add, given);
        }
    }
}

template <class T>
void DivEdgNurbs<T>::AllocTables() {
    if (this->m_sel.Length() == 0) return;
    // The whole-model forms select both sides of a shared edge already; a picked edge brings
    // its other sides in here, so that no neighbour keeps the undivided edge.
    AddShaSEtp();
    // Built after AddShaSEtp, since the tables refer to positions in the selection through m_aux0.
    // AllocEtpShaEdg follows for the shared-edge numbers in m_sha, which UnifyDivs and the weld
    // rely on.
    this->AllocEtpTopo(static_cast<f_Elem>(~0u));
    this->AllocEtpShaEdg();
}

// A result of 0 means leave the edge alone and differs from 1, which AllocDiv still treats as a
// requested change. In mode 1 the distance is a target and the length is rounded to the nearest
// number of pieces: at distance 3, length 10 gives 3, length 11 gives 4, and length 1 is raised
// from 0 to 1.
template <class T>
unsigned DivEdgNurbs<T>::EdgDivCount(T length) const {
    DivEdgOpt const* opt = m_opt.GetObj();
    if (!opt) return 0;
    int const mode = OptSetInt(*opt, DivEdgOpt::e_Mode, 0);
    if (mode == 0) {
        int const c = OptSetInt(*opt, DivEdgOpt::e_Count, 4);
        return c > 0 ? static_cast<unsigned>(c) : 1u;
    }
    if (mode != 1) return 0;
    double const d = OptSetDbl(*opt, DivEdgOpt::e_Distance, 0.0);
    // This test and the one on n are written as negations so that a NaN fails them too and does
    // not reach the cast to unsigned.
    if (!(d > 0.0)) return 0;
    double const n = std::floor(static_cast<double>(length) / d + 0.5);
    if (!(n >= 1.0)) return 1;
    // Past the limit the element is left alone; the value only has to say so.
    return n > static_cast<double>(c_max_div) ? c_max_div + 1 : static_cast<unsigned>(n);
}

// Raises counts until the sides of each shared edge agree and so do opposite edges of a grid
// surface. If grid A starts with 4, 1, 1, 1, its edge 2 becomes 4 in the first pass; if that is
// edge 0 of grid B, edges 0 and 2 of B become 4 in the second, and the third finds nothing to do.
// It ends because counts only rise and do not pass the largest starting count.
template <class T>
void DivEdgNurbs<T>::UnifyDivs() {
    Nurbs<T> const* in = this->InNurbs();
    int const sha = this->m_sha_count;
    DynamicArray<unsigned int> best(sha > 0 ? sha : 0);
    for (bool again = true; again;) {
        again = false;
        for (int s = 0; s < sha; ++s) best[s] = 0;
        for (int i = 0; i < m_divs.Length(); ++i) {
            if (!m_divs[i] || i >= this->m_etps.Length() || !this->m_etps[i]) continue;
            DynamicArray<ShaEtpI> const& table = *this->m_etps[i];
            for (int j = 0; j < table.Length() && j < m_divs[i]->Length(); ++j) {
                int const s = table[j].m_sha;
                if (s >= 0 && s < sha && (*m_divs[i])[j] > best[s]) best[s] = (*m_divs[i])[j];
            }
        }
        for (int i = 0; i < m_divs.Length(); ++i) {
            if (!m_divs[i] || i >= this->m_etps.Length() || !this->m_etps[i]) continue;
            DynamicArray<ShaEtpI> const& table = *this->m_etps[i];
            DynamicArray<unsigned int>& c = *m_divs[i];
            for (int j = 0; j < table.Length() && j < c.Length(); ++j) {
                int const s = table[j].m_sha;
                if (s >= 0 && s < sha && c[j] != best[s]) {
                    c[j] = best[s];
                    again = true;
                }
            }
            if (!IsDivGridKind(in->m_elems[i]->Type()) || c.Length() != 4) continue;
            for (int j = 0; j < 2; ++j) {
                unsigned const m = c[j] > c[j + 2] ? c[j] : c[j + 2];
                if (c[j] != m || c[j + 2] != m) {
                    c[j] = m;
                    c[j + 2] = m;
                    again = true;
                }
            }
        }
    }
}

template <class T>
bool DivEdgNurbs<T>::AllocDiv() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return true;
    int const n = in->m_elems.Length();
    DynamicArray<SurfEtp> const& sel = this->m_sel;
    // Growth step of the output lists: the selection times the count (by length, the count
    // of an edge of no length is 1); bounded so that a large count does not reserve wildly.
    unsigned const c0 = EdgDivCount(T(0));
    // For example, 6 edges with a count of 4 give a step of 25, while a count of 100 falls back to
    // 1 and gives 7.
    int const step = sel.Length() * static_cast<int>(c0 > 1 && c0 <= 64 ? c0 : 1) + 1;

    // One chain per shared edge: the first side to be divided fills it, the others weld to it.
    Container<Container<BaseSegment<T>>> chains;
    chains.ReAllocNull(this->m_sha_count);
    for (int s = 0; s < this->m_sha_count; ++s) chains[s] = new Container<BaseSegment<T>>();
    // One counter serves all elements, so that new points of different elements do not get the
    // same number by accident. Its final value bounds the arrays of WeldShaNewPnt.
    NewPntCnt cnt;

    // Counts first, for every element, so that shared edges and grid opposites agree before
    // any element is cut.
    m_divs.ReAllocNull(n);
    DynamicArray<bool> changed(n);
    for (int i = 0; i < n; ++i) {
        changed[i] = false;
        // Made for each element, even if it stays empty: an empty list means that the element has
        // no part in the division, and the loops below read its length without a null test.
        m_divs[i] = new DynamicArray<unsigned int>();
        if (i >= this->m_etps.Length() || !this->m_etps[i] || !in->m_elems[i]) continue;
        DynamicArray<ShaEtpI> const& table = *this->m_etps[i];
        if (table.Length() == 0) continue;
        DynamicArray<unsigned int>& c = *m_divs[i];
        c.ReAlloc(table.Length());
        // A count of 1 is an undivided edge. Edges outside the selection keep it unless UnifyDivs
        // raises them.
        for (int j = 0; j < c.Length(); ++j) c[j] = 1;
        for (int j = 0; j < table.Length(); ++j) {
            int const b = table[j].m_aux0;
            if (b < 0 || b >= sel.Length()) continue;
            unsigned const k = EdgDivCount(in->m_elems[i]->CalcEdgLength(sel[b]));
            if (k == 0) continue;
            c[j] = k;
            changed[i] = true;
        }
    }
    UnifyDivs();

    // The pieces asked for, counted before anything is cut: a grid surface is cut into the
    // product of its two counts, any other element into the sum of its edges' counts; an
    // element with an edge beyond c_max_div is kept as it is, and counts for nothing.
    m_refused = Refused::None;
    // The loop may stop once the limit is passed, because only the comparison matters. A grid with
    // counts 3 and 5 adds 15; a curve with counts 1, 3, 2 adds 6.
    long long pieces = 0;
    for (int i = 0; i < n && pieces <= c_max_pieces; ++i) {
        if (!changed[i]) continue;
        DynamicArray<unsigned int> const& c = *m_divs[i];
        bool fits = true;
        for (int j = 0; j < c.Length(); ++j) fits = fits && c[j] <= c_max_div;
        if (!fits) continue;
        bool const grid = c.Length() == 4 && dynamic_cast<Surface<T> const*>(in->m_elems[i]);
        if (grid) {
            pieces += static_cast<long long>(c[0]) * static_cast<long long>(c[1]);
        } else {
            for (int j = 0; j < c.Length(); ++j) pieces += c[j];
        }
    }
    if (pieces > c_max_pieces) {
        // Nothing has been cut at this point, so the refusal leaves no partial output. The -1
        // entries withdraw the elements that were marked for replacement, and each element with a
        // count list is counted as kept.
        m_refused = Refused::Whole;
        for (int j = 0; j < this->m_edit_elems.Length(); ++j) this->m_edit_elems[j] = -1;
        for (int i = 0; i < n; ++i)
            if (m_divs[i]->Length() != 0) ++m_kept;
        return true;
    }

    // Grows in step with m_elems, so that the weld can tell which input an output came from. A
    // surface cut into several parts gives several entries with the same input.
    std::vector<int> src_of; // input element of each output element
    for (int i = 0; i < n; ++i) {
        if (m_divs[i]->Length() == 0) continue;
        Element<T> const& src = *in->m_elems[i];
        DynamicArray<unsigned int> const& c = *m_divs[i];
        bool fits = true;
        for (int j = 0; j < c.Length(); ++j) fits = fits && c[j] <= c_max_div;
        bool made = false;
        if (!changed[i]) {
            // Recorded as replaced with nothing divided: rewritten as it was.
            Element<T>* copy = src.CloneDirtyPnt(this->m_points);
            made = copy != nullptr;
            this->AddOutElem(copy, step);
        } else if (!fits) {
            // Refuses this element alone, and the others go on. Since UnifyDivs gave a shared edge
            // one count, a neighbour across the oversized edge is not divided there either.
            m_refused = Refused::Edge;
        } else if (IsDivCurveKind(src.Flag())) {
            auto const* cur = dynamic_cast<BaseCurve<T> const*>(&src);
            Element<T>* div = cur ? cur->CloneDivDirtyPnt(this->m_points, cnt, c) : nullptr;
            if (div) {
                made = true;
                div->CopyElem(src, false);
                if (m_opt.GetObj() && OptSetInt(*m_opt.GetObj(), DivEdgOpt::e_ShowDist, 0) != 0)
                    div->AllocLength();
                // Read before AddOutElem, while the length is still the position that the divided
                // curve will take.
                int const k = this->m_elems.Length();
                this->AddOutElem(div, step);
                // s is the position of the current piece within the divided curve. With counts 1,
                // 3, 2 the first edge moves it to 1 without a record, the second records 1, 2, 3
                // and the third records 4, 5.
                int s = 0;
                for (int j = 0; j < c.Length(); ++j) {
                    if (c[j] < 2) {
                        ++s;
                        continue;
                    }
                    for (unsigned q = 0; q < c[j]; ++q) {
                        SurfEtp e;
                        e.m_elem = k;
                        e.m_ih = 0;
                        e.m_edg = s + static_cast<int>(q);
                        e.m_orient = static_cast<e_CwAcw>(-1);
                        this->m_out_edges.Add(e, step);
                    }
                    s += static_cast<int>(c[j]);
                }
            }
        } else if (auto const* surf = dynamic_cast<Surface<T> const*>(&src)) {
            // The edge table is there to be dereferenced, because a count list is filled only for
            // an element that has one. The chains are handed from surface to surface, which is how
            // a later side can reuse the cut of an earlier one.
            std::unique_ptr<Container<Element<T>>> parts(
                surf->CloneDivDirtyPnt(this->m_points, cnt, chains, *this->m_etps[i], c));
            if (parts) {
                for (int k = 0; k < parts->Length(); ++k) {
                    // The slot is cleared before the output takes the part, so that the container
                    // and the output do not both hold the same pointer when the container is
                    // destroyed.
                    Element<T>* e = parts->m_items[k];
                    parts->m_items[k] = nullptr;
                    if (!e) continue;
                    e->CopyElem(src, false);
                    e->QuantizeIso();
                    this->AddOutElem(e, step);
                    made = true;
                }
            }
        }
        if (!made) {
            // Without a replacement the element stays in the host as it was.
            this->KeepEditElem(i);
            ++m_kept;
        }
        while (static_cast<int>(src_of.size()) < this->m_elems.Length()) src_of.push_back(i);
    }
    // The weld needs all output elements in place and must come before the remap: it works on
    // new-point numbers, whereas Draw later reads m_pnt as a position in m_points.
    WeldShaNewPnt(src_of, cnt.m_next);
    this->RemapPntUv(static_cast<f_RemapFlag>(3));
    return true;
}

// Gives one number to new points that coincide across a shared edge but were made separately. It
// finds which inputs meet, bins the new points of their outputs by position, joins close ones in a
// union-find over the numbers, and finally rewrites the references to the joined numbers.
template <class T>
void DivEdgNurbs<T>::WeldShaNewPnt(std::vector<int> const& src_of, int numbers) {
    if (this->m_sha_count == 0 || numbers <= 0) return;
    // The sources that meet across each shared edge.
    std::vector<std::vector<int>> sides(static_cast<size_t>(this->m_sha_count));
    for (int i = 0; i < this->m_etps.Length(); ++i) {
        if (!this->m_etps[i]) continue;
        DynamicArray<ShaEtpI> const& table = *this->m_etps[i];
        for (int j = 0; j < table.Length(); ++j) {
            int const s = table[j].m_sha;
            if (s < 0 || s >= this->m_sha_count) continue;
            std::vector<int>& v = sides[static_cast<size_t>(s)];
            // An element that has the same shared edge twice is entered once, so it is not paired
            // with itself below.
            if (std::find(v.begin(), v.end(), i) == v.end()) v.push_back(i);
        }
    }
    // Only a grid surface cuts a shared edge without the common chain: the pairs that meet
    // there with at least one grid side.
    Nurbs<T> const* in = this->InNurbs();
    auto isGrid = [&](int i) { return IsDivGridKind(in->m_elems[i]->Type()); };
    std::vector<std::pair<int, int>> meet;
    // Marks the inputs that occur in a pair, so that the points of other elements need not be
    // binned.
    std::vector<bool> weld(static_cast<size_t>(in->m_elems.Length()), false);
    for (std::vector<int> const& v : sides)
        for (size_t a = 0; a < v.size(); ++a)
            for (size_t b = a + 1; b < v.size(); ++b) {
                if (!isGrid(v[a]) && !isGrid(v[b])) continue;
                meet.emplace_back(std::min(v[a], v[b]), std::max(v[a], v[b]));
                weld[static_cast<size_t>(v[a])] = weld[static_cast<size_t>(v[b])] = true;
            }
    if (meet.empty()) return;
    // The binary search in meets needs this order, and it builds its key with the smaller index
    // first, just as the pairs were stored. Two elements that share several edges leave repeated
    // pairs, which do no harm.
    std::sort(meet.begin(), meet.end());
    auto meets = [&](int a, int b) {
        return std::binary_search(meet.begin(), meet.end(),
                                  std::make_pair(std::min(a, b), std::max(a, b)));
    };
    // The new points of the elements made from those sources, each number once, binned in
    // cells of twice the tolerance: a point's coinciding points lie in the cells its tolerance
    // box reaches, at most two along each axis.
    struct NewAt {
        int number;
        int src;
        long long cell[3];
        Vec3<T> pos;
    };
    // The fallback keeps the cell size above zero, as positions are divided by it.
    T const tol = this->m_tolerance > T(0) ? this->m_tolerance : T(1e-9);
    double const size = 2.0 * static_cast<double>(tol);
    std::vector<bool> seen(static_cast<size_t>(numbers), false);
    std::vector<NewAt> pts;
    for (int k = 0; k < this->m_elems.Length() && k < static_cast<int>(src_of.size()); ++k) {
        Element<T>* e = this->m_elems[k];
        int const src = src_of[static_cast<size_t>(k)];
        if (!e || !weld[static_cast<size_t>(src)]) continue;
        PntTopo t;
        t.m_elem = k;
        do {
            PRef<T> const& r = e->PC(t);
            // Only references with m_refresh 3 and a number in range are new points here. In a do
            // loop, continue jumps to the condition, so IterElemP still advances.
            if (r.m_refresh != 3 || r.m_pnt < 0 || r.m_pnt >= numbers ||
                seen[static_cast<size_t>(r.m_pnt)])
                continue;
            seen[static_cast<size_t>(r.m_pnt)] = true;
            NewAt a{r.m_pnt, src, {0, 0, 0}, r.CalcCp()};
            bool inside = true;
            for (int d = 0; d < 3; ++d) {
                double const c = std::floor(static_cast<double>(a.pos[d]) / size);
                // The bound keeps the cast to long long in range, and a NaN fails the comparison
                // too. A point that fails on an axis is left out of the bins and is not welded.
                inside = inside && std::abs(c) < 1e15;
                a.cell[d] = inside ? static_cast<long long>(c) : 0;
            }
            if (inside) pts.push_back(a);
        } while (e->IterElemP(t));
    }
    // Folds the three cell numbers into one key. Two cells may get the same key, which costs extra
    // comparisons but joins nothing wrongly, because candidates are still tested by distance.
    auto cellKey = [](long long const(&c)[3]) {
        unsigned long long h = 1469598103934665603ull;
        for (long long v : c) h = (h ^ static_cast<unsigned long long>(v)) * 1099511628211ull;
        return h;
    };
    std::unordered_multimap<unsigned long long, int> bins;
    bins.reserve(pts.size());
    std::vector<int> up(static_cast<size_t>(numbers));
    for (int j = 0; j < numbers; ++j) up[static_cast<size_t>(j)] = j;
    bool any = false;
    for (size_t a = 0; a < pts.size(); ++a) {
        NewAt const& p = pts[a];
        // Per axis the other cell the box reaches: below or above the point's own.
        long long side[3];
        for (int d = 0; d < 3; ++d) {
            double const low = static_cast<double>(p.cell[d]) * size;
            // With tolerance 0.5 the cells are 1 wide. A point at 3.2 lies in the lower half of
            // cell 3 and its box reaches down to 2.7, so cell 2 is searched as well; a point at
            // 3.8 reaches 4.3 and needs cell 4.
            side[d] = static_cast<double>(p.pos[d]) - low < 0.5 * size ? -1 : 1;
        }
        for (long long dx : {0ll, side[0]})
            for (long long dy : {0ll, side[1]})
                for (long long dz : {0ll, side[2]}) {
                    long long const c[3] = {p.cell[0] + dx, p.cell[1] + dy, p.cell[2] + dz};
                    auto const range = bins.equal_range(cellKey(c));
                    for (auto it = range.first; it != range.second; ++it) {
                        NewAt const& q = pts[static_cast<size_t>(it->second)];
                        if (q.src == p.src || q.number == p.number) continue;
                        // Closeness alone is not enough: points of elements that do not meet at a
                        // suitable edge are not joined directly. They can still end up in one set
                        // through a third point that is joined to both.
                        if ((q.pos - p.pos).Length() > tol || !meets(q.src, p.src)) continue;
                        int const ra = DivRoot(up, q.number);
                        int const rb = DivRoot(up, p.number);
                        if (ra == rb) continue;
                        // The larger root is hung under the smaller, so a set goes by its lowest
                        // number.
                        up[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
                        any = true;
                    }
                }
        // Entered after its own search, so a point is compared with earlier ones only and a pair
        // is not met again from the other end.
        bins.emplace(cellKey(p.cell), static_cast<int>(a));
    }
    if (!any) return;
    // Goes over the whole output, not just the welded elements, because others may refer to the
    // same new-point numbers.
    for (int k = 0; k < this->m_elems.Length(); ++k) {
        Element<T>* e = this->m_elems[k];
        if (!e) continue;
        PntTopo t;
        t.m_elem = k;
        do {
            // A position can have a second reference, the twin. Both are rewritten, or the twin
            // would keep a number that has been merged away.
            ShaPRef<T> const sha = e->ShaPM(t);
            for (PRef<T>* r : {sha.m_p, sha.m_twin})
                if (r && r->m_refresh == 3 && r->m_pnt >= 0 && r->m_pnt < numbers)
                    r->m_pnt = DivRoot(up, r->m_pnt);
        } while (e->IterElemP(t));
    }
}

// Labels the selected input edges, then draws the ends of the recorded output edges. Labels need
// mode 0 or 1; the points do not depend on the mode.
template <class T>
void DivEdgNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    Nurbs<T> const* in = this->InNurbs();
    DivEdgOpt const* opt = m_opt.GetObj();
    if (!in || !opt) return;
    bool const showCount = OptSetInt(*opt, DivEdgOpt::e_ShowCount, 1) != 0;
    bool const showDist = OptSetInt(*opt, DivEdgOpt::e_ShowDist, 0) != 0;
    int const mode = OptSetInt(*opt, DivEdgOpt::e_Mode, 0);
    DynamicArray<SurfEtp> const& sel = this->m_sel;
    if ((showCount || showDist) && (mode == 0 || mode == 1)) {
        DynamicString<char> text, dist;
        for (int b = 0; b < sel.Length(); ++b) {
            int const p = this->EtpPos(sel[b]);
            if (p < 0) continue;
            int const i = sel[b].m_elem;
            Element<T> const& elem = *in->m_elems[i];
            T const len = elem.CalcEdgLength(sel[b]);
            unsigned count = 0;
            // Mode 0 shows the count from the options, mode 1 the count stored for this edge by
            // the last AllocDiv, after it was matched with its neighbours.
            if (mode == 0)
                count = static_cast<unsigned>(OptSetInt(*opt, DivEdgOpt::e_Count, 4));
            else if (i < m_divs.Length() && m_divs[i] && p < m_divs[i]->Length())
                count = (*m_divs[i])[p];
            // Also protects the division below. An edge of length 10 with count 4 is labelled with
            // a distance of 2.5.
            if (count == 0) continue;
            text.Reset();
            if (showCount) text.Printf(16, "%u x ", count);
            if (showDist) {
                vpt.CalcDistString(dist, static_cast<double>(len) / count);
                text.AddString(dist);
            }
            elem.DrawEdg(vpt, sel[b], e_ColGesture, text.Str(), cs);
        }
    }
    Points<T> const& store = this->m_points;
    // AllocDiv records the pieces of divided curves in this list, not those of surfaces. Element,
    // edge and point numbers are checked before use, so an entry that no longer fits is passed
    // over.
    for (int j = 0; j < this->m_out_edges.Length(); ++j) {
        SurfEtp const& e = this->m_out_edges[j];
        if (e.m_elem < 0 || e.m_elem >= this->m_elems.Length() || !this->m_elems[e.m_elem])
            continue;
        Element<T> const& elem = *this->m_elems[e.m_elem];
        if (e.m_edg < 0 || e.m_edg >= elem.EdgCount(e.m_ih)) continue;
        for (PRef<T> const* ref : {&elem.SEtpStartP(e), &elem.SEtpEndP(e)}) {
            if (ref->m_pnt < 0 || ref->m_pnt >= store.Length()) continue;
            Vec3<T> const& at = store.m_pnts[ref->m_pnt].m_pos;
            Vec3<T> p = at;
            if (cs) cs->CalcPntCsToWorld(p, at);
            vpt.DRAW_PNT(p, e_BrushSmall, e_ColTool);
        }
    }
}

// Packs copies of the options, input and result together with the selection, which by now includes
// the sides added by AddShaSEtp. The qualified Clone call bypasses virtual dispatch, so the result
// is cloned as a plain model and not as another division operation.
template <class T>
VaultObj* DivEdgNurbs<T>::Vault() const {
    DivEdgOpt const* opt = m_opt.GetObj();
    auto* sel = new EtpsCell();
    sel->ValM() = this->m_sel;
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr, sel,
                        nullptr, in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterDivEdgNurbsCells() {
    RegisterCellClass<DivEdgNurbs<double>>();
    RegisterCellClass<DivEdgNurbs<float>>();
}

// The member bodies live in this source file, so both number types are instantiated here for other
// users of the class.
template class DivEdgNurbs<double>;
template class DivEdgNurbs<float>;
