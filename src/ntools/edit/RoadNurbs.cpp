/*
 * Builds a road from picked curves by running other edit operations inside this one and gathering
 * their results in its own element list. Processing only stores the selection and links the
 * options; AllocRoad then does the work. It first offsets the picked curves into an outline,
 * optionally fills that outline with surfaces, and then adds lane and side lines, coloured by the
 * picked curve's lane colour. CalcLaneSel turns the lane table into offset distances for those
 * lines, RunOffset executes each inner offset and AppendOutput copies its elements over. The inner
 * operations are kept as members after the run, and m_turned sums their counts.
 */
#include "ntools/edit/RoadNurbs.h"

#include "cell/ContainerCells.h"
#include "geom/elem/Element.h"
#include "ntools/edit/FlatPatchNurbs.h"
#include "ntools/edit/OffsetCurNurbs.h"
#include "options/FlatPatchOpt.h"
#include "options/OCurOpt.h"
#include "options/OptSetTags.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"

#include <algorithm>

// Processing tells cells apart by keys of this kind, so a key that changes stops the build here.
static_assert(RoadNurbs<double>::c_skey == 0x1d29ced8e5f73ce0ull);
static_assert(RoadNurbs<float>::c_skey == 0x98c80d0fb62351c6ull);

template <class T>
RoadNurbs<T>::RoadNurbs() = default;

// The inner operations go before the selection and the options link.
template <class T>
RoadNurbs<T>::~RoadNurbs() {
    // m_surface took m_outline as its input model, hence it is released before it.
    for (auto& s : m_sides) s.reset();
    for (auto& l : m_lanes) l.Reset();
    m_surface.reset();
    m_outline.reset();
}

// The key picks the branch and the cast confirms the type. A selection or option message is
// consumed here with an empty result; everything else, the input model included, goes to the base
// class.
template <class T>
SSlave<Cell> RoadNurbs<T>::Processing(Cell const& message) {
    unsigned long long const key = message.CellSKey();
    if (key == RoadEtpParamSel<T>::c_skey) {
        if (auto const* s = dynamic_cast<RoadEtpParamSel<T> const*>(&message)) m_sel.Copy(*s);
        return SSlave<Cell>();
    }
    if (key == RoadOpt::c_skey) {
        if (auto const* o = dynamic_cast<RoadOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EditNurbs<T>::Processing(message);
}

// Input, options and selection all have to be handed over before Alloc, which computes from them.
template <class T>
void RoadNurbs<T>::RunOffset(OffsetCurNurbs<T>& op, OCurOpt const& opt,
                             EtpParamSel<T> const& sel) const {
    op.m_tolerance = this->m_tolerance;
    if (Nurbs<T> const* in = this->InNurbs()) op.Processing(*in);
    op.Processing(opt);
    op.Processing(sel);
    op.Alloc();
}

template <class T>
void RoadNurbs<T>::AppendOutput(Nurbs<T> const& out, DynamicArray<int> const* sel, int colour) {
    // The result is the first new index and the number added: {5, 3} colours elements 5, 6 and 7.
    // A negative colour leaves the elements as they were added.
    Vec2<int> const added = this->AddNurbs(out, sel, nullptr);
    if (colour < 0) return;
    for (int k = added.x; k < added.x + added.y; ++k)
        if (Element<T>* e = this->m_elems[k]) e->m_sketch_col = colour;
}

namespace {

// The options of an inner offset: both sides in the road's view frame; open ends joined and
// the picked curves replaced only for the outline.
void RoadOffsetOpt(OCurOpt& o, int axis, bool outline) {
    OptSetSetInt(o, OCurOpt::e_Axis, axis);
    OptSetSetInt(o, OCurOpt::e_Side, 1);
    OptSetSetInt(o, OCurOpt::e_ConnectDouble, outline ? 1 : 0);
    OptSetSetInt(o, OCurOpt::e_DeleteDouble, outline ? 1 : 0);
}

} // namespace

// Returns false without options or an input model, with m_turned already back at zero. Geometry
// type 0 makes no outline, 1 adds the outline curves, and the remaining one fills them with
// surfaces; lane and side lines are independent of that choice.
template <class T>
bool RoadNurbs<T>::AllocRoad() {
    RoadOpt const* road = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    m_turned = 0;
    if (road == nullptr || in == nullptr) return false;
    int const axis = road->GroundAxis();
    int const geom = OptSetIndex(*road, RoadOpt::e_GeomType, 3, 1);

    if (geom != 0) {
        OCurOpt outlineOpt;
        RoadOffsetOpt(outlineOpt, axis, true);
        m_outline = std::make_unique<OffsetCurNurbs<T>>();
        RunOffset(*m_outline, outlineOpt, m_sel.m_sel);
        m_turned += m_outline->m_turned;
        this->m_edit_elems = m_outline->m_edit_elems;
        if (geom == 1) {
            AppendOutput(*m_outline, nullptr, -1);
        } else {
            // Only the offsets bound the road's surfaces: a piece of a picked curve that ran
            // from one end of the road round to the other would close a region of its own.
            int const offsets = m_outline->m_pieces_first;
            // Elements below this index are offsets, those from it on are leftover pieces. With 7
            // elements and a first piece at 4, the patch gets 0 to 3 and the loop further down
            // copies 4 to 6.
            if (offsets > 0) {
                FlatPatchOpt patchOpt;
                OptSetSetInt(patchOpt, FlatPatchOpt::e_Axis, axis);
                OptSetSetInt(patchOpt, FlatPatchOpt::e_Holes, 1);
                DArElemICell outlineElems;
                for (int k = 0; k < offsets; ++k) outlineElems.ValM().Add(k, offsets);
                m_surface = std::make_unique<FlatPatchNurbs<T>>();
                m_surface->m_tolerance = this->m_tolerance;
                m_surface->Processing(*m_outline);
                m_surface->Processing(patchOpt);
                m_surface->Processing(outlineElems);
                m_surface->Alloc();
                AppendOutput(*m_surface, nullptr, -1);
            }
            // The removed curves' unpicked pieces stay in the model.
            DynamicArray<int> pieces;
            int const total = m_outline->m_elems.Length();
            for (int k = offsets; k < total; ++k) pieces.Add(k, total - offsets);
            if (pieces.Length() > 0) AppendOutput(*m_outline, &pieces, -1);
        }
    }

    bool const lanesOn = OptSetInt(*road, RoadOpt::e_LanesBool, 0) != 0;
    bool const sidesOn = OptSetInt(*road, RoadOpt::e_SLanesBool, 0) != 0;
    if (!lanesOn && !sidesOn) return true;
    OCurOpt lineOpt;
    RoadOffsetOpt(lineOpt, axis, false);
    DynamicArray<SurfEtp> centre;
    PerColour<Container<EtpParamSel<T>>> lanes;
    PerColour<EtpParamSel<T>> sides;
    CalcLaneSel(centre, lanes, sides);
    if (lanesOn) {
        // With an odd number of lines the middle one lies on the picked edge itself, so the edge
        // is added directly instead of being offset.
        if (centre.Length() > 0) this->AddEdgCurs(*in, centre);
        for (int j = 0; j < c_colours; ++j) {
            int const k = lanes[j].Length();
            if (k == 0) continue;
            // One operation per pair of lines, since each pair has its own distance; a single
            // two-sided offset yields both lines of the pair. The index j also serves as the
            // sketch colour of the result.
            m_lanes[j].ReAlloc(k);
            for (int i = 0; i < k; ++i) {
                RunOffset(*m_lanes[j][i], lineOpt, *lanes[j][i]);
                m_turned += m_lanes[j][i]->m_turned;
                AppendOutput(*m_lanes[j][i], nullptr, j);
            }
        }
    }
    if (sidesOn)
        for (int j = 0; j < c_colours; ++j) {
            if (sides[j].m_edges.Length() == 0) continue;
            m_sides[j] = std::make_unique<OffsetCurNurbs<T>>();
            RunOffset(*m_sides[j], lineOpt, sides[j]);
            m_turned += m_sides[j]->m_turned;
            AppendOutput(*m_sides[j], nullptr, j);
        }
    return true;
}

// Sorts the picked edges by lane colour. For each colour, lanes[c][k] collects the edges of the
// k-th line pair with scaled distances, and sides[c] those of the side lines. Without an input or
// a lane table all lists stay as passed in.
template <class T>
void RoadNurbs<T>::CalcLaneSel(DynamicArray<SurfEtp>& centre,
                               PerColour<Container<EtpParamSel<T>>>& lanes,
                               PerColour<EtpParamSel<T>>& sides) const {
    RoadOpt const* road = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    RoadLanesCell const* table = road != nullptr ? road->LanesC() : nullptr;
    if (in == nullptr || table == nullptr) return;
    bool const sidesOn = OptSetInt(*road, RoadOpt::e_SLanesBool, 0) != 0;
    EtpParamSel<T> const& sel = m_sel.m_sel;
    Container<RoadLane> const& entries = table->Val();
    for (int e = 0; e < sel.m_edges.Length(); ++e) {
        int const elem = sel.m_edges[e].m_elem;
        Element<T> const* el =
            elem >= 0 && elem < in->m_elems.Length() ? in->m_elems[elem] : nullptr;
        // A missing element is looked up as colour -1. An edge whose colour has no table entry
        // gets no lines.
        int const c = LaneColour(el != nullptr ? el->SketchColor() : -1);
        RoadLane const* lane = c < entries.Length() ? entries[c] : nullptr;
        if (lane == nullptr) continue;
        // A stored table may hold any count or width: the lines stay a sane number.
        int const n = std::min(lane->m_count, c_max_lines);
        // Written as a positive test so that negative widths and NaN both become 0. A count of
        // zero or less passes neither of the two tests below and gives no lane lines.
        T const s = lane->m_side > 0.0 ? static_cast<T>(lane->m_side) : T(0);
        if (n % 2 == 1) centre.Add(sel.m_edges[e], sel.m_edges.Length());
        if (n >= 2) {
            int const q = n / 2;
            // Edges of one colour share a table entry and so the same q; the list is sized at the
            // first of them and later ones append to it.
            if (lanes[c].Length() < q) lanes[c].ReAlloc(q);
            T const a = n % 2 == 0 ? T(1) : T(2);
            for (int k = 0; k < q; ++k) {
                EtpParamSel<T>& out = *lanes[c][k];
                int const at = out.AddEtp(sel, e);
                if (at < 0) continue;
                // The edge just added owns the last interval, so only its values are scaled and
                // those of earlier edges stay untouched.
                IntrEtpI const& r = out.m_intrs[out.m_intrs.Length() - 1];
                // Spaces n lines evenly over the full width, from -h to h. For n = 2 the factor is
                // 1/3, giving lines at -h/3 and h/3; for n = 3 it is 2/4, giving -h/2 and h/2
                // around the centre line; for n = 4 the factors are 1/5 and 3/5.
                T const f = (T(2 * k) + a) / T(n + 1);
                for (int v = r.m_start; v < r.m_start + r.m_count; ++v) {
                    T h = out.m_values[v];
                    // With side lines on, the lanes share only the width between them: h = 10, s =
                    // 2 and n = 2 give 8/3 instead of 10/3. A strip wider than h clamps to 0
                    // rather than turning the distance negative.
                    if (sidesOn) h = h - s > T(0) ? h - s : T(0);
                    out.m_values[v] = h * f;
                }
            }
        }
        // Side lines run s inside the road's edge, so h = 5 and s = 2 give 3. They are collected
        // even when switched off; AllocRoad decides whether they are drawn.
        if (s > T(0)) {
            EtpParamSel<T>& out = sides[c];
            if (out.AddEtp(sel, e) < 0) continue;
            IntrEtpI const& r = out.m_intrs[out.m_intrs.Length() - 1];
            for (int v = r.m_start; v < r.m_start + r.m_count; ++v)
                out.m_values[v] = out.m_values[v] - s > T(0) ? out.m_values[v] - s : T(0);
        }
    }
}

void RegisterRoadNurbsCells() {
    RegisterCellClass<RoadNurbs<double>>();
    RegisterCellClass<RoadNurbs<float>>();
}

// The member bodies are visible only in this source file, so these two instances are what other
// sources link against.
template class RoadNurbs<double>;
template class RoadNurbs<float>;
