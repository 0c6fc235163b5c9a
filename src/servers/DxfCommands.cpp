#include "servers/DxfCommands.h"

#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "servers/frame/ToolServer.h"

#include "base/BuildBudget.h"
#include "base/CSys.h"
#include "library/dxf/CdxfBObj.h"
#include "library/dxf/DxfColor.h"
#include "library/dxf/DxfExport.h"
#include "library/dxf/DxfImport.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int c_dxfPathLength = 260;
// DXF has no NURBS surface a plain reader takes: an exported surface is written as the faces of
// its tessellation, this many divisions a span.
constexpr int c_dxfSurfaceDivisions = 8;
constexpr char const* c_dxfSketchSurfaceNames[c_dxfSketchCount] = {
    "Black", "Dark Blue", "Dark Green", "Dark Red", "Purple", "Brown", "Gray",
    "Blue",  "Green",     "Red",        "Magenta",  "Orange", "White"};

// The folder buffer while the option block is not there (before start-up).
char g_dxfFolder[c_dxfPathLength] = {0};

// The command record of the running activation; null outside one.
st_HostCommand* g_dxfCommand = nullptr;

int DxfRun(std::string const& text) {
    if (!g_dxfCommand || !g_dxfCommand->runCommand) return 1;
    return g_dxfCommand->runCommand(g_dxfCommand->hostData, text.c_str());
}

st_MeshEditOp* DxfEditBegin(int selection) {
    return ServerCommandEdit(g_dxfCommand, selection);
}

void DxfEditEnd(st_MeshEditOp* op) {
    ServerCommandDone(op, 0);
}

void DxfMessage(bool error, char const* text, char const* second) {
    auto* msg = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES);
    if (!msg) return;
    if (error && msg->showError) msg->showError(text, second);
    if (!error && msg->showInfo) msg->showInfo(text, second);
}

// Asks for the file; false when the host refuses or the user cancels.
bool DxfAskFile(HostFileRequestFunc* request, int kind, char const* title, std::string& path) {
    char name[c_dxfPathLength] = "*.dxf";
    char full[c_dxfPathLength] = {0};
    // The folder text comes from the options file: it may lack its terminating zero.
    char* folder = DxfFolderBuffer();
    folder[c_dxfPathLength - 1] = 0;
    st_HostFileRequest req{};
    req.kind = kind;
    req.caption = title;
    req.filter = "dxf";
    req.folderBuffer = folder;
    req.nameBuffer = name;
    req.pathBuffer = full;
    req.bufferSize = c_dxfPathLength;
    if (request(VH_FILE_REQUEST_VERSION, &req) == 0 || req.answer == 0) return false;
    full[c_dxfPathLength - 1] = 0;
    path = full;
    return !path.empty();
}

// The display colours of the sketch-colour surfaces of the current object.
void DxfSetSketchSurfacesColor() {
    auto* query = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    auto* surfs = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    if (!query || !surfs || !surfs->surfacesNamed || !surfs->channelValues) return;
    char const* object = query->currentObject ? query->currentObject() : nullptr;
    for (int s = 0; s < c_dxfSketchCount; ++s) {
        HostSurfaceId* list = surfs->surfacesNamed(c_dxfSketchSurfaceNames[s], object);
        if (!list || !list[0]) continue;
        if (double* c = surfs->channelValues(list[0], "BaseColor"))
            for (int k = 0; k < 3; ++k) c[k] = sketchCOLOR_RGB[s][k];
    }
}

// DXF's world is Z-up and the host's Y-up; seen from above, both put x to the right and the
// plan's y (the host's z) up. One swap of y and z goes either way; it mirrors, so every face is
// turned round to keep facing the same side. A drawing's curves hold their control points
// themselves, the host's curves in their point store.
CSys<double> DxfUpAxisSwap() {
    CSys<double> swap;
    swap.origin = Vec3<double>(0.0, 0.0, 0.0);
    swap.i = Vec3<double>(1.0, 0.0, 0.0);
    swap.j = Vec3<double>(0.0, 0.0, 1.0);
    swap.k = Vec3<double>(0.0, 1.0, 0.0);
    return swap;
}

void DxfSwapUpAxis(GObj& g, bool fromDrawing) {
    CSys<double> const swap = DxfUpAxisSwap();
    if (fromDrawing) {
        for (int c = 0; c < g.m_curs.m_curs.Length(); ++c)
            if (Cur* cur = g.m_curs.m_curs[c]) cur->TransfCsToWorld(swap);
    } else {
        g.m_curs.TransfPointsCsToWorld(swap);
    }
    g.m_polys.ShrinkNull();
    g.m_polys.TransfCStoWORLD(swap);
    g.m_polys.Flip();
}

int DxfActivateBegin(int version, HostGlobalFunc* global, void* local,
                     HostFileRequestFunc*& request) {
    if (version != VH_COMMAND_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    lwGlobalFunc = global;
    g_dxfCommand = static_cast<st_HostCommand*>(local);
    LoadOptions(options, g_opt);
    request = global ? reinterpret_cast<HostFileRequestFunc*>(global(VH_GLOBAL_FILE_REQUEST, 0))
                     : nullptr;
    if (!request) return VH_ACTIVATE_NO_SERVICE;
    return VH_ACTIVATE_OK;
}

} // namespace

char* DxfFolderBuffer() {
    static_assert(OptLeg::c_dxf_folder_size == c_dxfPathLength);
    return options.m_obj ? options.m_obj->DxfFolder() : g_dxfFolder;
}

std::string DxfCommandLayerName(std::string const& name) {
    std::string out = name;
    for (char& c : out) {
        unsigned char const u = static_cast<unsigned char>(c);
        if (c == '"')
            c = '\'';
        else if (c == '\\')
            c = '/';
        else if (u < 32 || u == 127)
            c = ' ';
    }
    return out;
}

int Activate_w_DXFimport(int version, HostGlobalFunc* global, void* local, void*) {
    HostFileRequestFunc* request = nullptr;
    int const begun = DxfActivateBegin(version, global, local, request);
    if (begun != VH_ACTIVATE_OK) return begun;
    std::string path;
    if (!DxfAskFile(request, VH_REQUEST_LOAD, "DXF Import", path)) {
        SaveOptions(options, g_opt);
        g_dxfCommand = nullptr;
        return VH_ACTIVATE_OK;
    }

    LwElements lw;
    CdxfBObj rec(lw);
    // The whole drawing is read before the host is touched: a file that cannot be read, or is
    // cut short, changes nothing.
    bool const read = DxfReadFile(path.c_str(), rec);
    if (!read || !rec.Complete()) {
        std::string const why = read ? rec.ReadFailure() : "The file cannot be read.";
        DxfMessage(true, "DXF import failed!", why.c_str());
        g_dxfCommand = nullptr;
        return VH_ACTIVATE_OK;
    }
    DxfRun("NEW");
    Container<GObj> groups;
    DxfBuildGroups(rec, lw, groups);
    for (int i = 0; i < groups.Length(); ++i) DxfSwapUpAxis(*groups[i], true);

    for (int i = 0; i < groups.Length(); ++i) {
        DxfRun("SETALAYER \"" + std::to_string(i + 1) + "\"");
        std::string const& raw = rec.m_lyrs[i]->m_name;
        std::string const safe = DxfCommandLayerName(raw);
        if (safe != raw)
            rec.m_report.Add("layer name \"" + safe + "\" had quotes or control characters");
        DxfRun("SETLAYERNAME \"" + safe + "\"");
        st_MeshEditOp* op = DxfEditBegin(1);
        lw.m_op = op;
        lw.BuildBegin();
        GObj& g = *groups[i];
        g.m_curs.RefreshNoPnt(false);
        lw.WriteCurs(g.m_curs.m_curs, g.m_curs.m_pnts, nullptr);
        lw.WritePolys(g.m_polys.m_pols, g.m_polys.m_maps, nullptr);
        DxfEditEnd(op);
        lw.m_op = nullptr;
    }

    DxfSetSketchSurfacesColor();
    st_MeshEditOp* op = DxfEditBegin(1);
    std::string all = "SETALAYER \"";
    for (int i = 1; i <= groups.Length(); ++i) all += std::to_string(i) + " ";
    all += "\"";
    if (groups.Length() > 0) DxfRun(all);
    DxfEditEnd(op);

    if (!rec.m_report.Empty())
        DxfMessage(false, "DXF import: some items were skipped or repaired",
                   rec.m_report.Text().c_str());
    SaveOptions(options, g_opt);
    g_dxfCommand = nullptr;
    return VH_ACTIVATE_OK;
}

int Activate_w_DXFexport(int version, HostGlobalFunc* global, void* local, void*) {
    HostFileRequestFunc* request = nullptr;
    int const begun = DxfActivateBegin(version, global, local, request);
    if (begun != VH_ACTIVATE_OK) return begun;
    std::string path;
    if (!DxfAskFile(request, VH_REQUEST_SAVE, "DXF Export", path)) {
        SaveOptions(options, g_opt);
        g_dxfCommand = nullptr;
        return VH_ACTIVATE_OK;
    }

    LwElements lw;
    st_MeshEditOp* op = DxfEditBegin(0);
    lw.AddLwMesh(0, 0, VH_LAYERS_ALL, op);
    GObj obj(lw);
    obj.AllocObjectTopo(false);

    // One DXF layer per host layer that holds elements, named after it; unnamed layers share
    // "mainlayer". A layer's colour is the sketch colour of its first element.
    auto* query = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    DxfWriter writer;
    std::map<int, int> byHostLayer; // host layer -> index in writer.m_layers
    std::map<std::string, int> byName;
    auto layerIndexOf = [&](int elem) -> int {
        if (elem < 0 || elem >= lw.m_polLayers.Length()) return -1;
        int const host = lw.m_polLayers[elem];
        auto it = byHostLayer.find(host);
        if (it != byHostLayer.end()) return it->second;
        char const* raw = query && query->layerName ? query->layerName(host) : nullptr;
        std::string const name = DxfLayerName(raw ? raw : "");
        auto named = byName.find(name);
        int idx = 0;
        if (named != byName.end()) {
            idx = named->second;
        } else {
            idx = int(writer.m_layers.size());
            writer.m_layers.push_back(DxfOutLayer{name, -1});
            byName.emplace(name, idx);
        }
        byHostLayer.emplace(host, idx);
        return idx;
    };
    auto colour = [&](int elem, int sketch) {
        int const l = layerIndexOf(elem);
        if (l >= 0 && writer.m_layers[std::size_t(l)].m_sketch == -1)
            writer.m_layers[std::size_t(l)].m_sketch = sketch;
    };
    for (int c = 0; c < obj.m_curs.m_curs.Length(); ++c)
        if (Cur const* cur = obj.m_curs.m_curs[c]) colour(cur->m_srcElem, cur->m_sketch);
    for (int p = 0; p < obj.m_polys.m_pols.Length(); ++p)
        if (Pol const* pol = obj.m_polys.m_pols[p]) colour(pol->m_elemI, pol->m_sketchColor);
    writer.m_layerOf = layerIndexOf;
    // The host's mesh has been read: the edit ends before the file is written.
    DxfEditEnd(op);
    lw.m_op = nullptr;
    // The surface polygons (a railing, a roof in NURBS mode) go as faces, on their own layers.
    if (!obj.m_polys.SurfToPolys(c_dxfSurfaceDivisions)) {
        // Writing the rest without them would leave a file that silently lacks the surfaces.
        static std::string const refusal =
            BuildBudgetRefusal({}, {"the surfaces' spans", "the export's divisions per span"});
        DxfMessage(true, "DXF export failed!", refusal.c_str());
        SaveOptions(options, g_opt);
        g_dxfCommand = nullptr;
        return VH_ACTIVATE_OK;
    }
    DxfSwapUpAxis(obj, false);

    if (!writer.Write(path.c_str(), obj)) {
        DxfMessage(true, "DXF export failed!", nullptr);
        g_dxfCommand = nullptr;
        return VH_ACTIVATE_OK;
    }
    if (writer.m_skipped > 0)
        DxfMessage(false, "DXF export: some elements were left out",
                   (std::to_string(writer.m_skipped) +
                    " faces or curve segments with coordinates that are not numbers or lie "
                    "beyond 1e100")
                       .c_str());
    SaveOptions(options, g_opt);
    g_dxfCommand = nullptr;
    return VH_ACTIVATE_OK;
}
