#include "mesh/polys/PolCrack.h"

namespace {

template <class I>
void RemoveAt(DynamicArray<int>* removed, DynamicArray<I>& pnts, int i) {
    pnts.Delete(i);
    if (removed != nullptr) removed->Add(i, 4);
}

} // namespace

template <class I>
int FixPolygonCrack(DynamicArray<int>* removed, DynamicArray<I>& polPnt) {
    if (polPnt.Length() < 3) return 0;
    int repairs = 0;
    // Repeated indices, compared with the entry that now follows cyclically.
    for (int i = polPnt.Length() - 1; i >= 0 && polPnt.Length() > 1; --i) {
        if (i >= polPnt.Length()) continue;
        int const next = i + 1 < polPnt.Length() ? i + 1 : 0;
        if (polPnt[i] == polPnt[next]) {
            RemoveAt(removed, polPnt, i);
            ++repairs;
        }
    }
    // Spikes: every pass removes at least one entry, so the passes end.
    DynamicArray<char> keep;
    for (bool found = true; found;) {
        found = false;
        int const m = polPnt.Length();
        if (m < 4) break;
        keep.ReAlloc(m);
        for (int k = 0; k < m; ++k) keep[k] = 1;
        int c = 0;
        while (c < m) {
            int const l = (c + m - 1) % m;
            int const r = (c + 1) % m;
            if (!(polPnt[l] == polPnt[r])) {
                ++c;
                continue;
            }
            found = true;
            ++repairs;
            int left = l;
            int right = r;
            int width = 3;
            bool differs = false;
            while (width + 2 <= m) {
                int const nl = (left + m - 1) % m;
                int const nr = (right + 1) % m;
                if (!(polPnt[nl] == polPnt[nr])) {
                    differs = true;
                    break;
                }
                left = nl;
                right = nr;
                width += 2;
            }
            int const from = differs ? left : (left + 1) % m;
            for (int k = from; k != right; k = (k + 1) % m) keep[k] = 0;
            c += (width - 1) / 2 + 1;
        }
        for (int k = m - 1; k >= 0; --k)
            if (keep[k] == 0) RemoveAt(removed, polPnt, k);
    }
    if (polPnt.Length() <= 2) {
        while (polPnt.Length() > 0) RemoveAt(removed, polPnt, 0);
    }
    return repairs;
}

template int FixPolygonCrack<int>(DynamicArray<int>*, DynamicArray<int>&);
