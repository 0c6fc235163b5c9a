// The operations of wrap picks that look into the node: the check value over the picked
// geometry, validity, drawing, the picked polygon and the polygon two picks share.

#include "cell/Crc64.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/PolPick.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/WrapPick.h"
#include "scene/Wrap.h"
#include "scene/WrapSnapBuff.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Continues a CRC-64 (running value, before the final inversion) over n bytes.
unsigned long long WrapPickCrcAdd(unsigned long long crc, void const* data, std::size_t n) {
    auto const* p = static_cast<unsigned char const*>(data);
    // The top byte of the running value, mixed with the input byte, picks the table entry while
    // the rest moves up one byte. This is the most-significant-bit-first form, so Crc64Table has
    // to be built for that direction.
    for (std::size_t i = 0; i < n; ++i) crc = Crc64Table[((crc >> 56) ^ p[i]) & 0xFF] ^ (crc << 8);
    return crc;
}

// Little-endian bytes of plain numbers, whatever the machine's order.
void WrapPickPutI32(std::vector<unsigned char>& out, int v) {
    auto const u = static_cast<unsigned>(v);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(u >> (8 * b)));
}

// Takes the bit pattern and not the numeric value, so 0.0 and -0.0 give different bytes and a
// change in the last bit already changes the check value.
void WrapPickPutF64(std::vector<unsigned char>& out, double v) {
    unsigned long long u = 0;
    std::memcpy(&u, &v, sizeof(u));
    for (int b = 0; b < 8; ++b) out.push_back(static_cast<unsigned char>(u >> (8 * b)));
}

unsigned long long WrapPickCrcOf(std::vector<unsigned char> const& bytes) {
    // Zero stands for "no check value" in CalcCrc and IsValidSnap, so an empty input gives it
    // directly.
    if (bytes.empty()) return 0;
    return ~WrapPickCrcAdd(~0ull, bytes.data(), bytes.size());
}

// A polygon pick of polygon i alone.
PolPick<double> WrapPickPolOnly(int i) {
    double const big = std::numeric_limits<double>::max();
    return PolPick<double>(i, -1, -1, -1, big, Vec3<double>(big, big, big));
}

} // namespace

// For an object the value covers the polygon index and the polygon's point indices: polygon 3 over
// points 7, 8 and 9 hashes the 16 bytes of 3, 7, 8, 9. Positions do not enter, so moving a point
// keeps the pick valid while rewiring the polygon ends it. Zero means that nothing could be
// computed.
unsigned long long WrapPick::CalcCrc() const {
    Wrap* w = m_wrap.GetObj();
    GeomPick<double> const* g = m_pick.get();
    if (g == nullptr || w == nullptr) return 0;
    WrapSnapBuff* sb = w->SnapBuffM();
    if (sb == nullptr) return 0;
    std::vector<unsigned char> bytes;
    int const i = g->ItemI();
    if (sb->IsSnapGObj()) {
        WrapObj const* obj = static_cast<GObjSnapBuff*>(sb)->GObjC();
        Polys const* ps = obj != nullptr ? obj->WrapPolysC() : nullptr;
        if (ps == nullptr || !g->IsPolPick() || i < 0 || i >= ps->m_pols.Length()) return 0;
        Pol const* pol = ps->m_pols[i];
        if (pol == nullptr) return 0;
        WrapPickPutI32(bytes, i);
        for (int k = 0; k < pol->m_polPnt.Length(); ++k) WrapPickPutI32(bytes, pol->m_polPnt[k]);
        return WrapPickCrcOf(bytes);
    }
    if (sb->IsSnapNurbs()) {
        Nurbs<double> const* model = static_cast<NurbsSnapBuff*>(sb)->SnapCopyC();
        if (model == nullptr || i < 0 || i >= model->m_elems.Length()) return 0;
        WrapPickPutI32(bytes, i);
        // A point pick hashes the element index alone. Other picks add the six box numbers, 4 + 48
        // = 52 bytes in all, so a change of the element's box ends them.
        if (!g->IsPntPick()) {
            Element<double> const* e = model->m_elems[i];
            if (e == nullptr) return 0;
            for (int a = 0; a < 3; ++a) WrapPickPutF64(bytes, e->m_box.min[a]);
            for (int a = 0; a < 3; ++a) WrapPickPutF64(bytes, e->m_box.max[a]);
        }
        return WrapPickCrcOf(bytes);
    }
    return 0;
}

bool WrapPick::IsValidSnap() const {
    Wrap* w = m_wrap.GetObj();
    // The test for zero is needed because CalcCrc also returns zero on failure: without it, a pick
    // that never got a check value would match a node whose geometry is gone.
    if (w == nullptr || !w->IsValid() || w->Kind() == e_WrapNone || !m_pick || m_crc == 0)
        return false;
    return CalcCrc() == m_crc;
}

void WrapPick::Draw(BaseViewport<double>& vp) const {
    if (!IsValidSnap()) return;
    // IsValidSnap has already shown that the node and the pick exist, so both are dereferenced
    // without a further test.
    if (WrapSnapBuff* sb = m_wrap.GetObj()->SnapBuffM()) sb->DrawPick(vp, *m_pick);
}

// The polygon set of the object buffered for snapping on the pick's node; null when the node is
// gone, holds no object, or the pick is empty.
static Polys const* WrapPickPolysC(SSlave<Wrap> const& wrap, bool hasPick) {
    Wrap* w = wrap.GetObj();
    if (w == nullptr || !w->IsObjKind() || !hasPick) return nullptr;
    auto* sb = dynamic_cast<GObjSnapBuff*>(w->SnapBuffDefer());
    WrapObj const* obj = sb != nullptr ? sb->GObjC() : nullptr;
    return obj != nullptr ? obj->WrapPolysC() : nullptr;
}

// Only the index range is tested here. Whether it is still the polygon that was picked is a
// question for IsValidSnap.
Pol const* WrapPick::PolC() const {
    Polys const* ps = WrapPickPolysC(m_wrap, m_pick != nullptr);
    if (ps == nullptr) return nullptr;
    int const i = m_pick->ItemI();
    return i >= 0 && i < ps->m_pols.Length() ? ps->m_pols[i] : nullptr;
}

Surf const* WrapPick::SurfC() const {
    Polys const* ps = WrapPickPolysC(m_wrap, m_pick != nullptr);
    if (ps == nullptr) return nullptr;
    int const i = m_pick->ItemI();
    return i >= 0 && i < ps->m_surfs.Length() ? ps->m_surfs[i] : nullptr;
}

// Each pick stands for its own polygon and, if it is an edge pick, for the polygons around that
// edge. With a on polygon 2 at an edge to 5, and b on polygon 7 at an edge to 5, the lists hold 2,
// 5 and 7, 5, and the result is a new pick of polygon 5.
WrapPick* WrapPick::CalcSharedPol(WrapPick const& a, WrapPick const& b) {
    Wrap* w = a.m_wrap.GetObj();
    // Polygon indices can be compared only within one node.
    if (w == nullptr || w != b.m_wrap.GetObj()) return nullptr;
    if (!a.IsValidSnap() || !b.IsValidSnap()) return nullptr;
    WrapSnapBuff* sb = w->SnapBuffDefer();
    GeomPick<double> const* ga = a.GPick();
    GeomPick<double> const* gb = b.GPick();
    if (sb == nullptr || !ga->IsPolPick() || !gb->IsPolPick()) return nullptr;
    int shared = -1;
    if (ga->ItemI() == gb->ItemI()) {
        shared = ga->ItemI();
    } else {
        DynamicArray<int> la, lb;
        // The pick's own polygon goes in first, so it wins over a neighbour when both lists hold
        // it.
        la.Add(ga->ItemI(), 4);
        if (ga->IsPolEdgI()) sb->CalcEdgIncidPolys(la, a);
        lb.Add(gb->ItemI(), 4);
        if (gb->IsPolEdgI()) sb->CalcEdgIncidPolys(lb, b);
        // The break leaves only the inner loop; the test of shared in the outer condition stops
        // the search at the first match.
        for (int x = 0; x < la.Length() && shared < 0; ++x)
            for (int y = 0; y < lb.Length(); ++y)
                if (la[x] == lb[y]) {
                    shared = la[x];
                    break;
                }
    }
    if (shared < 0) return nullptr;
    return new WrapPick(WrapPickPolOnly(shared), a.m_wrap);
}
