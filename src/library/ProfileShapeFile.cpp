// The ".s1d" and ".s2d" text files of the profile shapes (version 2 written, 1 and 2 read).

#include "library/ProfileShape.h"

#include "base/ContainerAlgo.h"
#include "geom/segment/NurbsSegment.h"
#include "sys/AtomicFile.h"

#include <memory>

namespace {

// Smallest text of one item, to bound counts by what the rest of the file could hold.
constexpr int c_profileSegBytes = 2;   // a point count: "0\n"
constexpr int c_profilePntBytes = 7;   // four numbers: "0 0 0 0"
constexpr int c_profileCurveBytes = 4; // sketch colour and segment count: "0\n0\n"

struct ProfileFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The library's lenient formatted input: a step fails only when the input ends before its first
// conversion; a value that does not convert keeps what it held. Counts are checked against the
// bytes left, so that no loop can outrun the file.
class ProfileReader {
public:
    explicit ProfileReader(FILE* f) : m_f(f) {
        long const here = std::ftell(f);
        if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
            m_size = std::ftell(f);
            std::fseek(f, here, SEEK_SET);
        }
    }

    bool Int(int& v) { return WFScanf(m_f, "%d", &v) != -1; }
    bool Dbl3(Vec3<double>& v) { return WFScanf(m_f, "%lf %lf %lf", &v.x, &v.y, &v.z) != -1; }
    bool Labelled(char const* format, int& v) { return WFScanf(m_f, format, &v) != -1; }
    bool Labelled2(char const* format, double& a, double& b) {
        return WFScanf(m_f, format, &a, &b) != -1;
    }
    bool Pnt4(double& a, double& b, double& c, double& d) {
        return WFScanf(m_f, "%lf %lf %lf %lf", &a, &b, &c, &d) != -1;
    }
    // A count that the rest of the file can hold items of at least itemBytes characters for.
    bool Fits(int n, int itemBytes) const {
        if (n <= 0) return true;
        long const here = std::ftell(m_f);
        if (m_size < 0 || here < 0) return false;
        return long(n) <= (m_size - here) / itemBytes + 1;
    }

private:
    FILE* m_f;
    long m_size = -1;
};

// Reads one segment (its point count and points) into cur; false when the input ended or the
// count cannot be held. weightFirst: version 1 point lines are w, x, y, z.
bool ProfileReadSegment(ProfileReader& in, Cur& cur, bool weightFirst, bool labelled) {
    int p = 0;
    if (labelled ? !in.Labelled(" segpntcount %d", p) : !in.Int(p)) return false;
    if (!in.Fits(p, c_profilePntBytes)) return false;
    DynamicArray<Vec3<double>> pos;
    DynamicArray<double> weights;
    for (int k = 0; k < p; ++k) {
        double a = 0.0, b = 0.0, c = 0.0, d = 1.0;
        if (!in.Pnt4(a, b, c, d)) return false;
        if (weightFirst) {
            pos.Add(Vec3<double>(b, c, d), p);
            weights.Add(a, p);
        } else {
            pos.Add(Vec3<double>(a, b, c), p);
            weights.Add(d, p);
        }
    }
    // A segment needs two points to be rebuilt at all; fewer leave nothing to draw or place.
    if (p < 2) return true;
    auto* seg = new NurbsSegment<double>(pos, &weights, e_p(3), false);
    cur.SegM().m_items =
        MoveItemToCont(cur.SegM().m_items, cur.SegM().m_count, cur.SegM().m_capacity,
                       static_cast<BaseSegment<double>*>(seg), 4);
    return true;
}

// Segments of a curve (count first); the curve keeps what was read before a failure.
bool ProfileReadSegments(ProfileReader& in, Cur& cur, int count, bool weightFirst, bool labelled) {
    if (!in.Fits(count, c_profileSegBytes)) return false;
    for (int s = 0; s < count; ++s)
        if (!ProfileReadSegment(in, cur, weightFirst, labelled)) return false;
    return true;
}

// Hands a finished curve to the set: its segments chained on shared stored points.
void ProfileFinishCurve(Curs& curs, Cur* cur, bool closed) {
    cur->m_closed = closed;
    BaseSegment<double>::RefreshNoPntCur(curs.m_pnts, cur->SegM(), closed);
    if (closed) cur->RefreshClosed();
    curs.m_curs.m_items =
        MoveItemToCont(curs.m_curs.m_items, curs.m_curs.m_count, curs.m_curs.m_capacity, cur, 4);
}

// Version 1 body (both kinds): labelled dimensions, colour and segments of one curve.
bool ProfileReadV1(ProfileReader& in, ProfileShape& s, bool closed) {
    double dx = s.m_dim.x, dy = s.m_dim.y;
    if (!in.Labelled2(" origin dim %lf %lf", dx, dy)) return false;
    s.m_dim = Vec3<double>(dx, dy, 0.0);
    int sketch = -1;
    if (!in.Labelled(" sketch color %d", sketch)) return false;
    int segs = 0;
    if (!in.Labelled(" segcount %d", segs)) return false;
    s.m_shapeType = 0;
    auto cur = std::make_unique<Cur>(s.m_curs.m_pnts, sketch, -1);
    if (!ProfileReadSegments(in, *cur, segs, true, true)) return false;
    ProfileFinishCurve(s.m_curs, cur.release(), closed);
    if (!closed) s.m_curs.m_curs[s.m_curs.CurCount() - 1]->RefreshBoxFit();
    return true;
}

// Opens the file the identity names below root; null for a name that would leave the library.
FILE* ProfileOpen(OldLibFile& f, char const* root, char const* folder, char const* file) {
    f.m_root = root;
    f.m_id.folder.SetString(folder != nullptr ? folder : "");
    f.m_id.file.SetString(file != nullptr ? file : "");
    if (!IsLibraryRelativePath(f.m_id.folder.Str()) || !IsLibraryRelativePath(f.m_id.file.Str()))
        return nullptr;
    Path<char> path;
    f.m_id.RenderAbsPath(path, root);
    return std::fopen(path.Str(), "r");
}

bool ProfileWriteCurve(FILE* f, Cur const& cur, bool withColour) {
    bool ok = true;
    if (withColour) ok = WFPrintf(f, "%d\n", cur.m_sketch) >= 0;
    int const n = cur.SegCount();
    ok = ok && WFPrintf(f, "%d\n", n) >= 0;
    for (int s = 0; ok && s < n; ++s) {
        BaseSegment<double> const* seg = cur.Seg()[s];
        int const p = seg != nullptr ? seg->Count() : 0;
        ok = WFPrintf(f, "%d\n", p) >= 0;
        for (int k = 0; ok && k < p; ++k) {
            Vec3<double> c;
            seg->CalcCp(c, k);
            // The file keeps six decimals and reads a weight of 0 as 1: a positive weight too
            // small to show is written as the smallest one the file holds, so that it stays one.
            double const w = seg->Weight(k);
            double const kept = w > 0.0 && w < 1e-6 ? 1e-6 : w;
            ok = WFPrintf(f, "%lf %lf %lf %lf\n", c.x, c.y, c.z, kept) >= 0;
        }
    }
    return ok;
}

bool ProfileWriteHead(FILE* f, char const* header, ProfileShape const& s) {
    return WFPrintf(f, header, 2) >= 0 && WFPrintf(f, "%d\n", s.m_shapeType) >= 0 &&
           WFPrintf(f, "%lf %lf %lf\n", s.m_dim.x, s.m_dim.y, s.m_dim.z) >= 0;
}

} // namespace

// ---- Shape1D
// -------------------------------------------------------------------------------------

bool Shape1D::LoadFile(char const* root, char const* folder, char const* file) {
    std::unique_ptr<FILE, ProfileFileCloser> f(ProfileOpen(*this, root, folder, file));
    if (!f) return false;
    ProfileReader in(f.get());
    int version = 0;
    if (!in.Labelled("shape library 1D version %d", version)) return false;
    if (version == 1) {
        ClearCurves();
        if (!ProfileReadV1(in, *this, false)) return false;
    } else if (version == 2) {
        ClearCurves();
        int sketch = -1, segs = 0;
        if (!in.Int(m_shapeType) || !in.Dbl3(m_dim) || !in.Int(sketch) || !in.Int(segs))
            return false;
        auto cur = std::make_unique<Cur>(m_curs.m_pnts, sketch, -1);
        if (!ProfileReadSegments(in, *cur, segs, false, false)) return false;
        ProfileFinishCurve(m_curs, cur.release(), false);
        m_curs.m_curs[m_curs.CurCount() - 1]->RefreshBoxFit();
    } else {
        return false;
    }
    m_valid = true;
    m_loadState = 1;
    return true;
}

bool Shape1D::SaveFile(char const* path) {
    if (m_curs.CurCount() != 1 || m_curs.m_curs[0] == nullptr) return false;
    AtomicFile out;
    FILE* f = out.Open(path, false);
    if (f == nullptr) return false;
    if (!ProfileWriteHead(f, "shape library 1D version %d\n", *this) ||
        !ProfileWriteCurve(f, *m_curs.m_curs[0], true))
        return false;
    return out.Commit();
}

// ---- Shape2D
// -------------------------------------------------------------------------------------

bool Shape2D::LoadFile(char const* root, char const* folder, char const* file) {
    std::unique_ptr<FILE, ProfileFileCloser> f(ProfileOpen(*this, root, folder, file));
    if (!f) return false;
    ProfileReader in(f.get());
    int version = 0;
    if (!in.Labelled("shape library 2D version %d", version)) return false;
    if (version == 1) {
        ClearCurves();
        if (!ProfileReadV1(in, *this, true)) return false;
    } else if (version == 2) {
        ClearCurves();
        int count = 0;
        if (!in.Int(m_shapeType) || !in.Dbl3(m_dim) || !in.Int(count)) return false;
        if (!in.Fits(count, c_profileCurveBytes)) return false;
        bool ok = true;
        for (int c = 0; ok && c < count; ++c) {
            int sketch = -1, segs = 0;
            if (!in.Int(sketch) || !in.Int(segs)) {
                ok = false;
                break;
            }
            auto cur = std::make_unique<Cur>(m_curs.m_pnts, sketch, -1);
            if (!ProfileReadSegments(in, *cur, segs, false, false)) {
                ok = false;
                break;
            }
            ProfileFinishCurve(m_curs, cur.release(), true);
        }
        // The curves completed before a failure stay, with their boxes fitted.
        for (int c = 0; c < m_curs.CurCount(); ++c)
            if (m_curs.m_curs[c] != nullptr) m_curs.m_curs[c]->RefreshBoxFit();
        if (!ok) return false;
    } else {
        return false;
    }
    m_valid = true;
    m_loadState = 1;
    return true;
}

bool Shape2D::SaveFile(char const* path) {
    AtomicFile out;
    FILE* f = out.Open(path, false);
    if (f == nullptr) return false;
    if (!ProfileWriteHead(f, "shape library 2D version %d\n", *this) ||
        WFPrintf(f, "%d\n", m_curs.CurCount()) < 0)
        return false;
    for (int c = 0; c < m_curs.CurCount(); ++c) {
        Cur const* cur = m_curs.m_curs[c];
        if (cur == nullptr) {
            if (WFPrintf(f, "-1\n0\n") < 0) return false;
            continue;
        }
        if (!ProfileWriteCurve(f, *cur, true)) return false;
    }
    return out.Commit();
}
