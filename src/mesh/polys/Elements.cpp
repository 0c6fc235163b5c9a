#include "mesh/polys/Elements.h"

#include "base/CSys.h"
#include "cell/EnumICell.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Refs.h"

#include <cmath>
#include <cstring>

namespace {

// Byte-wise name comparison; an empty string in either form equals the empty string.
bool IsSameName(char const* a, char const* b) {
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    return std::strcmp(a, b) == 0;
}

// Replaces dst's lists by copies of src's.
void CopyLists(Container<DynamicArray<int>>& dst, Container<DynamicArray<int>> const& src) {
    dst.Reset();
    dst.ReAllocMem(src.Length());
    for (int j = 0; j < src.Length(); ++j) {
        DynamicArray<int> const* list = src[j];
        dst.m_items = MoveItemToCont(dst.m_items, dst.m_count, dst.m_capacity,
                                     list != nullptr ? list->Clone() : nullptr, 1);
    }
}

// The step of a copy run: the whole span divided by the count in mode 1, else the span.
double StepOf(double span, int count, ec_SegFull const& mode) {
    return mode.Int() == 1 && count > 0 ? span / count : span;
}

// The turn by an angle about a frame's k axis through its origin, as one matrix: the frame
// changes and the sine and cosine of CSys::RotatePntACW, folded once for a whole selection,
// cos (i i' + j j') + sin (j i' - i j') + k k', so that turning points costs what moving them does.
struct TurnMatrix {
    double m[3][3];
    Vec3<double> origin;

    TurnMatrix(CSys<double> const& cs, double angle) : origin(cs.origin) {
        double const c = std::cos(angle);
        double const s = std::sin(angle);
        double const i[3] = {cs.i.x, cs.i.y, cs.i.z};
        double const j[3] = {cs.j.x, cs.j.y, cs.j.z};
        double const k[3] = {cs.k.x, cs.k.y, cs.k.z};
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
                m[r][q] =
                    c * (i[r] * i[q] + j[r] * j[q]) + s * (j[r] * i[q] - i[r] * j[q]) + k[r] * k[q];
    }
    void Apply(Vec3<double>& p) const {
        double const x = p.x - origin.x, y = p.y - origin.y, z = p.z - origin.z;
        p = Vec3<double>(origin.x + (m[0][0] * x + m[0][1] * y + m[0][2] * z),
                         origin.y + (m[1][0] * x + m[1][1] * y + m[1][2] * z),
                         origin.z + (m[2][0] * x + m[2][1] * y + m[2][2] * z));
    }
};

// One copy of the whole input through refs, made once over it for a whole run of copies: only
// the positions change from copy to copy (each the input's own taken through place), which
// spares rebuilding and freeing a reference per element for every copy.
template <class Place>
void WriteCopyOfInput(Refs& refs, FlatRefs const& flat, VectorArray<Vec3<double>, double> const& in,
                      Place place) {
    for (int p = 0; p < in.Length(); ++p) {
        Vec3<double>& q = refs.m_refPnts[p];
        q = in[p];
        place(q);
    }
    refs.Write(flat);
}

} // namespace

bool BMaterial::IsEqual(Cell const& other) const {
    auto const* mat = dynamic_cast<BMaterial const*>(&other);
    return mat != nullptr && IsSameName(m_val.Str(), mat->m_val.Str());
}

// ---- Slots with base behaviour -----------------------------------------------------------------

void Elements::ResetIn() {
    m_inPnts.Reset();
    m_elemPnts.Reset();
    m_pntElems.Reset();
}

void Elements::CopyIn(Elements const& src, bool withMaterials) {
    if (&src == this) return;
    m_inPnts = src.m_inPnts;
    CopyLists(m_elemPnts, src.m_elemPnts);
    CopyLists(m_pntElems, src.m_pntElems);
    if (!withMaterials) return;
    m_materials.Reset();
    m_materials.ReAllocMem(src.m_materials.Length());
    for (int j = 0; j < src.m_materials.Length(); ++j) {
        CMaterial const* m = src.m_materials[j];
        m_materials.m_items =
            MoveItemToCont(m_materials.m_items, m_materials.m_count, m_materials.m_capacity,
                           m != nullptr ? m->Clone() : nullptr, 1);
    }
}

int Elements::AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& color,
                              int reserve) {
    return AddMatRGB(name, color, reserve);
}

void Elements::SetElemSelection(int, int) {}

void Elements::MovePnt(int, Vec3<double>&) {}

st_GCoreVertex* Elements::WritePnt(Vec3<double> const&) {
    return nullptr;
}

st_GCoreVertex* Elements::WritePnt(Points<double>&, int) {
    return nullptr;
}

st_GCorePolygon* Elements::WriteElem(int, DynamicArray<st_GCoreVertex*> const&) {
    return nullptr;
}

void Elements::WriteSurfaces(Container<Surf>&, Points<double>&) {}

Surf* Elements::AcquireSurf(Points<double>&, int, DynamicArray<int>&) {
    return nullptr;
}

Cur* Elements::AcquireNCur2(Points<double>&, int, DynamicArray<int>&) const {
    return nullptr;
}

Cur* Elements::AcquireNCurlegacy(Points<double>&, int, DynamicArray<int>&) const {
    return nullptr;
}

void Elements::WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const&,
                               DynamicArray<st_GCorePolygon*> const&) {}

// ---- Non-virtual operations --------------------------------------------------------------------

void Elements::Reset(bool withMaterials) {
    ResetIn();
    ResetOut();
    if (withMaterials) m_materials.Reset();
}

Pol* Elements::AcquirePolygon(Points<double>& pnts, int elem, DynamicArray<int>& remap) {
    if (elem < 0 || elem >= ElemCount() || m_elemPnts[elem] == nullptr) return nullptr;
    DynamicArray<int> const& src = *m_elemPnts[elem];
    int const n = src.Length();
    int const nIn = InPntCount();
    if (n < 2) return nullptr;
    // A damaged list (an index outside the input, a remap array shorter than the input) and a
    // list that collapses to one point give no polygon and copy nothing.
    if (remap.Length() < nIn) return nullptr;
    int distinct = 0;
    for (int k = 0; k < n; ++k) {
        int const a = src[k];
        if (a < 0 || a >= nIn) return nullptr;
        int const r = remap[a];
        if (r < -1 || r >= pnts.Length()) return nullptr;
        if (k == 0 || a != src[k - 1]) ++distinct;
    }
    if (distinct < 2) return nullptr;

    // The polygon builds its own chain from the indexes: a face of common size names them from
    // the stack, without a heap list made and dropped per face.
    constexpr int c_onStack = 16;
    int onStack[c_onStack];
    DynamicArray<int> onHeap;
    int* idx = onStack;
    if (n > c_onStack) {
        onHeap.ReAlloc(n);
        idx = onHeap.m_buffer;
    }
    for (int k = 0; k < n; ++k) {
        int const a = src[k];
        if (remap[a] == -1) remap[a] = pnts.AddElemPoint(m_inPnts[a], a, nIn);
        idx[k] = remap[a];
    }
    Pol* pol = new Pol(pnts, idx, n);
    pol->SetElemSketchMat(elem, SketchColor(elem), MatI(elem), -1);
    return pol;
}

int Elements::AddMatUniq(CMaterial const& m, int reserve) {
    for (int j = 0; j < m_materials.Length(); ++j)
        if (m_materials[j] != nullptr && m_materials[j]->IsEqual(m)) return j;
    m_materials.m_items = MoveItemToCont(m_materials.m_items, m_materials.m_count,
                                         m_materials.m_capacity, m.Clone(), reserve);
    return m_materials.Length() - 1;
}

int Elements::AddMatNameUniq(char const* name, Vec3<double> const& color, int reserve) {
    for (int j = 0; j < m_materials.Length(); ++j) {
        CMaterial* m = m_materials[j];
        if (m == nullptr) continue;
        bool const unnamed = m->Name().CharCount() == 0;
        bool const match =
            name == nullptr ? unnamed : !unnamed && IsSameName(m->Name().Str(), name);
        if (match) {
            m->m_color = color;
            return j;
        }
    }
    m_materials.m_items =
        MoveItemToCont(m_materials.m_items, m_materials.m_count, m_materials.m_capacity,
                       new CMaterial(name, color), reserve);
    return m_materials.Length() - 1;
}

int Elements::AddMatRGB(DynamicString<char> const& name, Vec3<double> const& color, int reserve) {
    for (int j = 0; j < m_materials.Length(); ++j)
        if (m_materials[j] != nullptr && IsSameName(m_materials[j]->Name().Str(), name.Str()))
            return j;
    m_materials.m_items =
        MoveItemToCont(m_materials.m_items, m_materials.m_count, m_materials.m_capacity,
                       new CMaterial(name.Str(), color), reserve);
    return m_materials.Length() - 1;
}

void Elements::UnifyMaterials(DynamicArray<int>& map, Elements const& other) {
    int const n = other.m_materials.Length();
    map.ReAlloc(n);
    for (int j = 0; j < n; ++j) {
        CMaterial const* m = other.m_materials[j];
        if (m == nullptr) {
            map[j] = -1;
            continue;
        }
        map[j] = AddMatUniq(*m, n);
    }
}

long long Elements::ArrayCopyCount(Vec3<int> const& counts) {
    if (counts.x < 0 || counts.y < 0 || counts.z < 0) return 0;
    long long places = 1;
    for (int n : {counts.x, counts.y, counts.z}) {
        // Each factor and each product stays within c_maxCopies + 1 before the next: no overflow.
        places *= static_cast<long long>(n) + 1;
        if (places > c_maxCopies + 1) return c_maxCopies + 1;
    }
    return places - 1;
}

void Elements::Move(Vec3<double> const& v, int count, ec_SegFull const& mode) {
    if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0) return;
    if (count < 0 || count > c_maxCopies) return;
    if (count == 0) {
        for (int i = 0; i < InPntCount(); ++i) {
            Vec3<double> p = m_inPnts[i] + v;
            MovePnt(i, p);
        }
        return;
    }
    Vec3<double> const step(StepOf(v.x, count, mode), StepOf(v.y, count, mode),
                            StepOf(v.z, count, mode));
    Refs refs(*this, m_inPnts, m_elemPnts);
    FlatRefs const flat(refs);
    for (int k = 1; k <= count; ++k) {
        for (int i = 0; i < refs.m_refPnts.Length(); ++i) refs.m_refPnts[i] += step;
        refs.Write(flat);
    }
}

void Elements::Rotate(CSys<double> const& cs, double angle, double rise, int count,
                      ec_SegFull const& mode) {
    if (count < 0 || count > c_maxCopies) return;
    if (count == 0) {
        TurnMatrix const turn(cs, angle);
        for (int i = 0; i < InPntCount(); ++i) {
            Vec3<double> p = m_inPnts[i];
            turn.Apply(p);
            MovePnt(i, p);
        }
        return;
    }
    double const aStep = StepOf(angle, count, mode);
    double const rStep = StepOf(rise, count, mode);
    Refs refs(*this, m_inPnts, m_elemPnts);
    FlatRefs const flat(refs);
    for (int k = 1; k <= count; ++k) {
        TurnMatrix const turn(cs, k * aStep);
        Vec3<double> const up = cs.k * (k * rStep);
        WriteCopyOfInput(refs, flat, m_inPnts, [&](Vec3<double>& p) {
            turn.Apply(p);
            if (rise != 0.0) p += up;
        });
    }
}

void Elements::ArrayClone(CSys<double> const& cs, Vec3<double> const& spacing, Vec3<int> counts,
                          ec_SegFull const& mode) {
    long long const copies = ArrayCopyCount(counts);
    if (copies < 1 || copies > c_maxCopies) return;
    double const sx = StepOf(spacing.x, counts.x, mode);
    double const sy = StepOf(spacing.y, counts.y, mode);
    double const sz = StepOf(spacing.z, counts.z, mode);
    Refs refs(*this, m_inPnts, m_elemPnts);
    FlatRefs const flat(refs);
    for (int i = 0; i <= counts.x; ++i)
        for (int j = 0; j <= counts.y; ++j)
            for (int k = 0; k <= counts.z; ++k) {
                if (i == 0 && j == 0 && k == 0) continue;
                Vec3<double> const d = cs.i * (i * sx) + cs.j * (j * sy) + cs.k * (k * sz);
                WriteCopyOfInput(refs, flat, m_inPnts, [&d](Vec3<double>& p) { p += d; });
            }
}

BBox<double> Elements::CalcPntsBoxCS(CSys<double> const& cs) const {
    BBox<double> box;
    for (int i = 0; i < InPntCount(); ++i) {
        Vec3<double> p;
        cs.CalcPntWorldToCs(p, m_inPnts[i]);
        box.AddPnt(p);
        box.valid = true;
    }
    return box;
}
