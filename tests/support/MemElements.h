#pragma once

// MemElements: an in-memory mesh exchange interface for the tests of the mesh model. It keeps a
// small "host mesh" (vertices and polygons with a kind, a surface name, a sketch colour, a
// material index and a selection state, per-polygon-vertex and per-vertex UV values by map
// name, named host surfaces with colours) and behaves towards the mesh model as the host bridge
// does:
//
// - Load() fills the input from the live host mesh (Reset(true) first when it holds input):
//   input point i is host vertex inVert[i], element j host polygon inPol[j]; pntElems lists the
//   faces at each point.
// - BuildBegin makes the output vertex list a copy of the input vertices and the output polygon
//   list a copy of the input polygons, so source points and elements are found by input index.
// - WritePnt(store, i): status 0 or 3 returns the output vertex named by the tag; status 2 (and
//   any status the protocol does not name) writes a new vertex, appends it to the output list
//   and stores that index as tag; status 1 moves the input vertex (MovePnt) and returns it; the
//   status becomes 3 in every case.
// - WritePolys skips nulls and polygons of fewer than 2 points, writes each point through
//   WritePnt, takes the surface from the source element (elemI), else from material matI, else
//   "Default", the sketch colour through drawSketchColor, sets elemI to the output index, then
//   WriteUv for the same list.
// - Remove(elem) marks the host polygon removed; its vertices are removed at BuildEnd when no
//   live polygon uses them any more. RemoveAll does the same for every input element and point.
// - AcquireSurf, WriteSurfaces, WriteCurs: surfaces are produced by a hook the test sets
//   (surfHook); written surfaces and curves are counted and their attributes recorded.
//
// Handles are (index + 1) cast to the opaque host types; null is "nothing written".

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/UVMap.h"
#include "scene/Wrap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MemElements : public Elements {
public:
    enum Kind { e_Face, e_Patch, e_NurbsSurf, e_ShpInst, e_LwCurve, e_NurbsCurve, e_NurbsCurve2 };

    struct Vertex {
        Vec3<double> pos;
        bool alive = true;
        bool dropIfUnused = false; // removal asked; done at BuildEnd when no live polygon uses it
        bool written = false;      // created by a write
    };
    struct Polygon {
        Kind kind = e_Face;
        std::vector<int> verts;
        std::string surface = "Default";
        int sketchColor = -1;
        int matI = -1;
        bool selected = false;
        bool alive = true;
        bool written = false;
        int from = -1; // for a written polygon: the input element it was made after, or -1
        // shape instances
        e_LibType libType = e_LibTypeNone;
        std::string folder;
        std::string part;
    };
    struct Uv {
        std::string map;
        int pol = -1; // host polygon; -1: the vertex's own value
        int vert = -1;
        Vec2<double> uv;
    };
    struct SurfRecord {
        bool flat = false;
        int elemI = -1;
        int sketchColor = -1;
        int matI = -1;
    };

    // ---- The host mesh
    // ---------------------------------------------------------------------------
    std::vector<Vertex> verts;
    std::vector<Polygon> pols;
    std::vector<Uv> uvs;
    std::vector<std::pair<std::string, Vec3<double>>> hostSurfaces;
    bool onlySelected = false; // IsElemSel()

    // ---- The current input and output
    // ------------------------------------------------------------
    std::vector<int> inVert;  // input point -> host vertex
    std::vector<int> inPol;   // input element -> host polygon
    std::vector<int> outVert; // output vertex list (host vertices)
    std::vector<int> outPol;  // output polygon list (host polygons)
    BBox<double> outBox;
    bool building = false;

    // ---- Records of what was written
    // -------------------------------------------------------------
    int movedPnts = 0;
    int writtenCurs = 0;
    std::vector<SurfRecord> writtenSurfs;
    std::vector<ShpInst> writtenInsts;
    int oldPntMapCalls = 0;

    // Builds a surface polygon for element elem over pnts (points copied through remap); null
    // when the element yields none. Unset: AcquireSurf returns null.
    std::function<Surf*(MemElements&, Points<double>&, int, DynamicArray<int>&)> surfHook;

    // ---- Building the host mesh
    // ------------------------------------------------------------------
    int AddVertex(Vec3<double> const& p) {
        verts.push_back(Vertex{p});
        return static_cast<int>(verts.size()) - 1;
    }
    int AddPolygon(Kind kind, std::vector<int> const& v, int sketch = -1, int mat = -1,
                   char const* surface = "Default") {
        Polygon p;
        p.kind = kind;
        p.verts = v;
        p.sketchColor = sketch;
        p.matI = mat;
        p.surface = surface;
        pols.push_back(p);
        return static_cast<int>(pols.size()) - 1;
    }
    void AddUv(char const* map, int pol, int vert, Vec2<double> const& uv) {
        uvs.push_back(Uv{map, pol, vert, uv});
    }

    // Fills the input from the live host mesh.
    void Load() {
        if (ElemCount() > 0 || InPntCount() > 0) Reset(true);
        std::vector<int> vertIn(verts.size(), -1);
        for (int v = 0; v < static_cast<int>(verts.size()); ++v) {
            if (!verts[v].alive) continue;
            vertIn[v] = static_cast<int>(inVert.size());
            inVert.push_back(v);
            m_inPnts.Add(verts[v].pos, 16);
        }
        for (int p = 0; p < static_cast<int>(pols.size()); ++p) {
            if (!pols[p].alive) continue;
            inPol.push_back(p);
            DynamicArray<int>& list = m_elemPnts.AddEmptyM(16);
            for (int v : pols[p].verts) list.Add(vertIn[v], 4);
        }
        m_pntElems.ReAlloc(InPntCount());
        for (int e = 0; e < ElemCount(); ++e) {
            if (pols[inPol[e]].kind != e_Face) continue;
            DynamicArray<int> const& list = *m_elemPnts[e];
            for (int k = 0; k < list.Length(); ++k) m_pntElems[list[k]]->AddUnique(e, 4);
        }
    }

    // ---- Reading the host mesh
    // -------------------------------------------------------------------
    static st_GCoreVertex* VHandle(int i) {
        return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(i) + 1);
    }
    static st_GCorePolygon* PHandle(int i) {
        return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(i) + 1);
    }
    static int VIndex(st_GCoreVertex const* h) {
        return static_cast<int>(reinterpret_cast<std::uintptr_t>(h)) - 1;
    }
    static int PIndex(st_GCorePolygon const* h) {
        return static_cast<int>(reinterpret_cast<std::uintptr_t>(h)) - 1;
    }
    int LiveVertexCount() const {
        int n = 0;
        for (auto const& v : verts) n += v.alive ? 1 : 0;
        return n;
    }
    int LivePolygonCount() const {
        int n = 0;
        for (auto const& p : pols) n += p.alive ? 1 : 0;
        return n;
    }
    // Every live polygon uses live vertices only.
    bool IsConsistent() const {
        for (auto const& p : pols) {
            if (!p.alive) continue;
            for (int v : p.verts)
                if (v < 0 || v >= static_cast<int>(verts.size()) || !verts[v].alive) return false;
        }
        return true;
    }
    // The positions of a host polygon's vertices.
    std::vector<Vec3<double>> Positions(int pol) const {
        std::vector<Vec3<double>> out;
        for (int v : pols[pol].verts) out.push_back(verts[v].pos);
        return out;
    }
    // The UV of (pol, vert) in a map: the polygon's own value, else the vertex's; false when
    // neither exists.
    bool FindUv(Vec2<double>& out, std::string const& map, int pol, int vert) const {
        for (int pass = 0; pass < 2; ++pass)
            for (auto const& u : uvs)
                if (u.map == map && u.vert == vert && u.pol == (pass == 0 ? pol : -1)) {
                    out = u.uv;
                    return true;
                }
        return false;
    }
    std::vector<std::string> MapNames() const {
        std::vector<std::string> names;
        for (auto const& u : uvs) {
            bool known = false;
            for (auto const& n : names) known = known || n == u.map;
            if (!known) names.push_back(u.map);
        }
        return names;
    }

    // ---- Slots
    // -----------------------------------------------------------------------------------
    void ResetIn() override {
        inVert.clear();
        inPol.clear();
        Elements::ResetIn();
    }
    void ResetOut() override {
        outVert.clear();
        outPol.clear();
        outBox = BBox<double>();
    }
    int AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& color,
                        int reserve) override {
        for (auto const& s : hostSurfaces)
            if (s.first == name.Str()) return AddMatRGB(name, s.second, reserve);
        return AddMatRGB(name, color, reserve);
    }
    void BuildBegin(Wrap&) override {
        outVert = inVert;
        outPol = inPol;
        outBox = BBox<double>();
        building = true;
    }
    void BuildEnd() override {
        building = false;
        std::vector<bool> used(verts.size(), false);
        for (auto const& p : pols)
            if (p.alive)
                for (int v : p.verts) used[v] = true;
        for (int v = 0; v < static_cast<int>(verts.size()); ++v)
            if (verts[v].dropIfUnused && !used[v]) verts[v].alive = false;
    }
    void WriteCurs(Container<Cur>& curs, Points<double>&, DynamicArray<int>* list) override {
        writtenCurs += list != nullptr ? list->Length() : curs.Length();
    }
    void WritePolys(Container<Pol>& src, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                    DynamicArray<int> const* list) override {
        int const n = list != nullptr ? list->Length() : src.Length();
        for (int j = 0; j < n; ++j) {
            int const i = list != nullptr ? (*list)[j] : j;
            if (i < 0 || i >= src.Length()) continue;
            Pol* pol = src[i];
            if (pol == nullptr || pol->m_polPnt.Length() < 2 || pol->m_points == nullptr) continue;
            Polygon out;
            out.kind = e_Face;
            out.written = true;
            for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                int const v = VIndex(WritePnt(*pol->m_points, pol->m_polPnt[k]));
                if (v >= 0) out.verts.push_back(v);
            }
            if (pol->m_elemI >= 0 && pol->m_elemI < static_cast<int>(inPol.size())) {
                out.surface = pols[inPol[pol->m_elemI]].surface;
                out.from = pol->m_elemI;
            } else if (pol->m_matI >= 0 && pol->m_matI < m_materials.Length() &&
                       m_materials[pol->m_matI] != nullptr) {
                out.surface = m_materials[pol->m_matI]->Name().Str();
            }
            out.matI = pol->m_matI;
            pols.push_back(out);
            int const h = static_cast<int>(pols.size()) - 1;
            if (pol->m_sketchColor != -1) drawSketchColor(PHandle(h), pol->m_sketchColor);
            outPol.push_back(h);
            pol->m_elemI = static_cast<int>(outPol.size()) - 1;
        }
        WriteUv(src, maps, list);
    }
    void WriteMat(Wrap&) override {
        for (int m = 0; m < m_materials.Length(); ++m) {
            CMaterial const* mat = m_materials[m];
            if (mat == nullptr) continue;
            for (auto& s : hostSurfaces)
                if (s.first == mat->Name().Str()) s.second = mat->m_color;
        }
    }
    void WriteUv(Container<Pol> const& src,
                 UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                 DynamicArray<int> const* list) override {
        for (int m = 0; m < maps.Length(); ++m) {
            auto const* map = maps[m];
            if (map == nullptr || map->m_uv.Length() == 0) continue;
            int const n = list != nullptr ? list->Length() : src.Length();
            for (int j = 0; j < n; ++j) {
                int const i = list != nullptr ? (*list)[j] : j;
                if (i < 0 || i >= src.Length() || src[i] == nullptr) continue;
                Pol const& pol = *src[i];
                if (pol.m_elemI < 0 || pol.m_elemI >= static_cast<int>(outPol.size())) continue;
                DynamicArray<int> const* uvPol = map->UVPol(i);
                if (uvPol == nullptr || uvPol->Length() != pol.m_polPnt.Length()) continue;
                int const h = outPol[pol.m_elemI];
                for (int k = 0; k < uvPol->Length(); ++k) {
                    int const u = (*uvPol)[k];
                    if (u < 0 || u >= map->m_uv.Length()) continue;
                    int const p = pol.m_polPnt[k];
                    if (p < 0 || p >= pol.m_points->Length()) continue;
                    int const tag = pol.m_points->m_pnts[p].m_tag;
                    if (tag < 0 || tag >= static_cast<int>(outVert.size())) continue;
                    uvs.push_back(Uv{map->m_name.Str(), h, outVert[tag], map->m_uv[u]});
                }
            }
        }
    }
    void ReadUv(Polys& polys) override {
        polys.m_maps.Reset();
        if (polys.m_pols.Length() == 0) return;
        for (std::string const& name : MapNames()) {
            auto* map = new UVMap<Polys, Pol, double>(name.c_str());
            for (int i = 0; i < polys.m_pols.Length(); ++i) {
                DynamicArray<int>& uvPol = map->m_uvPol.AddEmptyM(polys.m_pols.Length());
                Pol const* pol = polys.m_pols[i];
                if (pol == nullptr || pol->m_elemI < 0 ||
                    pol->m_elemI >= static_cast<int>(inPol.size()))
                    continue;
                int const h = inPol[pol->m_elemI];
                bool any = false;
                for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                    int const p = pol->m_polPnt[k];
                    Vec2<double> uv;
                    int entry = -1;
                    if (p < 0 || p >= polys.m_pnts.Length()) {
                        uvPol.Add(entry, pol->m_polPnt.Length());
                        continue;
                    }
                    Pnt<double> const& rec = polys.m_pnts.m_pnts[p];
                    if (rec.m_status == Pnt<double>::c_elem && rec.m_tag >= 0 &&
                        rec.m_tag < static_cast<int>(inVert.size()) &&
                        FindUv(uv, name, h, inVert[rec.m_tag]))
                        entry = map->m_uv.Add(uv, 16);
                    any = any || entry >= 0;
                    uvPol.Add(entry, pol->m_polPnt.Length());
                }
                if (!any) uvPol.Reset();
            }
            if (map->m_uv.Length() == 0) {
                delete map;
                continue;
            }
            polys.m_maps.m_items = MoveItemToCont(polys.m_maps.m_items, polys.m_maps.m_count,
                                                  polys.m_maps.m_capacity, map, 4);
        }
    }
    void Remove(int elem) override {
        if (elem < 0 || elem >= static_cast<int>(inPol.size())) return;
        Polygon& p = pols[inPol[elem]];
        p.alive = false;
        for (int v : p.verts) verts[v].dropIfUnused = true;
    }
    void Remove(DynamicArray<int>& elems) override {
        for (int k = 0; k < elems.Length(); ++k) Remove(elems[k]);
    }
    void RemoveAll() override {
        for (int e = 0; e < static_cast<int>(inPol.size()); ++e) Remove(e);
        for (int v : inVert) verts[v].dropIfUnused = true;
    }
    BBox<double> const* OutBox() const override { return outBox.valid ? &outBox : nullptr; }
    int SketchColor(int elem) const override {
        return elem >= 0 && elem < static_cast<int>(inPol.size()) ? pols[inPol[elem]].sketchColor
                                                                  : -1;
    }
    int MatI(int elem) const override {
        return elem >= 0 && elem < static_cast<int>(inPol.size()) ? pols[inPol[elem]].matI : -1;
    }
    void SetElemSelection(int elem, int state) override {
        if (elem >= 0 && elem < static_cast<int>(inPol.size()))
            pols[inPol[elem]].selected = state != 0;
    }
    void MovePnt(int pnt, Vec3<double>& pos) override {
        if (pnt < 0 || pnt >= static_cast<int>(inVert.size())) return;
        verts[inVert[pnt]].pos = pos;
        ++movedPnts;
        GrowOutBox(pos);
    }
    st_GCoreVertex* WritePnt(Vec3<double> const& pos) override {
        Vertex v{pos};
        v.written = true;
        verts.push_back(v);
        int const h = static_cast<int>(verts.size()) - 1;
        outVert.push_back(h);
        GrowOutBox(pos);
        return VHandle(h);
    }
    st_GCoreVertex* WritePnt(Points<double>& store, int i) override {
        if (i < 0 || i >= store.Length()) return nullptr;
        Pnt<double>& rec = store.m_pnts[i];
        st_GCoreVertex* h = nullptr;
        int const tag = rec.m_tag;
        bool const known = tag >= 0 && tag < static_cast<int>(outVert.size());
        switch (rec.m_status) {
        case Pnt<double>::c_elem:
        case Pnt<double>::c_written:
            if (known) h = VHandle(outVert[tag]);
            break;
        case Pnt<double>::c_moved:
            if (tag >= 0 && tag < static_cast<int>(inVert.size())) {
                MovePnt(tag, rec.m_pos);
                h = VHandle(known ? outVert[tag] : inVert[tag]);
            }
            break;
        default:
            h = WritePnt(rec.m_pos);
            rec.m_tag = static_cast<int>(outVert.size()) - 1;
            break;
        }
        rec.m_status = Pnt<double>::c_written;
        return h;
    }
    st_GCorePolygon* WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& vertices) override {
        if (vertices.Length() < 2 || elem < 0 || elem >= static_cast<int>(inPol.size()))
            return nullptr;
        Polygon p = pols[inPol[elem]];
        p.verts.clear();
        for (int k = 0; k < vertices.Length(); ++k) p.verts.push_back(VIndex(vertices[k]));
        p.alive = true;
        p.written = true;
        p.from = elem;
        pols.push_back(p);
        int const h = static_cast<int>(pols.size()) - 1;
        outPol.push_back(h);
        return PHandle(h);
    }
    void WriteSurfaces(Container<Surf>& surfs, Points<double>&) override {
        for (int s = 0; s < surfs.Length(); ++s) {
            Surf const* surf = surfs[s];
            if (surf == nullptr) continue;
            writtenSurfs.push_back(
                SurfRecord{surf->IsFSurf(), surf->elemI, surf->sketchColor, surf->matI});
        }
    }
    Surf* AcquireSurf(Points<double>& pnts, int elem, DynamicArray<int>& remap) override {
        return surfHook ? surfHook(*this, pnts, elem, remap) : nullptr;
    }
    void WriteShpInst(ShpInst& inst) override { writtenInsts.push_back(inst); }
    ShpInst* acquireShpInst(int elem) override {
        DynamicArray<int> idx;
        std::string folder, part;
        e_LibType type = e_LibTypeNone;
        if (elem >= 0 && elem < static_cast<int>(inPol.size()) && m_elemPnts[elem] != nullptr) {
            idx = *m_elemPnts[elem];
            Polygon const& p = pols[inPol[elem]];
            type = p.libType;
            folder = p.folder;
            part = p.part;
        }
        return new ShpInst(m_inPnts, idx, elem, nullptr, type, folder.c_str(), part.c_str());
    }
    void WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const& vertices,
                         DynamicArray<st_GCorePolygon*> const& polygons) override {
        ++oldPntMapCalls;
        int const nIn = static_cast<int>(inVert.size());
        int const nEl = static_cast<int>(inPol.size());
        if (vertices.Length() == 0 || polygons.Length() == 0 || nIn == 0 || nEl == 0) return;
        std::vector<Uv> added;
        for (auto const& u : uvs) {
            int a = -1; // input index of the source vertex
            for (int i = 0; i < nIn; ++i)
                if (inVert[i] == u.vert) a = i;
            if (a < 0) continue;
            if (u.pol < 0) {
                for (int k = a; k < vertices.Length(); k += nIn)
                    added.push_back(Uv{u.map, -1, VIndex(vertices[k]), u.uv});
                continue;
            }
            for (int m = 0; m < polygons.Length(); ++m) {
                if (polygons[m] == nullptr || inPol[m % nEl] != u.pol) continue;
                int const k = (m / nEl) * nIn + a;
                if (k < vertices.Length())
                    added.push_back(Uv{u.map, PIndex(polygons[m]), VIndex(vertices[k]), u.uv});
            }
        }
        uvs.insert(uvs.end(), added.begin(), added.end());
    }
    void drawSketchColor(st_GCorePolygon* pol, int color) override {
        int const h = PIndex(pol);
        if (color >= 0 && h >= 0 && h < static_cast<int>(pols.size())) pols[h].sketchColor = color;
    }
    bool IsPntSel(int) const override { return true; }
    bool IsElemSel(int elem) const override {
        return elem >= 0 && elem < static_cast<int>(inPol.size()) && pols[inPol[elem]].selected;
    }
    bool IsElemSel() const override { return onlySelected; }
    bool IsLWCurve(int elem) const override { return IsKind(elem, e_LwCurve); }
    bool IsNurbsCurve(int elem) const override { return IsKind(elem, e_NurbsCurve); }
    bool IsNurbsCurve2(int elem) const override { return IsKind(elem, e_NurbsCurve2); }
    bool IsFace(int elem) const override { return IsKind(elem, e_Face); }
    bool IsPatch(int elem) const override { return IsKind(elem, e_Patch); }
    bool IsNurbsSurface(int elem) const override { return IsKind(elem, e_NurbsSurf); }
    bool IsShpInst(int elem) const override { return IsKind(elem, e_ShpInst); }
    bool IsOutBoxValid() const override { return outBox.valid; }

private:
    bool IsKind(int elem, Kind k) const {
        return elem >= 0 && elem < static_cast<int>(inPol.size()) && pols[inPol[elem]].kind == k;
    }
    void GrowOutBox(Vec3<double> const& p) {
        if (!outBox.valid) {
            outBox.Set2Pnt(p, p);
            return;
        }
        outBox.AddPnt(p);
    }
};
