/*
 * Connects plain functions and panel callbacks to the host's services: current surface, UV map,
 * foreground layers, surface colours, regions under the cursor and the tool list. Services are
 * fetched through LwGlobal on each call, and a missing one leads to a fallback value instead of a
 * call. The chosen surface and the last surface index live in file-level statics, so results
 * depend on earlier calls. For a region hit, LegacyRegionTest flattens the points and
 * isPntInsidePoly2DLite tests them. The tool-list buttons change the preset list of
 * glv.presetOwner and then bring the popup up to date through LegacyToolListShow.
 */
#include "host/LegacyPlatfLw.h"

#include "host/LwEvent.h"
#include "host/LwGlobal.h"
#include "host/LwScene.h"
#include "hostsdk/Globals.h"
#include "library/CShapeLibrary.h"
#include "library/ParamPreset.h"
#include "objects/roof/ShingleRoof.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

// The names double as lookup keys: setSketchSurfacesColor asks the host for surfaces with these
// exact names, so a renamed entry no longer finds its surface. Components are fractions from 0 to
// 1.
LwSketchColor const c_sketch_colors[c_sketch_color_count] = {
    {"Black", {110 / 256.0, 110 / 256.0, 110 / 256.0}},
    {"Dark Blue", {119 / 256.0, 119 / 256.0, 255 / 256.0}},
    {"Dark Green", {0.0, 155 / 256.0, 155 / 256.0}},
    {"Dark Red", {168 / 256.0, 0.0, 0.0}},
    {"Purple", {177 / 256.0, 100 / 256.0, 1.0}},
    {"Brown", {197 / 255.0, 137 / 255.0, 137 / 255.0}},
    {"Gray", {192 / 255.0, 192 / 255.0, 192 / 255.0}},
    {"Blue", {119 / 255.0, 187 / 255.0, 1.0}},
    {"Green", {155 / 255.0, 1.0, 155 / 255.0}},
    {"Red", {1.0, 125 / 255.0, 125 / 255.0}},
    {"Magenta", {1.0, 164 / 255.0, 1.0}},
    {"Orange", {1.0, 181 / 255.0, 145 / 255.0}},
    {"White", {1.0, 1.0, 1.0}},
};

namespace {

// Surface names are compared over at most this many characters.
constexpr std::size_t c_legacy_name_max = 1024;

// Storage behind the pointer that get_surfindex returns; the next call overwrites it.
int s_legacy_surf_index = 0;

// The surface chosen through set_active_surface_name, and the host's current surface at that
// moment (so that a later change made in the host is seen).
std::string s_legacy_chosen_surf;
// Empty stands for "the host had no current surface", so that state can be compared too.
std::string s_legacy_host_surf_at_choice;
bool s_legacy_surf_chosen = false;

char const* LegacyHostSurface() {
    st_HostStateQuery* q = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    return q != nullptr && q->currentSurface != nullptr ? q->currentSurface() : nullptr;
}

char const* LegacyCurrentObject() {
    st_HostStateQuery* q = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    return q != nullptr && q->currentObject != nullptr ? q->currentObject() : nullptr;
}

// The current object's surfaces, a null-ended list; null without the service.
HostSurfaceId* LegacySurfaces() {
    st_HostSurfaces* s = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    if (s == nullptr || s->surfacesOfObject == nullptr) return nullptr;
    return s->surfacesOfObject(LegacyCurrentObject());
}

// The z component of the 2D cross product: zero for parallel vectors, positive when w lies
// counterclockwise of u.
double LegacyCross(double ux, double uy, double wx, double wy) {
    return ux * wy - uy * wx;
}

} // namespace

// The explicit choice wins only while the host still reports the surface it had when the choice
// was made. The result may be null, or point into s_legacy_chosen_surf, which the next
// set_active_surface_name changes.
char const* get_active_surface_name() {
    char const* host = LegacyHostSurface();
    if (s_legacy_surf_chosen) {
        // Compares text, not pointers, because the right side is a std::string. Null is mapped to
        // the empty string to match how the setter stores it.
        if ((host != nullptr ? host : "") == s_legacy_host_surf_at_choice)
            return s_legacy_chosen_surf.c_str();
        // The choice is dropped for good: if the host goes from A to B and this function sees B, a
        // return to A does not revive it.
        s_legacy_surf_chosen = false;
    }
    return host;
}

// A null or empty name cancels the choice, and get_active_surface_name follows the host again.
void set_active_surface_name(char const* name) {
    s_legacy_surf_chosen = name != nullptr && *name != '\0';
    s_legacy_chosen_surf = s_legacy_surf_chosen ? name : "";
    // Cleared before the host is asked, so a null answer leaves it empty and not at the value of
    // an earlier choice.
    s_legacy_host_surf_at_choice.clear();
    if (!s_legacy_surf_chosen) return;
    char const* host = LegacyHostSurface();
    if (host != nullptr) s_legacy_host_surf_at_choice = host;
}

char const* get_active_UVmap_name() {
    st_HostStateQuery* q = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    if (q == nullptr || q->selectedMap == nullptr) return nullptr;
    HostId type = 0;
    return q->selectedMap(VH_SELECTED_UV_MAP, &type);
}

namespace {

// The host's foreground layer numbers, separated by blanks; null without a host or an answer.
char const* LegacyForegroundLayers() {
    st_HostStateQuery* q = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    if (q == nullptr || q->layerNumbers == nullptr) return nullptr;
    return q->layerNumbers(VH_LAYERS_FOREGROUND, LegacyCurrentObject());
}

} // namespace

// True for exactly one foreground layer, whichever number it has: the list holds a blank as soon
// as there are two. "3" gives true, "1 3" gives false, and a null or empty list gives false.
bool isPrimaryLyrOnlySelcted() {
    char const* list = LegacyForegroundLayers();
    return list != nullptr && *list != '\0' && std::strchr(list, ' ') == nullptr;
}

// Differs from isPrimaryLyrOnlySelcted when there is nothing to go by: a null or empty list gives
// 1 here and false there.
int isPrimaryLyrOnlySelcted_LEGACY() {
    char const* list = LegacyForegroundLayers();
    return list == nullptr || std::strchr(list, ' ') == nullptr ? 1 : 0;
}

// Reports at least 1, so an object without surfaces still gets one row, which get_surfname fills
// with "Default".
int get_surfcount(void* /*data*/) {
    HostSurfaceId* list = LegacySurfaces();
    int n = 0;
    while (list != nullptr && list[n] != nullptr) ++n;
    return n > 0 ? n : 1;
}

char const* get_surfname(void* /*data*/, int index) {
    HostSurfaceId* list = LegacySurfaces();
    st_HostSurfaces* s = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    if (list == nullptr || s == nullptr || s->surfaceName == nullptr || index < 0) return "Default";
    // Walks to the index instead of reading list[index], because the length is known only from the
    // null at the end. With 3 surfaces, index 5 stops at that null and yields "Default".
    for (int i = 0; list[i] != nullptr; ++i) {
        if (i != index) continue;
        char const* name = s->surfaceName(list[i]);
        return name != nullptr && *name != '\0' ? name : "Default";
    }
    return "Default";
}

// Returns the address of a shared static, so copy the value before calling again. 0 means either
// the first surface or no match; the two cannot be told apart.
int* get_surfindex(char const* name) {
    s_legacy_surf_index = 0;
    HostSurfaceId* list = LegacySurfaces();
    st_HostSurfaces* s = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    if (list == nullptr || s == nullptr || s->surfaceName == nullptr || name == nullptr)
        return &s_legacy_surf_index;
    for (int i = 0; list[i] != nullptr; ++i) {
        char const* n = s->surfaceName(list[i]);
        // The first match wins when several surfaces share a name.
        if (n != nullptr && std::strncmp(n, name, c_legacy_name_max) == 0) {
            s_legacy_surf_index = i;
            break;
        }
    }
    return &s_legacy_surf_index;
}

void setSketchSurfacesColor() {
    st_HostSurfaces* s = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    if (s == nullptr || s->surfacesNamed == nullptr || s->channelValues == nullptr) return;
    char const* object = LegacyCurrentObject();
    // Fetched once as a reference address: the loop compares pointers with it to recognise the
    // shared default array, which must not be written.
    double const* fallback = s->channelValues(nullptr, "BaseColor");
    for (LwSketchColor const& c : c_sketch_colors) {
        HostSurfaceId* named = s->surfacesNamed(c.name, object);
        if (named == nullptr || named[0] == nullptr) continue;
        double* values = s->channelValues(named[0], "BaseColor");
        // The host answers its default array for a surface without a colour of its own.
        if (values == nullptr || values == fallback) continue;
        // Writes straight into the array the host returned; no separate call passes the colour
        // back.
        values[0] = c.rgb[0];
        values[1] = c.rgb[1];
        values[2] = c.rgb[2];
    }
}

// Even-odd test in x and y; z is ignored. It counts how often the segment from p to (ex, ey)
// crosses the polygon. For the square 0..4 and p = (1, 1), m = 4 and the segment ends at (8,
// 2.27); it crosses only the side x = 4, at y = 1.55, so the count is 1 and the point is inside.
int isPntInsidePoly2DLite(Vec3<double> const& p, Vec3<double> const* c, int n) {
    if (n <= 0 || c == nullptr) return 0;
    double m = c[0].x;
    for (int i = 1; i < n; ++i) m = std::fmax(m, c[i].x);
    // Gives 2m for positive m and 0 for negative m, both to the right of the largest x. The slight
    // slope from ey keeps the segment from running along horizontal edges.
    double const ex = m + std::fabs(m);
    double const ey = p.y + std::fabs(m) / std::numbers::pi;
    double const dx = ex - p.x, dy = ey - p.y;
    // Crossings at a shared vertex are counted once: an edge that ends at a vertex marks it, and
    // the next edge's crossing at its first vertex is then not counted again.
    constexpr double c_den_tol = 1e-10;
    // A fraction of the edge, not a distance: on an edge 100 long it covers 0.01 at each end.
    constexpr double c_end_tol = 0.0001;
    int count = 0;
    bool endMarked = false;
    for (int i = 0; i < n; ++i) {
        Vec3<double> const& a = c[i];
        Vec3<double> const& b = c[(i + 1) % n];
        double const ex2 = b.x - a.x, ey2 = b.y - a.y;
        double const den = dy * ex2 - dx * ey2;
        // The mark is taken over and cleared before any skip, so it reaches only the directly
        // following edge.
        bool const wasMarked = endMarked;
        endMarked = false;
        // den is the negative of cross, so skipping near-parallel edges here also keeps the
        // divisions below away from zero.
        if (den > -c_den_tol && den < c_den_tol) continue;
        double const cross = LegacyCross(dx, dy, ex2, ey2);
        double const qx = a.x - p.x, qy = a.y - p.y;
        // Solves p + ta * d = a + tb * e: ta runs along the test segment, tb along the edge. In
        // the example above, the side x = 4 has cross = 28, ta = 12 / 28 = 0.43 and tb = 0.39.
        double const ta = LegacyCross(qx, qy, ex2, ey2) / cross;
        double const tb = LegacyCross(qx, qy, dx, dy) / cross;
        if (ta < 0.0 || ta > 1.0 || tb < 0.0 || tb > 1.0) continue;
        if (tb < c_end_tol) {
            if (!wasMarked) ++count;
        } else {
            ++count;
            if (tb > 1.0 - c_end_tol && tb < 1.0) endMarked = true;
        }
    }
    if (count % 2 == 0) return 0;
    // A point that coincides exactly with a corner counts as outside, whatever the crossings say.
    for (int i = 0; i < n; ++i)
        if (c[i].x == p.x && c[i].y == p.y) return 0;
    return 1;
}

namespace {

// The regions' points in the screen plane of the event, the cursor at the origin for the
// perspective view or at its own screen position for an axis view.
struct LegacyRegionTest {
    // Held by reference, so the test must not outlive the event.
    st_LWToolEvent const& ev;
    Vec3<double> P;
    bool ortho = false;
    int sx = 0, sy = 0;        // screen components of an axis view
    Vec3<double> u, v, V, cam; // perspective screen axes, view vector, camera

    // An axis index of 0 to 2 selects the axis view, where the component with that index is
    // dropped: 0 keeps (z, y), 1 keeps (x, z), 2 keeps (x, y). The perspective members stay unset
    // there. Other indices mean perspective.
    explicit LegacyRegionTest(st_LWToolEvent const& e) : ev(e) {
        P = Vec3<double>(e.rawPosition[0], e.rawPosition[1], e.rawPosition[2]);
        int const a = e.axisIndex;
        if (a >= 0 && a <= 2) {
            constexpr int c_x[3] = {2, 0, 0};
            constexpr int c_y[3] = {1, 2, 1};
            ortho = true;
            sx = c_x[a];
            sy = c_y[a];
            return;
        }
        u = Vec3<double>(e.screenX[0], e.screenX[1], e.screenX[2]);
        v = Vec3<double>(e.screenY[0], e.screenY[1], e.screenY[2]);
        u.Normalize();
        v.Normalize();
        V = Vec3<double>(e.viewVector[0], e.viewVector[1], e.viewVector[2]);
        // Fallback without a viewport: Project then gets t = -1 and maps each point onto the
        // cursor, so a region shrinks to a point and is not hit.
        cam = P;
        if (LwScene const* scene = lw_scene.m_obj)
            if (BEvent const* be = scene->FocusC().EventC())
                if (BaseViewport<double> const* vp = be->VptC()) cam = vp->CamRay().origin;
    }

    // The point on the screen plane; false when it cannot be projected through the camera.
    bool Project(Vec3<double> const& q, Vec3<double>& out) const {
        if (ortho) {
            out = Vec3<double>(q[sx], q[sy], 0.0);
            return true;
        }
        Vec3<double> const d = q - cam;
        double const vd = V.Dot(d);
        // A point level with the camera has no image on the plane.
        if (std::fabs(vd) < 1e-12) return false;
        // Intersects the line from the camera through q with the plane through P normal to V. With
        // the camera at the origin, V = (0, 0, 1), P = (0, 0, 10) and q = (1, 0, 5), t = 5 / 5 = 1
        // and the image is (2, 0, 10), that is (2, 0, 0) relative to P.
        double const t = V.Dot(P - q) / vd;
        Vec3<double> const w = q + d * t - P;
        out = Vec3<double>(w.Dot(u), w.Dot(v), 0.0);
        return true;
    }

    // Must use the same origin as Project, which subtracts P only in the perspective case.
    Vec3<double> Cursor() const {
        return ortho ? Vec3<double>(P[sx], P[sy], 0.0) : Vec3<double>(0.0, 0.0, 0.0);
    }
};

} // namespace

// Returns the index of the region under the cursor, or -1. In perspective the first hit in array
// order is returned; in an axis view all regions are tested and depth decides.
int isSnapHREGION(st_HREGION const* regions, int count, st_LWToolEvent const& ev) {
    if (regions == nullptr || count <= 0) return -1;
    LegacyRegionTest const test(ev);
    Vec3<double> const cursor = test.Cursor();
    // The event's axis is only the starting value; a focused scene event with a non-negative axis
    // replaces it, reduced to 0..2.
    int depthAxis = ev.axisIndex;
    if (LwScene const* scene = lw_scene.m_obj)
        if (BEvent const* be = scene->FocusC().EventC())
            if (int(be->PAxis()) >= 0) depthAxis = int(be->PAxis()) % 3;
    int found = -1;
    double foundDepth = 0.0;
    std::vector<Vec3<double>> flat;
    for (int r = 0; r < count; ++r) {
        st_HREGION const& reg = regions[r];
        if (reg.pnts == nullptr || reg.count <= 0) continue;
        flat.clear();
        bool ok = true;
        Vec3<double> mean(0, 0, 0);
        // Stops at the first point that cannot be projected; the region is then skipped, so an
        // incomplete flat or mean is never used.
        for (int k = 0; k < reg.count && ok; ++k) {
            Vec3<double> q;
            ok = test.Project(reg.pnts[k], q);
            flat.push_back(q);
            mean += reg.pnts[k];
        }
        if (!ok || !isPntInsidePoly2DLite(cursor, flat.data(), int(flat.size()))) continue;
        if (!test.ortho) return r;
        double const depth = (mean / double(reg.count))[depthAxis < 0 ? 0 : depthAxis];
        // The region nearest the viewer wins. This host's view vector points from the scene
        // towards the viewer (its cursor direction the other way).
        double const toward = depthAxis >= 0 ? ev.viewVector[depthAxis] : 0.0;
        // With depths 2 and 5, a positive view component picks 5 and a negative one picks 2. The
        // comparison is strict, so the earlier region wins a tie.
        if (found < 0 || (toward > 0.0 ? depth > foundDepth : depth < foundDepth)) {
            found = r;
            foundDepth = depth;
        }
    }
    return found;
}

// ---- Tool-list popup
// -----------------------------------------------------------------------------

namespace {

ParamPreset* LegacyToolListPreset() {
    return glv.presetOwner != nullptr ? glv.presetOwner->CurrentPreset() : nullptr;
}

// The edited object when it keeps shapes loaded from its list: its own list operations keep
// them in step and list a file only once.
_ParamObj* LegacyToolListObj() {
    // Null when there is no owner or it is of another type; callers then edit the preset's list
    // directly.
    return dynamic_cast<_ParamObj*>(glv.presetOwner);
}

// Call after changing the list: the index is read only after FixListIndex, so the popup gets the
// corrected value.
void LegacyToolListShow(LibPanelHost& panel, ParamPreset& preset) {
    preset.FixListIndex();
    int const index = preset.ListIndex();
    panel.SetValue(c_tool_list_popup_id, &index);
    panel.RefreshView();
}

// The library's current file into the tool list: appended, or in place of the current entry.
void LegacyToolListTake(LibPanelHost& panel, bool replace) {
    ParamPreset* preset = LegacyToolListPreset();
    CShapeLibrary* lib = glv.thumbLib;
    if (preset == nullptr || lib == nullptr) return;
    {
        // The lock covers both the index check and the use of file, which refers to an entry owned
        // by the library's list. It is released before the panel is refreshed.
        ShapeLibraryLock lock(*lib);
        int const s = lib->FileIndex();
        if (s >= 0 && s < lib->files.Length() && lib->files[s] != nullptr) {
            auto const type = static_cast<e_LibType>(lib->CurLibType());
            WFILE& file = *lib->files[s];
            _ParamObj* obj = LegacyToolListObj();
            if (obj != nullptr && replace)
                obj->ReplaceListFile(file, type);
            else if (obj != nullptr)
                obj->AddListFile(file, type);
            else if (replace)
                preset->_ReplaceListFile_unsafe(file, type, false);
            else
                preset->_AddListFile_unsafe(file, type, false);
        }
    }
    LegacyToolListShow(panel, *preset);
}

// The library switch comes first, since LegacyToolListTake reads the current file of whichever
// library is current. The switch is not undone afterwards.
void LegacyToolListTakeFrom(LibPanelHost& panel, int libIndex) {
    if (glv.thumbLib != nullptr) glv.thumbLib->ChangeLibIndex_LOCK(libIndex, true);
    LegacyToolListTake(panel, false);
}

} // namespace

int PopCnt_ToolList(void* /*data*/) {
    ParamPreset const* preset = LegacyToolListPreset();
    return preset != nullptr ? preset->m_list.Length() : 0;
}

// Entries without a file name give null but still count in PopCnt_ToolList, so popup rows keep the
// same index as m_list.
char const* PopFnc_ToolList(void* /*data*/, int index) {
    ParamPreset const* preset = LegacyToolListPreset();
    if (preset == nullptr || index < 0 || index >= preset->m_list.Length()) return nullptr;
    PFile const* entry = preset->m_list[index];
    if (entry == nullptr || entry->m_file.Length() == 0) return nullptr;
    return entry->m_file.Str();
}

void Btn_ToolList_Add(LibPanelHost& panel) {
    LegacyToolListTake(panel, false);
}

void Btn_ToolList_AddFence(LibPanelHost& panel) {
    LegacyToolListTakeFrom(panel, 0);
}

void Btn_ToolList_AddColumn(LibPanelHost& panel) {
    LegacyToolListTakeFrom(panel, 1);
}

void Btn_ToolList_Replace(LibPanelHost& panel) {
    LegacyToolListTake(panel, true);
}

void Btn_ToolList_Remove(LibPanelHost& panel) {
    ParamPreset* preset = LegacyToolListPreset();
    if (preset == nullptr) return;
    int const i = preset->ListIndex();
    if (_ParamObj* obj = LegacyToolListObj()) {
        obj->RemoveListFile();
    } else if (i >= 0 && i < preset->m_list.Length()) {
        DynamicArray<int> gone;
        gone.Add(i, 1);
        preset->m_list.Delete(gone);
    }
    // After a deletion the old index may lie past the end: removing entry 2 of 3 leaves only 0 and
    // 1. The refresh therefore has to go through FixListIndex.
    LegacyToolListShow(panel, *preset);
}
