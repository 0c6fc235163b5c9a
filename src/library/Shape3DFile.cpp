// Reading (versions 1 to 4) and writing (version 4) the ".s3d" file of a solid library shape.

#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"
#include "sys/AtomicFile.h"
#include "sys/BFile.h"

#include <algorithm>
#include <memory>

namespace {

// Reads the values of one file with the library's formatted input. A read fails only when the
// input ends before its first conversion; a value that does not convert keeps what it held.
// Counts must be ones the rest of the file can hold (each entry takes at least two
// characters), so a damaged count can neither allocate without bound nor run a loop longer
// than the input.
class S3dReader {
public:
    // Measures the file by seeking to its end, then returns to the position found, so reading goes
    // on where the header scan stopped. If the size cannot be found, m_size stays negative and
    // Count accepts nothing but 0.
    explicit S3dReader(FILE* f) : m_f(f) {
        long const here = std::ftell(f);
        if (here >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
            m_size = std::ftell(f);
            std::fseek(f, here, SEEK_SET);
        }
    }

    bool Int(int& v) { return WFScanf(m_f, "%d", &v) != -1; }
    bool Dbl(double& v) { return WFScanf(m_f, "%lf", &v) != -1; }
    bool Vec3d(Vec3<double>& v) { return WFScanf(m_f, "%lf %lf %lf", &v.x, &v.y, &v.z) != -1; }
    bool Vec2d(double& a, double& b) { return WFScanf(m_f, "%lf %lf", &a, &b) != -1; }
    // n is cleared first, so a token that does not convert reads as a count of 0 instead of
    // leaving an old value in place. On a false return n may hold the rejected number and must not
    // be used.
    bool Count(int& n) {
        n = 0;
        return Int(n) && n >= 0 && n <= Room();
    }
    bool Str(DynamicString<char>& out) { return BFile::ReadSTR(m_f, out); }
    // Labelled lines of version 1: a label that does not match leaves the value as it was.
    bool Labelled(char const* format, int& v) { return WFScanf(m_f, format, &v) != -1; }

private:
    int Room() const {
        long const here = std::ftell(m_f);
        if (m_size < 0 || here < 0) return 0;
        // The extra 1 admits a last entry that has no separator after it: with one character left,
        // 1 / 2 + 1 still allows one entry. With 100 characters left the limit is 51.
        long const room = (m_size - here) / 2 + 1;
        // The limit is applied while the value is still a long, because a larger one would not fit
        // the int returned.
        return room > 0x3FFFFFFF ? 0x3FFFFFFF : int(room);
    }

    FILE* m_f;
    // Stays -1 until the size is known, which Room() turns into no room at all.
    long m_size = -1;
};

// Closes the stream on every path out of the reader.
struct S3dFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Polygons, with the vertex count of each as read, kept for the sections that follow per
// vertex.
bool S3dReadPolygons(S3dReader& in, Shape3D& s, int polCount, int pntCount,
                     DynamicArray<int>& counts) {
    // counts gets one entry per polygon, in file order. S3dReadUvMaps depends on this, since the
    // UV section repeats no vertex counts.
    counts.ReAllocMem(polCount);
    s.polys.m_pols.ReAllocMem(polCount);
    DynamicArray<int> idx;
    for (int p = 0; p < polCount; ++p) {
        int color = -1;
        int n = 0;
        if (!in.Int(color) || !in.Count(n)) return false;
        counts.Add(n, polCount);
        // idx is shared by all the polygons, so it has to be emptied before the next one is read.
        idx.Reset();
        idx.ReAllocMem(n);
        for (int k = 0; k < n; ++k) {
            int v = 0;
            // A polygon may only name points that the file declares, so with 8 points the valid
            // indexes are 0 to 7. One bad index rejects the file, because later code uses these
            // values to index the point array.
            if (!in.Int(v) || v < 0 || v >= pntCount) return false;
            idx.Add(v, n);
        }
        if (!s.polys.AddPol(idx, polCount)) return false;
        // AddPol has just appended the polygon, so the last slot is the one this colour belongs
        // to.
        s.polys.m_pols[s.polys.m_pols.Length() - 1]->m_sketchColor = color;
    }
    return true;
}

// Each record holds type, folder, file, origin, three axes, size and a counted list of pivots, in
// the order in which SaveFile writes them.
bool S3dReadInstances(S3dReader& in, Shape3D& s) {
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
        // The file gives the origin before the axes, but the constructor takes it last.
        CSys<double> const frame(i, j, k, o);
        LibAppendOwned(s.polys.m_shpInsts,
                       new ShpInst(frame, scale, nPts > 0 ? &pts : nullptr, nullptr,
                                   WrapLibType(type), folder.Str(), file.Str()),
                       count);
    }
    return true;
}

// Materials merged by name into the shape's element source; map[j] is file material j there.
bool S3dReadMaterials(S3dReader& in, Elements& elems, DynamicArray<int>& map) {
    int count = 0;
    if (!in.Count(count)) return false;
    for (int m = 0; m < count; ++m) {
        DynamicString<char> name;
        Vec3<double> color;
        if (!in.Str(name) || !in.Vec3d(color)) return false;
        // The index returned may be that of a material already present, so file indexes and
        // element indexes can differ, and two file entries may share one. Polygons must therefore
        // go through map.
        map.Add(elems.AddMatNameUniq(name.Str(), color, count), count);
    }
    return true;
}

// Must run after the polygons and the material list are read, since it takes one line per polygon
// and translates it through map. With map {5, 0, 3}, a file index of 2 becomes material 3. Only
// the fourth version has the second number on each line.
bool S3dReadPolMaterials(S3dReader& in, Shape3D& s, DynamicArray<int> const& map, bool fourth) {
    for (int p = 0; p < s.polys.m_pols.Length(); ++p) {
        int mat = -1;
        int extra = -1;
        if (!in.Int(mat) || mat < -1 || mat >= map.Length()) return false;
        if (fourth && !in.Int(extra)) return false;
        // The second number has already been consumed here, so skipping a polygon without material
        // does not put the reader out of step. Its m_extraI is not set from the file.
        if (mat == -1) continue;
        Pol& pol = *s.polys.m_pols[p];
        pol.m_matI = map[mat];
        pol.m_elemI = -1;
        pol.m_extraI = fourth ? extra : -1;
    }
    return true;
}

// UV maps, one UV polygon per polygon with one coordinate index per vertex (-1: none).
bool S3dReadUvMaps(S3dReader& in, Shape3D& s, DynamicArray<int> const& counts) {
    int count = 0;
    if (!in.Count(count)) return false;
    for (int m = 0; m < count; ++m) {
        DynamicString<char> name;
        int coords = 0;
        if (!in.Str(name) || !in.Count(coords)) return false;
        // The map is held by a unique_ptr while it is filled, so a failed read below frees it.
        // Ownership moves to the shape's map list only once the last index is in.
        auto map = std::make_unique<UVMap<Polys, Pol, double>>(name, counts.Length());
        map->m_uv.ReAllocMem(coords);
        for (int c = 0; c < coords; ++c) {
            double u = 0, v = 0;
            if (!in.Vec2d(u, v)) return false;
            map->m_uv.Add(Vec2<double>(u, v), coords);
        }
        for (int p = 0; p < counts.Length(); ++p) {
            // The number of indexes comes from the polygon itself: for a triangle and a quad,
            // exactly 3 + 4 = 7 indexes follow the coordinates.
            int const n = counts[p];
            DynamicArray<int>& uvPol = *map->m_uvPol[p];
            uvPol.ReAllocMem(n);
            for (int k = 0; k < n; ++k) {
                int idx = -1;
                // -1 is the one negative value allowed and means no coordinate for that vertex.
                // Anything else must lie below the number of coordinates just read.
                if (!in.Int(idx) || idx < -1 || idx >= coords) return false;
                uvPol.Add(idx, n);
            }
        }
        LibAppendOwned(s.polys.m_maps, map.release(), count);
    }
    return true;
}

bool S3dReadIntervals(S3dReader& in, Shape3D& s) {
    // One counted list per axis follows, also where an axis has no intervals: its count is then 0.
    // The order is that of the array.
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

// Appends to out without clearing it, so the caller must pass a list that is empty if only the
// file's points are wanted.
bool S3dReadPoints(S3dReader& in, Shape3D::Pts3& out) {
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
bool S3dReadLegacyCurves(S3dReader& in, Shape3D& s) {
    int flag = 0;
    if (!in.Int(flag)) return false;
    // A zero flag is the whole block: no curve data follows and the outline gets no points from
    // it.
    if (flag == 0) return true;
    int ignored = 0;
    int curves = 0;
    if (!in.Int(ignored) || !in.Count(curves)) return false;
    for (int c = 0; c < curves; ++c) {
        int n = 0;
        // A curve without points could not supply its outline point, so it rejects the file.
        if (!in.Count(n) || n < 1) return false;
        for (int k = 0; k < n; ++k) {
            Vec3<double> p;
            double w = 0;
            // All points and their fourth number are read even though only the first point is
            // kept, because the next curve starts right after them.
            if (!in.Vec3d(p) || !in.Dbl(w)) return false;
            if (k == 0) s.outline.Add(p, curves + 1);
        }
    }
    // Three or more points are closed into a loop: curves starting at A, B and C give A, B, C, A.
    // One or two points stay open. The first point is copied before the call, so growing the array
    // cannot disturb it.
    if (s.outline.Length() > 2) {
        Vec3<double> const first = s.outline[0];
        s.outline.Add(first, 1);
    }
    return true;
}

// Gives the position of the first match or -1. SaveFile uses both results: the position as the
// material number in the file, the -1 as the test for a material not yet listed.
int S3dIndexOf(DynamicArray<int> const& a, int v) {
    for (int k = 0; k < a.Length(); ++k)
        if (a[k] == v) return k;
    return -1;
}

// Writes the lines of one file and remembers whether every write went through.
class S3dWriter {
public:
    explicit S3dWriter(FILE* f) : m_f(f) {}

    void Int(int v) { Check(WFPrintf(m_f, "%d\n", v)); }
    void Vec3d(Vec3<double> const& v) { Check(WFPrintf(m_f, "%lf %lf %lf\n", v.x, v.y, v.z)); }
    void Vec2d(double a, double b) { Check(WFPrintf(m_f, "%lf %lf\n", a, b)); }
    void Str(DynamicString<char> const& s) { Check(BFile::WriteSTR(m_f, s)); }
    void Text(char const* t) { Check(WFPrintf(m_f, "%s", t)); }
    void Points(Shape3D::Pts3 const& pts) {
        Int(pts.Length());
        for (int q = 0; q < pts.Length(); ++q) Vec3d(pts[q]);
    }
    bool Ok() const { return m_ok; }

private:
    // A failure is never cleared again, so the many write calls need no test of their own and
    // SaveFile asks Ok() once at the end.
    void Check(int r) {
        if (r < 0) m_ok = false;
    }

    FILE* m_f;
    bool m_ok = true;
};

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
    // The version stays 0 when the header text does not match, so the range test below also
    // rejects files of another kind.
    WFScanf(f.get(), "shape library 3D version %d", &version);
    if (version < 1 || version > 4) return false;
    // ReadFile fills the shape directly as it goes, so after a failure the half-read content has
    // to be cleared.
    if (!ReadFile(f.get(), version)) {
        Reset();
        return false;
    }
    polys.CalcBox(m_box);
    // The shape is marked valid and loaded only here, after the whole file has been accepted and
    // its box computed.
    m_valid = true;
    m_loadState = 1;
    return true;
}

bool Shape3D::ReadFile(FILE* f, int version) {
    S3dReader in(f);
    // Clears the content left by an earlier load. It has to leave m_id alone, since the type is
    // tested further down to choose the layout of version 2.
    Reset();
    if (version == 1) {
        // The labelled first form: dimensions, sketch colour, segments (outline), points with z
        // negated, polygons and materials.
        volumeKind = 2;
        if (WFScanf(f, " origin dim %lf %lf %lf", &m_dim.x, &m_dim.y, &m_dim.z) == -1) return false;
        int ignored = 0;
        int segs = 0;
        if (!in.Labelled(" sketch color %d", ignored) || !in.Labelled(" segcount %d", segs) ||
            segs < 0)
            return false;
        for (int sgi = 0; sgi < segs; ++sgi) {
            int n = 0;
            // At least one point is needed, because the first point of each segment is the one
            // kept for the outline.
            if (!in.Labelled(" segpntcount %d", n) || n < 1 || n > 1024) return false;
            for (int k = 0; k < n; ++k) {
                double w = 0;
                Vec3<double> p;
                // In this version the extra number stands before the point; in version 2's curves
                // it stands after it. Both are read only to advance.
                if (!in.Dbl(w) || !in.Vec3d(p)) return false;
                if (k == 0) outline.Add(p, segs + 1);
            }
        }
        // The first point is repeated at the end for any number of segments, unlike version 2,
        // which closes only an outline of more than two points.
        if (segs != 0) {
            Vec3<double> const first = outline[0];
            outline.Add(first, 1);
        }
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
                int v = 0;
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
            // The name is stored as a length and then its characters. The lone blank in the format
            // skips the line break between them, so that the break is not counted as part of the
            // name.
            if (!in.Count(len) || WFScanf(f, " ") < 0) return false;
            DynamicString<char> name;
            for (int k = 0; k < len; ++k) {
                // Kept as an int so that the end of the file can be told apart from a character.
                // Reading by character lets names contain blanks.
                int const c = std::fgetc(f);
                if (c == EOF) return false;
                name.Add(char(c), len + 2);
            }
            name.Add(' ', 1);
            Vec3<double> color;
            if (!in.Vec3d(color)) return false;
            map.Add(m_elems.AddMatNameUniq(name.Str(), color, mats), mats);
        }
        // The per-polygon indexes are present only if the file lists materials. Here each polygon
        // must have one: -1 is refused, while the later versions accept it.
        if (mats != 0)
            for (int p = 0; p < polys.m_pols.Length(); ++p) {
                int mat = 0;
                if (!in.Int(mat) || mat < 0 || mat >= mats) return false;
                polys.m_pols[p]->m_matI = map[mat];
            }
        // The first version ends here. It carries no pattern range, instances, UV maps, fixed
        // intervals or pivots, so those keep their state from Reset().
        return true;
    }

    if (!in.Int(volumeKind)) return false;
    // Version 2 stores a subtype only for shingles. For other types the next value is already the
    // dimensions, so reading a subtype there would shift everything after it.
    if (version >= 3 || m_id.type == e_LibTypeShingle) {
        if (!in.Int(subType)) return false;
    } else {
        subType = -1;
    }
    if (!in.Vec3d(m_dim)) return false;
    if (version >= 3) {
        // The defaults cover the full length. A reversed pair is swapped, so 0.8 0.2 becomes 0.2
        // to 0.8 and min never exceeds max for ordered numbers.
        double a = 0, b = 1;
        if (!in.Vec2d(a, b)) return false;
        patternRange = a <= b ? Range<double>(a, b) : Range<double>(b, a);
        if (!S3dReadPoints(in, outline)) return false;
    } else if (!S3dReadLegacyCurves(in, *this)) {
        return false;
    }
    int polCount = 0;
    int pntCount = 0;
    // Both counts come before the points, while the polygons come after them. The point count is
    // needed again there to check the vertex indexes.
    if (!in.Count(polCount) || !in.Count(pntCount)) return false;
    polys.m_pnts.m_pnts.ReAllocMem(pntCount);
    for (int q = 0; q < pntCount; ++q) {
        Vec3<double> p;
        if (!in.Vec3d(p)) return false;
        polys.m_pnts.AddPoint(p, pntCount);
    }
    DynamicArray<int> counts;
    if (!S3dReadPolygons(in, *this, polCount, pntCount, counts)) return false;
    // From here the calls follow the order of the sections in the file, and each starts where the
    // last one stopped. Moving one breaks the rest.
    if (version >= 3 && !S3dReadInstances(in, *this)) return false;
    DynamicArray<int> map;
    if (!S3dReadMaterials(in, m_elems, map)) return false;
    if (!S3dReadPolMaterials(in, *this, map, version == 4)) return false;
    if (!S3dReadUvMaps(in, *this, counts)) return false;
    if (!S3dReadIntervals(in, *this)) return false;
    // Pivots close the file, under the same condition as the subtype: versions 3 and 4, and
    // shingles in version 2.
    if ((version >= 3 || m_id.type == e_LibTypeShingle) && !S3dReadPoints(in, pivots)) return false;
    return true;
}

bool Shape3D::SaveFile(char const* path) {
    if (path == nullptr || *path == '\0') return false;
    // The new file replaces the old one only once it is complete: a failed write (a full disk,
    // a lost device) leaves the library's file as it was.
    AtomicFile file;
    FILE* f = file.Open(path, false);
    if (f == nullptr) return false;
    S3dWriter out(f);

    // The polygons written, in order (a set may hold empty slots after a deletion).
    DynamicArray<int> pols;
    // Holds slot numbers, not polygons: slots {A, empty, C} give {0, 2}. Each per-polygon section
    // below walks this list, so they agree in count and order.
    for (int p = 0; p < polys.m_pols.Length(); ++p)
        if (polys.m_pols[p] != nullptr) pols.Add(p, polys.m_pols.Length());

    out.Text("shape library 3D version 4\n");
    out.Int(volumeKind);
    out.Int(subType);
    out.Vec3d(m_dim);
    out.Vec2d(patternRange.min, patternRange.max);
    out.Points(outline);
    out.Int(pols.Length());
    // All points are written, used or not, so the vertex indexes of the polygons stay valid
    // without renumbering.
    out.Int(polys.m_pnts.Length());
    for (int q = 0; q < polys.m_pnts.Length(); ++q) out.Vec3d(polys.m_pnts.m_pnts[q].m_pos);
    for (int m = 0; m < pols.Length(); ++m) {
        Pol const& pol = *polys.m_pols[pols[m]];
        out.Int(pol.m_sketchColor);
        out.Int(pol.m_polPnt.Length());
        for (int k = 0; k < pol.m_polPnt.Length(); ++k) out.Int(pol.m_polPnt[k]);
    }

    // The count precedes the records, so the empty slots are left out by the same test in both
    // loops.
    int instCount = 0;
    for (int i = 0; i < polys.m_shpInsts.Length(); ++i)
        if (polys.m_shpInsts[i] != nullptr) ++instCount;
    out.Int(instCount);
    for (int i = 0; i < polys.m_shpInsts.Length(); ++i) {
        ShpInst const* inst = polys.m_shpInsts[i];
        if (inst == nullptr) continue;
        out.Int(int(inst->libType));
        out.Str(inst->dir);
        out.Str(inst->part);
        out.Vec3d(inst->cs.origin);
        out.Vec3d(inst->cs.i);
        out.Vec3d(inst->cs.j);
        out.Vec3d(inst->cs.k);
        out.Vec3d(inst->size);
        out.Points(inst->pivots);
    }

    // The file's material list: the distinct materials the polygons use, in increasing order.
    DynamicArray<int> used;
    // Material indexes are renumbered for the file: polygons with 7, 2, 7 and -1 give the list {2,
    // 7} and are written below as 1, 0, 1 and -1.
    for (int m = 0; m < pols.Length(); ++m) {
        int const mat = polys.m_pols[pols[m]]->m_matI;
        if (mat >= 0 && S3dIndexOf(used, mat) < 0) used.Add(mat, 8);
    }
    std::sort(used.m_buffer, used.m_buffer + used.Length());
    out.Int(used.Length());
    for (int u = 0; u < used.Length(); ++u) {
        int const mat = used[u];
        CMaterial const* cm =
            mat < m_elems.m_materials.Length() ? m_elems.m_materials[mat] : nullptr;
        // An index without a material still gets an entry, a grey default. Leaving it out would
        // shift the numbers of the materials after it.
        if (cm != nullptr) {
            out.Str(cm->Name());
            out.Vec3d(cm->m_color);
        } else {
            out.Str(DynamicString<char>("Default"));
            out.Vec3d(Vec3<double>(0.7, 0.7, 0.7));
        }
    }
    for (int m = 0; m < pols.Length(); ++m) {
        Pol const& pol = *polys.m_pols[pols[m]];
        out.Int(pol.m_matI >= 0 ? S3dIndexOf(used, pol.m_matI) : -1);
        out.Int(pol.m_extraI);
    }

    // UV maps: those with values and a UV polygon list for the whole set. The reader takes one
    // index per polygon vertex, so a polygon without UVs in a map is written as -1 at each of
    // its vertices.
    auto const writable = [&](UVMap<Polys, Pol, double> const* map) {
        // m_uvPol is indexed by polygon slot, empty ones included, so its length is compared with
        // m_pols and not with the shorter list of written polygons.
        return map != nullptr && map->m_uv.Length() > 0 &&
               map->m_uvPol.Length() == polys.m_pols.Length();
    };
    int mapCount = 0;
    for (int m = 0; m < polys.m_maps.Length(); ++m)
        if (writable(polys.m_maps[m])) ++mapCount;
    out.Int(mapCount);
    for (int m = 0; m < polys.m_maps.Length(); ++m) {
        UVMap<Polys, Pol, double> const* map = polys.m_maps[m];
        if (!writable(map)) continue;
        out.Str(map->m_name);
        out.Int(map->m_uv.Length());
        for (int c = 0; c < map->m_uv.Length(); ++c) out.Vec2d(map->m_uv[c].x, map->m_uv[c].y);
        for (int q = 0; q < pols.Length(); ++q) {
            int const n = polys.m_pols[pols[q]]->m_polPnt.Length();
            // Looked up by the original slot, not by q, since the two differ after an empty slot.
            DynamicArray<int> const* uvPol = map->UVPol(pols[q]);
            bool const whole = uvPol != nullptr && uvPol->Length() == n;
            for (int k = 0; k < n; ++k) {
                int const idx = whole ? (*uvPol)[k] : -1;
                // An index outside the coordinate list is written as -1, because the reader would
                // refuse the whole file over it.
                out.Int(idx >= 0 && idx < map->m_uv.Length() ? idx : -1);
            }
        }
    }

    for (auto const& list : fixedIntervals) {
        out.Int(list.Length());
        for (int m = 0; m < list.Length(); ++m) out.Vec2d(list[m].min, list[m].max);
    }
    out.Points(pivots);
    // Commit is reached only if no write has failed.
    if (!out.Ok()) return false;
    return file.Commit();
}
