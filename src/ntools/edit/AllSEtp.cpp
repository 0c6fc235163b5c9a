#include "ntools/edit/AllSEtp.h"

namespace {

// Lists the edges of the elements that pass: counted first, so that the records go into one
// buffer of their final size and none is copied twice.
template <class T, class Pass>
void CalcAllSEtp(DynamicArray<SurfEtp>& out, Nurbs<T> const& model, Pass pass) {
    int count = 0;
    for (int i = 0; i < model.m_elems.Length(); ++i) {
        Element<T> const* e = model.m_elems[i];
        if (e != nullptr && pass(*e)) count += e->CalcElemEdgCount();
    }
    DynamicArray<SurfEtp> fresh;
    if (count > 0) fresh.ReAllocMem(count);
    for (int i = 0; i < model.m_elems.Length(); ++i) {
        Element<T> const* e = model.m_elems[i];
        if (e == nullptr || !pass(*e)) continue;
        int const n = e->CalcElemEdgCount();
        if (n == 0) continue;
        e_CwAcw const orient = e->IsOrient() ? e->Orient() : e_CwAcw(e_CwAcw::c_undecided);
        EdgTopo t{i, 0, 0};
        // The iteration visits n positions and then returns to the first; counting keeps the
        // records and the count in step even for an element whose iteration would not end.
        for (int k = 0; k < n; ++k) {
            SurfEtp s;
            s.m_elem = i;
            s.m_ih = t.m_ih;
            s.m_edg = t.m_edg;
            s.m_orient = orient;
            fresh.AddFast(s);
            t.m_elem = i;
            e->IterElemEdgFwd(t);
        }
    }
    out.SwapStorage(fresh);
}

} // namespace

template <class T>
void EtpNurbs_CalcAllSEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model) {
    CalcAllSEtp(out, model, [](Element<T> const&) { return true; });
}

template <class T>
void EtpNurbs_CalcAllSEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model, f_Elem mask) {
    CalcAllSEtp(out, model, [mask](Element<T> const& e) { return (e.Flag() & mask) != 0; });
}

template void EtpNurbs_CalcAllSEtpFnc<double>(DynamicArray<SurfEtp>&, Nurbs<double> const&);
template void EtpNurbs_CalcAllSEtpFnc<float>(DynamicArray<SurfEtp>&, Nurbs<float> const&);
template void EtpNurbs_CalcAllSEtpFnc<double>(DynamicArray<SurfEtp>&, Nurbs<double> const&, f_Elem);
template void EtpNurbs_CalcAllSEtpFnc<float>(DynamicArray<SurfEtp>&, Nurbs<float> const&, f_Elem);
