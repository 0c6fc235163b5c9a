// Point edits of the working object: a point inserted into picked curves and polygon edges,
// points scaled along a line, in the work plane or in space, jittered singly or by whole
// objects, and pulled onto the work plane or onto a vertical plane through a line. All but the
// insertion move the host points in place through the sink.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/Rand.h"
#include "base/StaticArray.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/elem/GeomPick.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"

#include <cmath>

namespace {

// A random value within a range of width w: w times a draw, or w itself (no draw) for a width
// not above 1e-10.
double JitterRand(double w) {
    return w > 1e-10 ? w * Rand::ValT<double>() : w;
}

Vec3<double> JitterRand3(Vec3<double> const& lo, Vec3<double> const& hi) {
    double const x = lo[0] + JitterRand(hi[0] - lo[0]);
    double const y = lo[1] + JitterRand(hi[1] - lo[1]);
    double const z = lo[2] + JitterRand(hi[2] - lo[2]);
    return Vec3<double>(x, y, z);
}

// Writes the surfaces, each selected when wasSelected says so (taken from the elements they
// were read from, before those went) or when every polygon written is to be selected: a surface
// written again in place of a selected one stays selected, so that the next edit of the selection
// (a move) takes it along.
void WriteSurfacesSelectedAsRead(Elements& elems, Container<Surf>& surfs, Points<double>& pnts,
                                 DynamicArray<bool> const& wasSelected) {
    bool const before = elems.m_selectWritten;
    for (bool const selected : {true, false}) {
        // One call for each state: the surfaces of the other state are hidden meanwhile.
        DynamicArray<Surf*> hidden;
        for (int k = 0; k < surfs.Length(); ++k) {
            bool const sel = before || (k < wasSelected.Length() && wasSelected[k]);
            hidden.Add(sel == selected ? nullptr : surfs[k], 16);
            if (sel != selected) surfs[k] = nullptr;
        }
        elems.m_selectWritten = selected;
        elems.WriteSurfaces(surfs, pnts);
        for (int k = 0; k < surfs.Length(); ++k)
            if (hidden[k] != nullptr) surfs[k] = hidden[k];
    }
    elems.m_selectWritten = before;
}

// Whether each surface was read from a selected element.
DynamicArray<bool> SurfacesReadSelected(Elements const& elems, Container<Surf> const& surfs) {
    DynamicArray<bool> out;
    for (int k = 0; k < surfs.Length(); ++k) {
        Surf const* surf = surfs[k];
        out.Add(surf != nullptr && surf->elemI >= 0 && elems.IsElemSel(surf->elemI), 16);
    }
    return out;
}

} // namespace

void GObj::AddPoint(Vec3<double> const& pos, Container<GeomPick<double>> const& picks, double tol) {
    if (picks.Length() == 0) {
        m_elems->WritePnt(pos);
        return;
    }
    for (int k = 0; k < picks.Length(); ++k) {
        GeomPick<double> const* pick = picks[k];
        if (pick == nullptr || !pick->IsCurPick()) continue;
        int const c = pick->ItemI();
        int const seg = pick->EdgI();
        double const t = pick->EdgT();
        if (c < 0 || c >= m_curs.CurCount() || m_curs.m_curs[c] == nullptr) continue;
        if (t == -1.0 || t == c_pick_unset<double> || seg < 0 ||
            seg >= m_curs.m_curs[c]->SegCount())
            continue;
        Curs scratch;
        scratch.AddCurEx(scratch.m_pnts, *m_curs.m_curs[c], 1);
        Cur& copy = *scratch.m_curs[0];
        copy.IniCutCur();
        SegCutLeg<double> cut(pos, t);
        copy.m_cut.m_obj->AddFootCutThresh(cut, seg, tol);
        Curs pieces;
        // Every cut starts a new curve: the point splits the curve into its pieces.
        scratch.DivideCutCurs(pieces, true, f_CutCurSplit, tol);
        int const src = m_curs.m_curs[c]->m_srcElem;
        // The pieces of a selected curve stay selected: the next move takes them along.
        bool const before = m_elems->m_selectWritten;
        m_elems->m_selectWritten = before || (src >= 0 && m_elems->IsElemSel(src));
        if (src >= 0) m_elems->Remove(src);
        m_elems->WriteCurs(pieces.m_curs, pieces.m_pnts, nullptr);
        m_elems->m_selectWritten = before;
    }
    Polys fresh(*m_elems);
    DynamicArray<int> polIdx;
    DynamicArray<int> surfIdx;
    m_polys.IncludePicks(fresh, polIdx, surfIdx, picks, tol);
    DynamicArray<int> removed;
    for (int k = 0; k < polIdx.Length(); ++k) {
        int const i = polIdx[k];
        if (i >= 0 && i < m_polys.m_pols.Length() && m_polys.m_pols[i] != nullptr &&
            m_polys.m_pols[i]->m_elemI >= 0)
            removed.Add(m_polys.m_pols[i]->m_elemI, 8);
    }
    for (int k = 0; k < surfIdx.Length(); ++k) {
        int const i = surfIdx[k];
        if (i >= 0 && i < m_polys.m_surfs.Length() && m_polys.m_surfs[i] != nullptr &&
            m_polys.m_surfs[i]->elemI >= 0)
            removed.Add(m_polys.m_surfs[i]->elemI, 8);
    }
    // A polygon written again in place of a selected one stays selected: the next edit of the
    // selection (a move) would otherwise leave it behind and tear the object.
    DynamicArray<bool> wasSelected;
    for (int k = 0; k < fresh.m_pols.Length(); ++k) {
        Pol const* pol = fresh.m_pols[k];
        wasSelected.Add(pol != nullptr && pol->m_elemI >= 0 && m_elems->IsElemSel(pol->m_elemI),
                        16);
    }
    DynamicArray<bool> const surfSelected = SurfacesReadSelected(*m_elems, fresh.m_surfs);
    m_elems->Remove(removed);
    m_elems->WritePolys(fresh.m_pols, fresh.m_maps, nullptr);
    for (int k = 0; k < fresh.m_pols.Length(); ++k)
        if (wasSelected[k] && fresh.m_pols[k]->m_elemI >= 0)
            m_elems->SetElemSelection(fresh.m_pols[k]->m_elemI, 1);
    WriteSurfacesSelectedAsRead(*m_elems, fresh.m_surfs, fresh.m_pnts, surfSelected);
}

Vec3<double> GObj::ScaledPnt(Vec3<double> const& pos, Vec3<double> const& p1,
                             Vec3<double> const& p2, int type, double factor,
                             CSys<double> const& plane) {
    if (type == 0) {
        Vec3<double> const r = p2 - p1;
        double const rr = r.Dot(r);
        if (!(rr > 0.0)) return pos;
        double const w = (pos - p1).Dot(r) / rr;
        Vec3<double> const foot = p1 + r * w;
        return p1 + r * (factor * w) + (pos - foot);
    }
    Vec3<double> const d = pos - p1;
    double const x = d.Dot(plane.i) * factor;
    double const y = d.Dot(plane.j) * factor;
    double z = d.Dot(plane.k);
    if (type == 2) z *= std::fabs(factor);
    return p1 + plane.i * x + plane.j * y + plane.k * z;
}

void GObj::Scale(Vec3<double> const& p1, Vec3<double> const& p2, int type, double factor,
                 CSys<double> const& plane) {
    int const n = m_elems->InPntCount();
    if (n == 0 || type < 0 || type > 2) return;
    Vec3<double> const r = p2 - p1;
    double const rr = r.Dot(r);
    auto scaled = [&](Vec3<double> const& pos) {
        return ScaledPnt(pos, p1, p2, type, factor, plane);
    };
    // A negative factor along one line mirrors (in the plane or in space it only turns the
    // points half round): the faces and the NURBS surfaces are written again turned round, as a
    // mirror writes them, so that a solid stays outward rather than inside out.
    if (type == 0 && factor < 0.0 && rr > 0.0 &&
        (m_polys.m_pols.Length() > 0 || m_polys.m_surfs.Length() > 0)) {
        for (int i = 0; i < m_polys.m_pnts.Length(); ++i) {
            Pnt<double>& pt = m_polys.m_pnts.m_pnts[i];
            if (pt.m_tag < 0 || pt.m_tag >= n) continue;
            pt.m_pos = scaled(m_elems->m_inPnts[pt.m_tag]);
            pt.m_status = Pnt<double>::c_moved;
        }
        DynamicArray<int> removed;
        DynamicArray<bool> wasSelected;
        for (int k = 0; k < m_polys.m_pols.Length(); ++k) {
            Pol const* pol = m_polys.m_pols[k];
            bool const read = pol != nullptr && pol->m_elemI >= 0;
            if (read) removed.Add(pol->m_elemI, 16);
            wasSelected.Add(read && m_elems->IsElemSel(pol->m_elemI), 16);
        }
        for (int k = 0; k < m_polys.m_surfs.Length(); ++k)
            if (Surf const* surf = m_polys.m_surfs[k]; surf != nullptr && surf->elemI >= 0)
                removed.Add(surf->elemI, 16);
        DynamicArray<bool> const surfSelected = SurfacesReadSelected(*m_elems, m_polys.m_surfs);
        m_elems->Remove(removed);
        m_polys.FlipPolysUV();
        m_polys.FlipSurfs();
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        for (int k = 0; k < m_polys.m_pols.Length(); ++k)
            if (wasSelected[k] && m_polys.m_pols[k]->m_elemI >= 0)
                m_elems->SetElemSelection(m_polys.m_pols[k]->m_elemI, 1);
        WriteSurfacesSelectedAsRead(*m_elems, m_polys.m_surfs, m_polys.m_pnts, surfSelected);
    }
    for (int p = 0; p < n; ++p) {
        Vec3<double> moved = scaled(m_elems->m_inPnts[p]);
        m_elems->MovePnt(p, moved);
    }
}

void GObj::Jitter(int geomMode, int uniform, Vec3<double>& moveMax, Vec3<double>& moveMin,
                  Vec3<double>& rotMax, Vec3<double>& rotMin, double scaleMax, double scaleMin,
                  int pivot, int scaleRestrict, int axis, int seed, CSys<double> const& plane,
                  VectorArray<Vec3<double>, double>& pivots) {
    pivots.Reset();
    Rand::m_lcr_value = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
    if (geomMode == 0) {
        int const n = m_elems->InPntCount();
        for (int p = 0; p < n; ++p) {
            Vec3<double> const o = uniform != 0 ? moveMax : JitterRand3(moveMin, moveMax);
            Vec3<double> v;
            plane.CalcVectorCsToWorld(v, o);
            Vec3<double> moved = m_elems->m_inPnts[p] + v;
            m_elems->MovePnt(p, moved);
        }
        return;
    }
    if (geomMode != 1) return;
    for (int v = 0; v < m_volumes.objects.Length(); ++v) {
        CutEdgLeg const* vol = m_volumes.objects[v];
        if (vol == nullptr) continue;
        Vec3<double> t = moveMax;
        Vec3<double> a = rotMax;
        double s = scaleMax;
        if (uniform == 0) {
            t = JitterRand3(moveMin, moveMax);
            a = JitterRand3(rotMin, rotMax);
            s = scaleMin + JitterRand(scaleMax - scaleMin);
        }
        // The points of the volume that stand for host points.
        DynamicArray<int> used;
        for (int i = 0; i < vol->m_pols.Length(); ++i)
            if (vol->m_pols[i] != nullptr)
                for (int k = 0; k < vol->m_pols[i]->m_polPnt.Length(); ++k)
                    used.AddUnique(vol->m_pols[i]->m_polPnt[k], 16);
        if (used.Length() == 0) continue;
        BBox<double> box;
        box.SetEmpty();
        for (int k = 0; k < used.Length(); ++k) {
            Vec3<double> local;
            plane.CalcPntWorldToCs(local, vol->m_pnts.m_pnts[used[k]].m_pos);
            box.AddPnt(local);
        }
        Vec3<double> q((box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, box.min[2]);
        if (pivot == 1) q[2] = (box.min[2] + box.max[2]) / 2;
        if (pivot == 2) q[2] = box.max[2];
        CSys<double> oldFrame = plane;
        plane.CalcPntCsToWorld(oldFrame.origin, q);
        CSys<double> newFrame;
        plane.RotateCSysXYZ_LEG(newFrame, a);
        plane.CalcPntCsToWorld(newFrame.origin, q + t);
        if (scaleRestrict == 0) {
            newFrame.i = newFrame.i * s;
            newFrame.j = newFrame.j * s;
            newFrame.k = newFrame.k * s;
        } else if (axis == 0) {
            newFrame.i = newFrame.i * s;
        } else if (axis == 1) {
            newFrame.j = newFrame.j * s;
        } else if (axis == 2) {
            newFrame.k = newFrame.k * s;
        }
        pivots.Add(newFrame.origin, m_volumes.objects.Length());
        for (int k = 0; k < used.Length(); ++k) {
            Pnt<double> const& rec = vol->m_pnts.m_pnts[used[k]];
            Vec3<double> local;
            oldFrame.CalcPntWorldToCs(local, rec.m_pos);
            Vec3<double> moved;
            newFrame.CalcPntCsToWorld(moved, local);
            if (rec.m_tag >= 0 && rec.m_tag < m_elems->InPntCount())
                m_elems->MovePnt(rec.m_tag, moved);
        }
    }
}

void GObj::Magnet(VectorArray<Vec3<double>, double>& moved, double dist,
                  CSys<double> const& plane) {
    moved.Reset();
    Vec3<double> const& k = plane.k;
    double const kk = k.Dot(k);
    int const n = m_elems->InPntCount();
    for (int p = 0; p < n; ++p) {
        Vec3<double> const pos = m_elems->m_inPnts[p];
        double const s = kk != 0.0 ? (pos - plane.origin).Dot(k) / kk : 0.0;
        if (!(dist > std::fabs(s))) continue;
        Vec3<double> to = pos - k * s;
        m_elems->MovePnt(p, to);
        moved.Add(to, 16);
    }
}

void GObj::Magnet(VectorArray<Vec3<double>, double>& moved, Vec3<double> const& p1,
                  Vec3<double> const& p2, double dist, CSys<double> const& plane) {
    moved.Reset();
    Vec3<double> nrm = plane.k.Cross(p2 - p1);
    double const len = nrm.Length();
    nrm = len > 0.0 ? nrm * (1.0 / len) : Vec3<double>(0, 0, 0);
    double const nn = nrm.Dot(nrm);
    int const n = m_elems->InPntCount();
    for (int p = 0; p < n; ++p) {
        Vec3<double> const pos = m_elems->m_inPnts[p];
        double const s = nn != 0.0 ? (pos - p1).Dot(nrm) / nn : 0.0;
        // A line along k gives no plane: nothing moves.
        if (nn == 0.0 || !(dist > std::fabs(s))) continue;
        Vec3<double> to = pos - nrm * s;
        m_elems->MovePnt(p, to);
        moved.Add(pos, 16);
    }
}
