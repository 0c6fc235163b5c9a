#pragma once

// CurveMemElements: the in-memory element source with NURBS curve elements: an element of the
// kind e_NurbsCurve2 is read as a curve of straight (degree 1) segments, one per pair of
// consecutive points; an element whose last point repeats its first is a closed curve.

#include "../support/MemElements.h"

#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"

class CurveMemElements : public MemElements {
public:
    Cur* AcquireNCur2(Points<double>& pnts, int elem, DynamicArray<int>& remap) const override {
        if (elem < 0 || elem >= ElemCount() || m_elemPnts[elem] == nullptr) return nullptr;
        DynamicArray<int> const& src = *m_elemPnts[elem];
        int const n = src.Length();
        int const nIn = InPntCount();
        if (n < 2 || remap.Length() < nIn) return nullptr;
        DynamicArray<int> idx;
        for (int k = 0; k < n; ++k) {
            int const a = src[k];
            if (a < 0 || a >= nIn) return nullptr;
            if (remap[a] == -1) remap[a] = pnts.AddElemPoint(m_inPnts[a], a, nIn);
            idx.Add(remap[a], 4);
        }
        Cur* cur = new Cur(pnts, SketchColor(elem), elem);
        for (int k = 0; k + 1 < n; ++k) {
            DynamicArray<int> seg;
            seg.Add(idx[k], 2);
            seg.Add(idx[k + 1], 2);
            cur->AddCurSeg(seg, nullptr, static_cast<e_p>(1), false, 4);
        }
        cur->m_closed = n > 2 && src[0] == src[n - 1];
        return cur;
    }

    // The control points of every curve written, one list per curve (WriteCurs also counts).
    std::vector<std::vector<Vec3<double>>> writtenCurvePts;
    void WriteCurs(Container<Cur>& curs, Points<double>& pnts, DynamicArray<int>* list) override {
        MemElements::WriteCurs(curs, pnts, list);
        int const n = list != nullptr ? list->Length() : curs.Length();
        for (int j = 0; j < n; ++j) {
            int const i = list != nullptr ? (*list)[j] : j;
            if (i < 0 || i >= curs.Length() || curs[i] == nullptr) continue;
            VectorArray<Vec3<double>, double> chain;
            BaseSegment<double>::ExportChainCp(chain, curs[i]->Seg(), curs[i]->m_closed);
            std::vector<Vec3<double>> pts;
            for (int k = 0; k < chain.Length(); ++k) pts.push_back(chain[k]);
            writtenCurvePts.push_back(pts);
        }
    }

    // A curve through the given new vertices (closed: back to the first).
    int AddCurve(std::vector<Vec3<double>> const& pts, bool closed) {
        std::vector<int> v;
        for (auto const& p : pts) v.push_back(AddVertex(p));
        if (closed) v.push_back(v.front());
        return AddPolygon(e_NurbsCurve2, v);
    }
};
