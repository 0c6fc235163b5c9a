// Reading the ".s3d" file of a solid library shape (versions 1 to 4).

#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"

#include <memory>

namespace {

// Reads the values of one file with the library's formatted input. Every read must convert all
// its values: a file that ends early or holds text where a number belongs fails, so that a
// damaged file can neither stall a loop nor feed stale counts into the next section. A count
// must be one the rest of the file can hold (each entry takes at least two characters).
class S3dReader {
public:
    explicit S3dReader(FILE* f) : m_f(f) {
        long const here = std::ftell(f);
        if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
            m_size = std::ftell(f);
            std::fseek(f, here, SEEK_SET);
        }
    }

    bool Int(int& v) { return WFScanf(m_f, "%d", &v) == 1; }
    bool Dbl(double& v) { return WFScanf(m_f, "%lf", &v) == 1; }
    bool Vec3d(Vec3<double>& v) { return WFScanf(m_f, "%lf %lf %lf", &v.x, &v.y, &v.z) == 3; }
    bool Vec2d(double& a, double& b) { return WFScanf(m_f, "%lf %lf", &a, &b) == 2; }
    bool Count(int& n) { return Int(n) && n >= 0 && n <= Room(); }
    // A string: its length, a blank, that many characters; "0 " is the empty string.
    bool Str(DynamicString<char>& out) {
        int n = 0;
        if (!Count(n)) return false;
        if (n == 0) {
            out.SetString("");
            return true;
        }
        // The length is followed by white space before the text.
        if (WFScanf(m_f, " ") < 0) return false;
        DynamicString<char> text;
        text.ReAllocMem(n + 1);
        for (int k = 0; k < n; ++k) {
            int const c = std::fgetc(m_f);
            if (c == EOF) return false;
            text.Add(char(c), n + 1);
        }
        out.SetString(text.Str());
        return true;
    }
    // Labelled lines of version 1: the label must match and the value convert.
    bool Labelled(char const* format, int& v) { return WFScanf(m_f, format, &v) == 1; }

private:
    int Room() const {
        long const here = std::ftell(m_f);
        if (m_size < 0 || here < 0) return 0;
        long const room = (m_size - here) / 2 + 1;
        return room > 0x3FFFFFFF ? 0x3FFFFFFF : int(room);
    }

    FILE* m_f;
    long m_size = -1;
};

// Closes the stream on every path out of the reader.
struct S3dFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Polygons with their point lists as read, kept for the sections that follow per vertex.
bool ReadPolygons(S3dReader& in, Shape3D& s, int polCount, int pntCount,
                  Container<DynamicArray<int>>& lists) {
    for (int p = 0; p < polCount; ++p) {
        int color = -1;
        int n = 0;
        if (!in.Int(color) || !in.Count(n)) return false;
        DynamicArray<int>& idx = lists.AddEmptyM(polCount);
        idx.ReAllocMem(n);
        for (int k = 0; k < n; ++k) {
            int v = -1;
            if (!in.Int(v) || v < 0 || v >= pntCount) return false;
            idx.Add(v, n);
        }
        if (!s.polys.AddPol(idx, polCount)) return false;
        s.polys.m_pols[s.polys.m_pols.Length() - 1]->m_sketchColor = color;
    }
    return true;
}

bool ReadInstances(S3dReader& in, Shape3D& s) {
    int count = 0;
    if (!in.Count(count)) return false;
    for (int m = 0; m < count; ++m) {
        int type = 0;
        DynamicString<char> folder;
        DynamicString<char> file;
        Vec3<double> o, i, j, k, scale;
        int nPts = 0;
        if (!in.Int(type) || !in.Str(folder) || !in.Str(file) || !in.Vec3d(o) || !in.Vec3d(i) ||
            !in.Vec3d(j) || !in.Vec3d(k) || !in.Vec3d(scale) || !in.Count(nPts))
            return false;
        Shape3D::Pts3 pts;
        for (int q = 0; q < nPts; ++q) {
            Vec3<double> p;
            if (!in.Vec3d(p)) return false;
            pts.Add(p, nPts);
        }
        CSys<double> const frame(i, j, k, o);
        LibAppendOwned(s.polys.m_shpInsts,
                       new ShpInst(frame, scale, nPts > 0 ? &pts : nullptr, nullptr,
                                   WrapLibType(type), folder.Str(), file.Str()),
                       count);
    }
    return true;
}

// Materials merged by name into the shape's element source; map[j] is file material j there.
bool ReadMaterials(S3dReader& in, Elements& elems, DynamicArray<int>& map) {
    int count = 0;
    if (!in.Count(count)) return false;
    for (int m = 0; m < count; ++m) {
        DynamicString<char> name;
        Vec3<double> color;
        if (!in.Str(name) || !in.Vec3d(color)) return false;
        map.Add(elems.AddMatNameUniq(name.Str(), color, count), count);
    }
    return true;
}

bool ReadPolMaterials(S3dReader& in, Shape3D& s, int first, DynamicArray<int> const& map,
                      bool fourth) {
    for (int p = first; p < s.polys.m_pols.Length(); ++p) {
        int mat = -1;
        int extra = -1;
        if (!in.Int(mat) || mat < -1 || mat >= map.Length()) return false;
        if (fourth && !in.Int(extra)) return false;
        if (mat == -1) continue;
        Pol& pol = *s.polys.m_pols[p];
        pol.m_matI = map[mat];
        pol.m_elemI = -1;
        pol.m_extraI = fourth ? extra : -1;
    }
    return true;
}

// UV maps are checked for their indexes and skipped: nothing placed from a library file uses
// them yet.
bool SkipUvMaps(S3dReader& in, Container<DynamicArray<int>> const& lists) {
    int count = 0;
    if (!in.Count(count)) return false;
    for (int m = 0; m < count; ++m) {
        DynamicString<char> name;
        int coords = 0;
        if (!in.Str(name) || !in.Count(coords)) return false;
        for (int c = 0; c < coords; ++c) {
            double u = 0, v = 0;
            if (!in.Vec2d(u, v)) return false;
        }
        for (int p = 0; p < lists.Length(); ++p)
            for (int k = 0; k < lists[p]->Length(); ++k) {
                int idx = 0;
                if (!in.Int(idx) || idx < -1 || idx >= coords) return false;
            }
    }
    return true;
}

bool ReadIntervals(S3dReader& in, Shape3D& s) {
    for (auto& list : s.fixedIntervals) {
        int count = 0;
        if (!in.Count(count)) return false;
        for (int m = 0; m < count; ++m) {
            double a = 0, b = 0;
            if (!in.Vec2d(a, b)) return false;
            list.Add(Range<double>(a, b), count);
        }
    }
    return true;
}

bool ReadPoints(S3dReader& in, Shape3D::Pts3& out) {
    int count = 0;
    if (!in.Count(count)) return false;
    for (int m = 0; m < count; ++m) {
        Vec3<double> p;
        if (!in.Vec3d(p)) return false;
        out.Add(p, count);
    }
    return true;
}

// Version 2's curve block in place of the pattern range and the outline: the first point of
// each curve becomes an outline point.
bool ReadLegacyCurves(S3dReader& in, Shape3D& s) {
    int flag = 0;
    if (!in.Int(flag)) return false;
    if (flag == 0) return true;
    int ignored = 0;
    int curves = 0;
    if (!in.Int(ignored) || !in.Count(curves)) return false;
    for (int c = 0; c < curves; ++c) {
        int n = 0;
        if (!in.Count(n) || n < 1) return false;
        for (int k = 0; k < n; ++k) {
            Vec3<double> p;
            double w = 0;
            if (!in.Vec3d(p) || !in.Dbl(w)) return false;
            if (k == 0) s.outline.Add(p, curves + 1);
        }
    }
    if (s.outline.Length() > 2) s.outline.Add(s.outline[0], 1);
    return true;
}

} // namespace

bool Shape3D::LoadFile(char const* root, char const* folder, char const* file) {
    // Names from scene data or from other shape files must not reach outside the library.
    if (!IsLibraryRelativePath(folder) || !IsLibraryRelativePath(file)) return false;
    m_root = root;
    m_id.folder.SetString(folder);
    m_id.file.SetString(file);
    Path<char> path;
    m_id.RenderAbsPath(path, root);
    std::unique_ptr<FILE, S3dFileCloser> f(std::fopen(path.Str(), "r"));
    if (!f) return false;
    int version = 0;
    WFScanf(f.get(), "shape library 3D version %d", &version);
    if (version < 1 || version > 4) return false;
    if (!ReadFile(f.get(), version)) {
        Reset();
        return false;
    }
    polys.CalcBox(m_box);
    m_valid = true;
    m_loadState = 1;
    return true;
}

bool Shape3D::ReadFile(FILE* f, int version) {
    S3dReader in(f);
    Reset();
    if (version == 1) {
        // The labelled first form: dimensions, sketch colour, segments (outline), points with z
        // negated, polygons and materials.
        volumeKind = 2;
        if (WFScanf(f, " origin dim %lf %lf %lf", &m_dim.x, &m_dim.y, &m_dim.z) != 3) return false;
        int ignored = 0;
        int segs = 0;
        if (!in.Labelled(" sketch color %d", ignored) || !in.Labelled(" segcount %d", segs) ||
            segs < 0)
            return false;
        for (int sgi = 0; sgi < segs; ++sgi) {
            int n = 0;
            if (!in.Labelled(" segpntcount %d", n) || n < 1 || n > 1024) return false;
            for (int k = 0; k < n; ++k) {
                double w = 0;
                Vec3<double> p;
                if (!in.Dbl(w) || !in.Vec3d(p)) return false;
                if (k == 0) outline.Add(p, segs + 1);
            }
        }
        if (segs != 0) outline.Add(outline[0], 1);
        int polCount = 0;
        int pntCount = 0;
        if (!in.Labelled(" pol count %d", polCount) || !in.Labelled(" pnt count %d", pntCount) ||
            polCount < 0 || pntCount < 0)
            return false;
        for (int q = 0; q < pntCount; ++q) {
            Vec3<double> p;
            if (!in.Vec3d(p)) return false;
            polys.m_pnts.AddPoint(Vec3<double>(p.x, p.y, -p.z), pntCount);
        }
        for (int p = 0; p < polCount; ++p) {
            int color = -1;
            int n = 0;
            if (!in.Labelled(" sketch color %d", color) || !in.Labelled(" polpnt count %d", n) ||
                n < 0)
                return false;
            DynamicArray<int> idx;
            for (int k = 0; k < n; ++k) {
                int v = -1;
                if (!in.Int(v) || v < 0 || v >= pntCount) return false;
                idx.Add(v, n);
            }
            if (!polys.AddPol(idx, polCount)) return false;
            polys.m_pols[polys.m_pols.Length() - 1]->m_sketchColor = color;
        }
        int mats = 0;
        if (!in.Labelled(" surf count %d", mats) || mats < 0) return false;
        DynamicArray<int> map;
        for (int m = 0; m < mats; ++m) {
            int len = 0;
            if (!in.Count(len) || WFScanf(f, " ") < 0) return false;
            DynamicString<char> name;
            for (int k = 0; k < len; ++k) {
                int const c = std::fgetc(f);
                if (c == EOF) return false;
                name.Add(char(c), len + 2);
            }
            name.Add(' ', 1);
            Vec3<double> color;
            if (!in.Vec3d(color)) return false;
            map.Add(m_elems.AddMatNameUniq(name.Str(), color, mats), mats);
        }
        if (mats != 0)
            for (int p = 0; p < polys.m_pols.Length(); ++p) {
                int mat = 0;
                if (!in.Int(mat) || mat < 0 || mat >= mats) return false;
                polys.m_pols[p]->m_matI = map[mat];
            }
        return true;
    }

    if (!in.Int(volumeKind)) return false;
    if (version >= 3 || m_id.type == e_LibTypeShingle) {
        if (!in.Int(subType)) return false;
    } else {
        subType = -1;
    }
    if (!in.Vec3d(m_dim)) return false;
    if (version >= 3) {
        double a = 0, b = 0;
        if (!in.Vec2d(a, b)) return false;
        patternRange = a <= b ? Range<double>(a, b) : Range<double>(b, a);
        if (!ReadPoints(in, outline)) return false;
    } else if (!ReadLegacyCurves(in, *this)) {
        return false;
    }
    int polCount = 0;
    int pntCount = 0;
    if (!in.Count(polCount) || !in.Count(pntCount)) return false;
    for (int q = 0; q < pntCount; ++q) {
        Vec3<double> p;
        if (!in.Vec3d(p)) return false;
        polys.m_pnts.AddPoint(p, pntCount);
    }
    Container<DynamicArray<int>> lists;
    if (!ReadPolygons(in, *this, polCount, pntCount, lists)) return false;
    if (version >= 3 && !ReadInstances(in, *this)) return false;
    DynamicArray<int> map;
    if (!ReadMaterials(in, m_elems, map)) return false;
    if (!ReadPolMaterials(in, *this, 0, map, version == 4)) return false;
    if (!SkipUvMaps(in, lists)) return false;
    if (!ReadIntervals(in, *this)) return false;
    if ((version >= 3 || m_id.type == e_LibTypeShingle) && !ReadPoints(in, pivots)) return false;
    return true;
}
