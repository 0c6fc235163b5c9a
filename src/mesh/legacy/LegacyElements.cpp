#include "mesh/legacy/LegacyElements.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

LegacyMeshEdit* editm = nullptr;
int pntnum = 0;
int polnum = 0;
st_ELEMENTS elements{};

namespace {

template <class T>
T* ElemAlloc(int n) {
    return static_cast<T*>(std::calloc(std::size_t(n > 0 ? n : 1), sizeof(T)));
}

void StorePoint(LegacyPointInfo const* info) {
    if (pntnum >= elements.pntCount) return; // the host delivered more than it counted
    elements.pntID[pntnum] = info->id;
    elements.pntPos[pntnum] = {info->position[0], info->position[1], info->position[2]};
    elements.pntFlag[pntnum] = info->flags;
    ++pntnum;
}

// The arrays were sized from the host's count; the count becomes what was kept.
void StorePolygon(LegacyPolygonInfo const* info, bool keep) {
    if (!keep || polnum >= elements.polCount) return;
    int const n = info->pointCount > 0 ? info->pointCount : 0;
    elements.polID[polnum] = info->id;
    elements.polPntCount[polnum] = n;
    elements.polPntID[polnum] = ElemAlloc<LegacyPointId>(n);
    if (n > 0)
        std::memcpy(elements.polPntID[polnum], info->pointIds,
                    sizeof(LegacyPointId) * std::size_t(n));
    elements.polFlag[polnum] = info->flags;
    elements.polTypes[polnum] = info->typeId;
    ++polnum;
}

bool Selected(int flags) {
    return (flags & c_legacySelected) != 0;
}

bool OfType(LegacyPolygonInfo const* info) {
    return info->typeId == elements.polType;
}

int CheckAgainstSnapshot(LegacyPolygonInfo const* info, bool typed) {
    if (!Selected(info->flags) || (typed && !OfType(info))) return 0;
    if (polnum < elements.polCount && elements.polID[polnum] == info->id) {
        ++polnum;
        return 0;
    }
    return 5;
}

void BuildIncidence() {
    int const np = elements.pntCount;
    elements.pntPolCount = ElemAlloc<int>(np);
    elements.pntPol = ElemAlloc<int*>(np);
    elements.polPnt = ElemAlloc<int*>(elements.polCount);
    PNTPNTID* pairs = createArray123PNTPNTID(elements.pntID, np, np);
    std::qsort(pairs, std::size_t(np), sizeof(PNTPNTID), comparePNTPNTID_LEGACY);
    for (int p = 0; p < elements.polCount; ++p) {
        int const n = elements.polPntCount[p];
        elements.polPnt[p] = ElemAlloc<int>(n);
        for (int k = 0; k < n; ++k) {
            int const i = binstrom(elements.polPntID[p][k], pairs, np);
            elements.polPnt[p][k] = i;
            if (i >= 0)
                elements.pntPol[i] = additempint16(elements.pntPol[i], elements.pntPolCount[i], p);
        }
    }
    std::free(pairs);
    elements.incidence = 1;
}

} // namespace

int allocElements(int layer, int polMode, int pntMode, int incidence, unsigned long polType) {
    if (elements.allocated) return 1;
    elements.incidence = 0;
    elements.polType = polType;
    elements.pntCount = editm->CountPoints(layer, pntMode);
    elements.polCount = editm->CountPolygons(layer, polMode);
    if (elements.pntCount < 0) elements.pntCount = 0;
    if (elements.polCount < 0) elements.polCount = 0;
    elements.pntID = ElemAlloc<LegacyPointId>(elements.pntCount);
    elements.pntPos = ElemAlloc<Vec3<double>>(elements.pntCount);
    elements.pntFlag = ElemAlloc<int>(elements.pntCount);
    elements.polID = ElemAlloc<LegacyPolygonId>(elements.polCount);
    elements.polPntCount = ElemAlloc<int>(elements.polCount);
    elements.polPntID = ElemAlloc<LegacyPointId*>(elements.polCount);
    elements.polFlag = ElemAlloc<int>(elements.polCount);
    elements.polTypes = ElemAlloc<unsigned long long>(elements.polCount);

    pntnum = 0;
    editm->ScanPoints(pntMode == 1 ? readSelPnt : readAllSelPnt, nullptr, layer);
    elements.pntCount = pntnum;
    polnum = 0;
    LegacyPolygonScan* polScan = polType
                                     ? (polMode == 1 ? readSelPolOneType : readAllSelPolOneType)
                                     : (polMode == 1 ? readSelPolAllType : readAllSelPolAllType);
    editm->ScanPolygons(polScan, nullptr, layer);
    elements.polCount = polnum;
    if (incidence) BuildIncidence();
    elements.allocated = 1;
    return 1;
}

void freeElements() {
    if (!elements.allocated) return;
    for (int p = 0; p < elements.polCount; ++p) std::free(elements.polPntID[p]);
    if (elements.incidence) {
        for (int i = 0; i < elements.pntCount; ++i) std::free(elements.pntPol[i]);
        for (int p = 0; p < elements.polCount; ++p) std::free(elements.polPnt[p]);
        std::free(elements.pntPolCount);
        std::free(elements.pntPol);
        std::free(elements.polPnt);
    }
    std::free(elements.pntID);
    std::free(elements.pntPos);
    std::free(elements.pntFlag);
    std::free(elements.polID);
    std::free(elements.polPntCount);
    std::free(elements.polPntID);
    std::free(elements.polFlag);
    std::free(elements.polTypes);
    elements = st_ELEMENTS{};
}

int readSelPnt(void*, LegacyPointInfo const* info) {
    if (Selected(info->flags)) StorePoint(info);
    return 0;
}

int readAllSelPnt(void*, LegacyPointInfo const* info) {
    StorePoint(info);
    return 0;
}

int readSelPolAllType(void*, LegacyPolygonInfo const* info) {
    StorePolygon(info, Selected(info->flags));
    return 0;
}

int readAllSelPolAllType(void*, LegacyPolygonInfo const* info) {
    StorePolygon(info, true);
    return 0;
}

int readSelPolOneType(void*, LegacyPolygonInfo const* info) {
    StorePolygon(info, Selected(info->flags) && OfType(info));
    return 0;
}

int readAllSelPolOneType(void*, LegacyPolygonInfo const* info) {
    StorePolygon(info, OfType(info));
    return 0;
}

int CheckSelPolOneType_legacy(void*, LegacyPolygonInfo const* info) {
    return CheckAgainstSnapshot(info, true);
}

int CheckSelPolAllType_legacy(void*, LegacyPolygonInfo const* info) {
    return CheckAgainstSnapshot(info, false);
}

int comparePNTPNTID_LEGACY(void const* a, void const* b) {
    auto const x = reinterpret_cast<std::uintptr_t>(static_cast<PNTPNTID const*>(a)->id);
    auto const y = reinterpret_cast<std::uintptr_t>(static_cast<PNTPNTID const*>(b)->id);
    return x < y ? -1 : (x > y ? 1 : 0);
}

Vec3<double>* createArrayPolPntPos3D(LegacyPointId const* ids, int n) {
    auto* r = ElemAlloc<Vec3<double>>(n);
    for (int i = 0; i < n; ++i) {
        LegacyPointInfo info;
        if (editm->DescribePoint(ids[i], info))
            r[i] = {info.position[0], info.position[1], info.position[2]};
    }
    return r;
}

namespace {

// Plane axes of a polygon: X from the first point to the last, Z the normal of the first corner.
void PlaneAxes(Vec3<double> const* p, int n, Vec3<double>& X, Vec3<double>& Y) {
    X = (p[n - 1] - p[0]).Unit();
    Vec3<double> const Z = X.Cross((p[1] - p[0]).Unit()).Unit();
    Y = Z.Cross(X).Unit();
}

void ToPlane(Vec3<double>* out, Vec3<double> const* pos, int n, bool keepZ) {
    Vec3<double> X{0, 0, 0}, Y{0, 0, 0};
    if (n >= 2) PlaneAxes(pos, n, X, Y);
    for (int i = 0; i < n; ++i) {
        double const z = keepZ ? pos[i].z : 0.0;
        out[i] = {pos[i].Dot(X), pos[i].Dot(Y), z};
    }
}

} // namespace

Vec3<double>* createArrayPolPntPos2D(LegacyPointId const* ids, int n) {
    Vec3<double>* r = createArrayPolPntPos3D(ids, n);
    ToPlane(r, r, n, true);
    return r;
}

Vec3<double>* createArrayPos2D(Vec3<double> const* pos, int n) {
    auto* r = ElemAlloc<Vec3<double>>(n);
    ToPlane(r, pos, n, false);
    return r;
}

namespace {

// Edge parameters within this of an end snap to it, so that near-corner crossings reuse the corner.
constexpr double c_snapParam = 0.0001;
constexpr double c_parallel = 1e-10;

double SnapParam(double t) {
    if (t > -c_snapParam && t < c_snapParam) return 0.0;
    if (t > 1.0 - c_snapParam && t < 1.0 + c_snapParam) return 1.0;
    return t;
}

} // namespace

int intersectEdgesPnt2D3D(Vec3<double>*& pos2d, Vec3<double>*& pos3d, LegacyPointId*& ids, int& n,
                          int const a[2], int const b[2]) {
    Vec3<double> const a0 = pos2d[a[0]], a1 = pos2d[a[1]], b0 = pos2d[b[0]], b1 = pos2d[b[1]];
    double const dax = a1.x - a0.x, day = a1.y - a0.y, dbx = b1.x - b0.x, dby = b1.y - b0.y;
    double const D = dax * dby - day * dbx;
    if (D > -c_parallel && D < c_parallel) return -1;
    double const rx = b0.x - a0.x, ry = b0.y - a0.y;
    double const s = SnapParam((rx * dby - ry * dbx) / D);
    double const t = SnapParam((rx * day - ry * dax) / D);
    if (s < 0 || s > 1 || t < 0 || t > 1) return -1;
    if (s == 0) return a[0];
    if (s == 1) return a[1];
    if (t == 0) return b[0];
    if (t == 1) return b[1];
    Vec3<double> const p2 = ((a0 + (a1 - a0) * s) + (b0 + (b1 - b0) * t)) * 0.5;
    Vec3<double> const A = pos3d[a[0]] + (pos3d[a[1]] - pos3d[a[0]]) * s;
    Vec3<double> const B = pos3d[b[0]] + (pos3d[b[1]] - pos3d[b[0]]) * t;
    Vec3<double> const p3 = (A + B) * 0.5;
    double const xyz[3] = {p3.x, p3.y, p3.z};
    LegacyPointId const id = editm->NewPoint(xyz);
    pos2d =
        static_cast<Vec3<double>*>(std::realloc(pos2d, sizeof(Vec3<double>) * std::size_t(n + 1)));
    pos3d =
        static_cast<Vec3<double>*>(std::realloc(pos3d, sizeof(Vec3<double>) * std::size_t(n + 1)));
    ids =
        static_cast<LegacyPointId*>(std::realloc(ids, sizeof(LegacyPointId) * std::size_t(n + 1)));
    pos2d[n] = p2;
    pos3d[n] = p3;
    ids[n] = id;
    return n++;
}
