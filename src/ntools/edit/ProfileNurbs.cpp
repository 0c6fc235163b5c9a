/*
 * Sweeps a flat profile along rails: copies of the profile are placed at frames along each rail
 * and lofted into surfaces, with flat caps at the ends of open rails if wanted. Alloc drives it:
 * it takes the rails from the selected edges or the whole input, joins them, splits the profile
 * into closed regions and open chains, and calls AllocLoft for each rail with each of these.
 * Profile, options and input must be in place before Alloc, or it does nothing. The frames and
 * closed flags noted for each rail remain for Draw.
 */
#include "ntools/edit/ProfileNurbs.h"

#include <algorithm>
#include <type_traits>

#include "base/CSys.h"
#include "cell/ContainerCells.h"
#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/SurfLoops.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/FlatSurface.h"
#include "ntools/edit/JoinNurbs.h"
#include "ntools/edit/ShapeNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/JoinOpt.h"

// ---- Options ---------------------------------------------------------------------------------

namespace {

// clang-format off
OptTagDesc const c_profileOptTags[] = {
    {"RailDiv", OptTagKind::Int, 4.0, 0.0, nullptr, 0, 0},
    {"RailAlign", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_AlignTo>, ec_AlignTo::c_skey, 0},
    {"GroundAxis", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"CapEnds", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"Shape", OptTagKind::Nested, 0.0, 0.0, &OptTagNew<Shape2dOpt>, Shape2dOpt::c_skey, 0},
    {"ScaleStart", OptTagKind::Dbl, 1.0, 0.0, nullptr, 0, 0},
    {"ScaleEnd", OptTagKind::Dbl, 1.0, 0.0, nullptr, 0, 0},
    {"AngleStart", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"AngleEnd", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_profileOptTable{c_profileOptTags, ProfileOpt::c_tagCount};
// A row added to the table without raising c_tagCount, or the reverse, stops the build here. Only
// the number of rows is checked, not their order.
static_assert(sizeof(c_profileOptTags) / sizeof(c_profileOptTags[0]) == ProfileOpt::c_tagCount);

// The colour the rails are drawn in.
constexpr int c_rail_col = 9;

// Moves every element of a lofting result into the output and deletes the container.
template <class T, class S>
void MoveAllOut(EditNurbs<T>& op, Container<S>* made, int step) {
    if (!made) return;
    for (int k = 0; k < made->Length(); ++k) {
        op.AddOutElem((*made)[k], step);
        // The slot is cleared so that deleting the container leaves the element to the output.
        made->m_items[k] = nullptr;
    }
    delete made;
}

// The new points of a placed copy.
template <class T>
void AllocNewPnts(NewPntCnt& cnt, FlatSurface<T>& s) {
    s.AllocNewPnt(cnt);
}
// The curve form of the same step; the overload lets AllocLoft make one call for regions and
// chains alike.
template <class T>
void AllocNewPnts(NewPntCnt& cnt, BaseCurve<T>& c) {
    BaseSegment<T>::AllocNewPntCur(cnt, c.SegM(), c.m_closed);
}

} // namespace

ProfileOpt::ProfileOpt() {
    ProfileOpt::AllocTags();
}

ProfileOpt::~ProfileOpt() = default;

OptTagTable const& ProfileOpt::Table() {
    return c_profileOptTable;
}

void ProfileOpt::AllocTags() {
    OptSetAllocTags(*this, c_profileOptTable);
}

void ProfileOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_profileOptTable);
}

// ---- The sweep -------------------------------------------------------------------------------

template <class T>
ProfileNurbs<T>::ProfileNurbs() = default;

template <class T>
ProfileNurbs<T>::~ProfileNurbs() = default;

// Profile and options are only stored here; the sweep itself waits for Alloc. Messages with either
// key end here, and the rest, such as the model, go to the base.
template <class T>
SSlave<Cell> ProfileNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == Shape2dNurbs<T>::c_skey) {
        if (auto const* p = dynamic_cast<Shape2dNurbs<T> const*>(&message)) m_prof = *p;
        return SSlave<Cell>();
    }
    if (message.CellSKey() == ProfileOpt::c_skey) {
        if (auto const* o = dynamic_cast<ProfileOpt const*>(&message)) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

// Without a selection the rails are the input itself; otherwise they are a new model, kept in
// m_rails, made from the selected edges. The returned reference points into one of the two, so
// neither may be replaced while it is in use. The input is dereferenced unchecked, so the caller
// must make sure that there is one.
template <class T>
Nurbs<T> const& ProfileNurbs<T>::AllocRails() {
    Nurbs<T> const& in = *this->InNurbs();
    if (this->m_sel.Length() == 0) return in;
    this->AllocEtpTopo(f_ElemNone);
    this->AllocEtpShaEdg();
    DynamicArray<SurfEtp> edges;
    // A false return falls back to the selection exactly as picked.
    if (!this->CalcUniqueShaSEtp(edges)) edges = this->m_sel;
    m_rails.ResetObj();
    m_rails.m_obj = new Nurbs<T>(in, edges);
    return *m_rails.m_obj;
}

// Joins the rails so that a path made of several curves can be swept as one. The join operation is
// kept in m_join because the returned reference points into its output. If it has no output, the
// unjoined rails are used.
template <class T>
Nurbs<T> const& ProfileNurbs<T>::AllocJoinRails(Nurbs<T> const& rails) {
    m_join_opt.ResetObj();
    m_join_opt.m_obj = new JoinOpt();
    OptSetSetInt(*m_join_opt.m_obj, JoinOpt::e_IntCur, 0);
    // Only the model made by AllocRails is changed here, as it belongs to this operation; the
    // input is const and goes to the join as it is.
    if (rails.m_points.m_topo.Length() == 0 && &rails == m_rails.m_obj)
        m_rails.m_obj->AllocPntTopo();
    m_join.ResetObj();
    m_join.m_obj = new JoinNurbs<T>(rails, *m_join_opt.m_obj);
    Nurbs<T> const* out = m_join.m_obj->OutNurbs();
    return out ? *out : rails;
}

// Sweeps one region or chain along one rail. It needs at least one frame, as it reads dist[n - 1]
// and placed[0]; Alloc passes two or more. The caller's placed container is emptied and refilled
// on each call, so copies do not carry over from one sweep to the next.
template <class T>
template <class E>
void ProfileNurbs<T>::AllocLoft(NewPntCnt& cnt, Container<E>& placed,
                                DynamicArray<CSys<T>> const& frames, BaseCurve<T> const& rail,
                                DynamicArray<T> const& dist, E const& prof) {
    ProfileOpt const& opt = *m_opt.GetObj();
    placed.Reset();
    // Alloc adds the flag of the current rail before calling, so the last entry belongs to this
    // rail.
    bool const closed = m_closed[m_closed.Length() - 1];
    int const n = frames.Length();
    T const s0 = T(OptSetDbl(opt, ProfileOpt::e_ScaleStart, 1.0));
    T const s1 = T(OptSetDbl(opt, ProfileOpt::e_ScaleEnd, 1.0));
    T const a0 = T(OptSetDbl(opt, ProfileOpt::e_AngleStart, 0.0));
    T const a1 = T(OptSetDbl(opt, ProfileOpt::e_AngleEnd, 0.0));
    bool const scaled = !(s0 == s1 && s0 == T(1));
    bool const turned = !(a0 == a1 && a0 == T(0));
    // A rail whose frames all stand at one place has no length to spread the change over: every
    // copy keeps the start values.
    T const len = dist[n - 1];
    // The change is linear in the distance along the frames: with length 10, ScaleStart 1 and
    // ScaleEnd 3 the step is 0.2, and a frame at distance 4 gets the scale 1.8.
    T const scaleStep = len > T(0) ? (s1 - s0) / len : T(0);
    T const angleStep = len > T(0) ? (a1 - a0) / len : T(0);
    placed.ReAllocMem(n);
    for (int k = 0; k < n; ++k) {
        Element<T>* copy = nullptr;
        if (scaled) {
            copy = prof.CloneNoPnt(this->m_points);
            // On a closed rail the last copy is lofted back to the first, so a gradual change
            // would end in a jump there; all copies take the start value instead.
            copy->Scale(closed ? s0 : s0 + dist[k] * scaleStep);
        }
        if (turned) {
            // The turn works on the scaled copy if there is one, so both changes add up in a
            // single temporary.
            if (!copy) copy = prof.CloneNoPnt(this->m_points);
            copy->RotateAcwXY(closed ? a0 : a0 + dist[k] * angleStep);
        }
        // Scale and turn act in the profile's own coordinates and therefore come before the
        // placing at the frame. With neither in use the profile is placed directly, without a
        // temporary copy.
        Element<T> const& src = copy ? *copy : static_cast<Element<T> const&>(prof);
        auto* at = static_cast<E*>(src.CloneCsToWorld(this->m_points, frames[k], e_ClonePFree));
        delete copy;
        placed.m_items = MoveItemToCont(placed.m_items, placed.m_count, placed.m_capacity, at, n);
    }
    for (int k = 0; k < n; ++k) AllocNewPnts(cnt, *placed[k]);

    // Four profile edges, five frames and an open rail give 4 * 5 + 2 = 22, where the 2 matches
    // the two caps.
    int const step = prof.CalcElemEdgCount() * n + (closed ? 0 : 2);
    // All copies come from one profile, so the first one tells the loops and edges for all. Each
    // edge is lofted on its own through the whole row of copies.
    E const& first = *placed[0];
    for (int ih = 0; ih < first.IhCount(); ++ih)
        for (int k = 0; k < first.EdgCount(ih); ++k) {
            EdgTopo edge;
            // The edge names a place within every placed copy, so there is no element number to
            // give.
            edge.m_elem = -1;
            edge.m_ih = ih;
            edge.m_edg = k;
            MoveAllOut(*this, Surface<T>::CreateLoftU(this->m_points, placed, edge, closed), step);
        }

    // An open chain encloses no area, so only the region form has caps. A closed rail has no ends
    // to cap.
    if constexpr (std::is_same_v<E, FlatSurface<T>>) {
        if (closed || OptSetInt(opt, ProfileOpt::e_CapEnds, 1) == 0) return;
        FlatSurface<T>* start = placed[0];
        FlatSurface<T>* end = n > 1 ? placed[n - 1] : nullptr;
        if (!end || rail.SegCount() == 0) return;
        start->AlignNorm(rail.CalcStartNorm());
        BaseSegment<T> const& last = *rail.Seg()[rail.SegCount() - 1];
        Vec3<T> tan;
        last.CalcTan(tan, last.EndT());
        end->AlignNorm(tan);
        // The caps are the first and last placed copies themselves, so this has to follow the
        // lofting that reads them. Their slots are cleared because the output owns them now and
        // the next Reset must not delete them.
        placed.m_items[0] = nullptr;
        placed.m_items[n - 1] = nullptr;
        this->AddOutElem(start, step);
        this->AddOutElem(end, step);
    }
}

template <class T>
void ProfileNurbs<T>::Alloc() {
    Shape2dNurbs<T> const* prof = m_prof.GetObj();
    ProfileOpt const* opt = m_opt.GetObj();
    if (!prof || !opt || !this->InNurbs()) return;
    NewPntCnt cnt;
    Nurbs<T> const& rails = AllocJoinRails(AllocRails());

    // The profile's loop finder stays with the profile, for the next sweep with it.
    if (!prof->m_loops.m_obj) const_cast<Shape2dNurbs<T>*>(prof)->AllocLoops();
    SurfLoops<T> const* loops = prof->m_loops.m_obj;
    Container<FlatSurface<T>> regions;
    Container<BaseCurve<T>> chains;
    // Closed loops become flat regions, which give walls and caps; open loops become chains, which
    // give walls only. A loop that yields no geometry is left out.
    if (loops) {
        for (int j = 0; j < loops->SurfCount(); ++j)
            if (FlatSurface<T>* s = loops->CalcFlatSur(this->m_points, false, j))
                regions.m_items =
                    MoveItemToCont(regions.m_items, regions.m_count, regions.m_capacity, s, 4);
        DynamicArray<int> const& open = loops->finder.openLoops;
        for (int j = 0; j < open.Length(); ++j) {
            int const l = open[j];
            if (l < 0 || l >= loops->finder.loops.Length()) continue;
            if (NurbsCurve<T>* c =
                    loops->CalcLoopCur(this->m_points, false, loops->finder.loops[l]))
                chains.m_items = MoveItemToCont(chains.m_items, chains.m_count, chains.m_capacity,
                                                static_cast<BaseCurve<T>*>(c), 4);
        }
    }

    // Besides limiting the count, the clamp keeps a negative option value from becoming a huge
    // number in the cast to unsigned below.
    int const div =
        std::clamp(OptSetInt(*opt, ProfileOpt::e_RailDiv, 4), 0, ProfileOpt::c_max_rail_div);
    bool const align = OptSetInt(*opt, ProfileOpt::e_RailAlign, 0) == 1;
    auto const axis =
        static_cast<e_PAxis>(ViewAxisMod8(OptSetInt(*opt, ProfileOpt::e_GroundAxis, 1)));
    Container<FlatSurface<T>> placedSurs;
    Container<BaseCurve<T>> placedCurs;
    DynamicArray<T> dist;
    for (int r = 0; r < rails.m_elems.Length(); ++r) {
        Element<T> const* e = rails.m_elems[r];
        // Types below e_ElemTriangle are taken to be curves, and the static cast that follows
        // relies on it.
        if (!e || e->Type() >= e_ElemTriangle) continue;
        auto const& rail = static_cast<BaseCurve<T> const&>(*e);
        // Frames and closed flag are stored together, before short rails are skipped, so
        // m_closed[r] and m_frames[r] keep describing the same rail.
        auto* frames = new DynamicArray<CSys<T>>();
        m_frames.m_items =
            MoveItemToCont(m_frames.m_items, m_frames.m_count, m_frames.m_capacity, frames, 4);
        m_closed.Add(rail.m_closed, 4);
        rail.CalcRailCSys(*frames, align, axis, static_cast<unsigned>(div));
        int const n = frames->Length();
        if (n < 2) continue;
        // dist is the running length of the straight lines between frame origins: origins at x =
        // 0, 3 and 7 give {0, 3, 7}. On a closed rail the stretch back to the start is not
        // counted.
        dist.ReAlloc(n);
        dist[0] = T(0);
        for (int k = 1; k < n; ++k)
            dist[k] = dist[k - 1] + ((*frames)[k].origin - (*frames)[k - 1].origin).Length();
        for (int j = 0; j < regions.Length(); ++j)
            AllocLoft(cnt, placedSurs, *frames, rail, dist, *regions[j]);
        for (int j = 0; j < chains.Length(); ++j)
            AllocLoft(cnt, placedCurs, *frames, rail, dist, *chains[j]);
    }
    this->RemapPntUv(f_RemapUvMaps);
}

template <class T>
void ProfileNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    auto world = [cs](Vec3<T> const& p) {
        Vec3<T> q = p;
        if (cs) cs->CalcPntCsToWorld(q, p);
        return q;
    };
    for (int r = 0; r < m_frames.Length(); ++r) {
        DynamicArray<CSys<T>> const& f = *m_frames[r];
        int const n = f.Length();
        if (n == 0) continue;
        // n frames give n - 1 lines here, and a closed rail gets one more from its last frame back
        // to the first.
        for (int k = 0; k + 1 < n; ++k)
            vpt.DRAW_LINE(world(f[k].origin), world(f[k + 1].origin),
                          static_cast<e_Col>(c_rail_col));
        if (r < m_closed.Length() && m_closed[r])
            vpt.DRAW_LINE(world(f[n - 1].origin), world(f[0].origin),
                          static_cast<e_Col>(c_rail_col));
    }
}

// Packs the tolerance, the picked edges and copies of options, input and result into a new object
// for the caller. The qualified Clone bypasses the virtual call, so the result is copied as a
// plain model and not as a whole sweep operation.
template <class T>
VaultObj* ProfileNurbs<T>::Vault() const {
    ProfileOpt const* opt = m_opt.GetObj();
    auto* sel = new EtpsCell();
    sel->ValM() = this->m_sel;
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr, sel,
                        nullptr, in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

// The option set does not depend on the number type and is registered once, the sweep once for
// each type.
void RegisterProfileNurbsCells() {
    RegisterCellClass<ProfileOpt>();
    RegisterCellClass<ProfileNurbs<double>>();
    RegisterCellClass<ProfileNurbs<float>>();
}

template class ProfileNurbs<double>;
template class ProfileNurbs<float>;
