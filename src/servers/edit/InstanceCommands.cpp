#include "servers/edit/InstanceCommands.h"

#include "base/CSys.h"
#include "base/Path.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwScene.h"
#include "library/OldLibFile.h"
#include "library/Shape3D.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/GObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"
#include "sys/SysIO.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The running command's open edit (its host record is the module's localm).
st_MeshEditOp* s_inst_edit = nullptr;

st_HostCommand* InstCommand() {
    return static_cast<st_HostCommand*>(localm);
}

void InstMessage(char const* text, char const* detail) {
    if (SysIO* s = SysIOAccess()) s->MessageError(text, detail);
}

// A stored name as a message may show it: control characters as "?".
std::string InstShown(char const* name) {
    std::string s = name != nullptr ? name : "";
    for (char& c : s)
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    return s;
}

// The library root the shapes load from: the options' preset path, read again at each run.
char const* InstRoot() {
    Opt* o = g_opt.m_obj;
    char const* p = o != nullptr ? o->Global().PresetPath() : nullptr;
    return p != nullptr ? p : "";
}

// The command's first steps: version 3, the accessor and record kept, the options read.
bool InstBegin(int version, HostGlobalFunc* global, void* local) {
    if (version != VH_COMMAND_VERSION) return false;
    globalm = global;
    localm = local;
    LoadOptions(options, g_opt);
    return true;
}

st_MeshEditOp* InstEditBegin() {
    st_HostCommand* cmd = InstCommand();
    s_inst_edit = ServerCommandEdit(cmd, 1);
    return s_inst_edit;
}

void InstEditDone(st_MeshEditOp* op) {
    ServerCommandDone(op, 0);
    if (op == s_inst_edit) s_inst_edit = nullptr;
}

// A shape of the instance's library loaded from its file; null when it does not load.
std::unique_ptr<Shape3D> InstLoad(Elements& sink, ShpInst const& inst) {
    auto s = std::make_unique<Shape3D>(sink, inst.libType);
    if (!s->LoadFile(InstRoot(), inst.dir.Str(), inst.part.Str()) || !s->IsPresetValid())
        return nullptr;
    return s;
}

// ---- Reading the instances of the export
// -------------------------------------------------------

struct InstShape {
    ShpInst first;                   // the first instance of the shape
    std::vector<ShpInst> placements; // every instance of it, in the order read
    std::string object;              // the object file's name in the export folder; "" none
};

bool InstSameName(std::string const& a, std::string const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// The distinct shapes of the instances of the foreground and background layers, each with the
// object file name it is exported under (unique, compared without case as some file systems
// do); a shape whose stored name is not a plain file name gets none, and the user is told.
std::vector<InstShape> InstReadShapes(st_MeshEditOp* op) {
    std::vector<InstShape> shapes;
    if (op == nullptr) return shapes;
    LwElements mesh;
    mesh.AddLwMesh(0, VH_TYPE_SHP3, VH_LAYERS_SELECTED, op);
    GObj g(mesh);
    g.m_polys.AddFromElem(false, false, false, true, false);
    Container<ShpInst> const& insts = g.m_polys.m_shpInsts;
    for (int n = 0; n < insts.Length(); ++n) {
        ShpInst const* in = insts[n];
        if (in == nullptr) continue;
        InstShape* found = nullptr;
        for (InstShape& s : shapes)
            if (s.first.IsEqual(*in)) found = &s;
        if (found == nullptr) {
            shapes.push_back({*in, {}, {}});
            found = &shapes.back();
        }
        found->placements.push_back(*in);
    }
    std::vector<std::string> used;
    for (InstShape& s : shapes) {
        char const* name = s.first.part.Str();
        if (!InstExportPlainName(name)) {
            InstMessage("Invalid file name!", (InstShown(name) + " is not exported.").c_str());
            continue;
        }
        std::string const base = name;
        std::string object = base + ".lwo";
        for (int k = 2;; ++k) {
            bool clash = false;
            for (std::string const& u : used) clash = clash || InstSameName(u, object);
            if (!clash) break;
            object = base + "_" + std::to_string(k) + ".lwo";
        }
        used.push_back(object);
        s.object = object;
    }
    return shapes;
}

// A folder text the host's answer gave, usable in a quoted path.
bool InstPlainFolder(std::string const& folder) {
    for (char c : folder)
        if (c == '"' || std::iscntrl(static_cast<unsigned char>(c))) return false;
    return true;
}

double InstAngle(CSys<double> const& cs, Vec3<double> const& v) {
    double a = std::fmod(cs.AngleAcwVectorWorld(v), 2 * std::numbers::pi);
    if (a < 0) a += 2 * std::numbers::pi;
    return a;
}

// ---- The data file
// -------------------------------------------------------------------------------------

bool InstWriteData(char const* path, std::string const& folder,
                   std::vector<InstShape> const& shapes, Elements& sink) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "w"), &std::fclose);
    if (!f) return false;
    bool ok = true;
    for (InstShape const& s : shapes) {
        if (s.object.empty()) continue;
        // The scale is given relative to the shape's own size (a size of 0 counts as 1).
        Vec3<double> dim(1, 1, 1);
        if (std::unique_ptr<Shape3D> shape = InstLoad(sink, s.first)) dim = shape->m_dim;
        double const dx = dim.x != 0 ? dim.x : 1, dy = dim.y != 0 ? dim.y : 1,
                     dz = dim.z != 0 ? dim.z : 1;
        ok = WFPrintf(f.get(), "\"%s\"\n", (folder + s.object).c_str()) >= 0 && ok;
        ok = WFPrintf(f.get(), "%d\n", int(s.placements.size())) >= 0 && ok;
        for (ShpInst const& p : s.placements) {
            double h = 0, pitch = 0, bank = 0;
            InstExportAngles(p, h, pitch, bank);
            Vec3<double> const& o = p.cs.origin;
            ok = WFPrintf(f.get(), "%lf, %lf, %lf; %lf, %lf, %lf; %lf, %lf, %lf \n", o.x, o.y, o.z,
                          h, pitch, bank, p.size.x / dx, p.size.z / dz, p.size.y / dy) >= 0 &&
                 ok;
        }
    }
    FILE* raw = f.release();
    return std::fclose(raw) == 0 && ok;
}

} // namespace

bool InstExportPlainName(char const* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (char const* c = name; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || *c == '"' ||
            std::iscntrl(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

void InstExportAngles(ShpInst const& inst, double& heading, double& pitch, double& bank) {
    double const deg = 180.0 / std::numbers::pi;
    CSys<double> const a(Vec3<double>(0, 0, 1), Vec3<double>(-1, 0, 0), Vec3<double>(0, 1, 0),
                         Vec3<double>(0, 0, 0));
    double const a1 = InstAngle(a, inst.cs.j);
    heading = a1 * -deg;
    CSys<double> b(Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(1, 0, 0),
                   Vec3<double>(0, 0, 0));
    if (a1 != 0) a.RotateCSysACWlegacy(b, a1);
    double const a2 = InstAngle(b, inst.cs.j);
    pitch = a2 * -deg;
    CSys<double> c(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, -1),
                   Vec3<double>(0, 0, 0));
    if (a1 != 0) a.RotateCSysACWlegacy(c, a1);
    if (a2 != 0) b.RotateCSysACWlegacy(c, a2);
    bank = InstAngle(c, inst.cs.i) * deg;
}

int Activate_FreezeInst(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    if (!InstBegin(version, global, local)) return VH_ACTIVATE_WRONG_VERSION;
    if (!isPrimaryLyrOnlySelcted()) {
        InstMessage("Select only one foreground layer!", nullptr);
        return VH_ACTIVATE_OK;
    }
    st_MeshEditOp* op = InstEditBegin();
    if (op == nullptr) return VH_ACTIVATE_OK;
    LwElements mesh;
    mesh.AddLwMesh(1, VH_TYPE_SHP3, VH_LAYERS_PRIMARY, op);
    mesh.BuildBegin();
    GObj g(mesh);
    g.m_polys.AddFromElem(true, false, false, true, false);
    Polys out(mesh);
    std::string missing;
    Container<ShpInst>& insts = g.m_polys.m_shpInsts;
    for (int n = 0; n < insts.Length(); ++n) {
        ShpInst* in = insts[n];
        if (in == nullptr) continue;
        std::unique_ptr<Shape3D> shape = InstLoad(mesh, *in);
        if (!shape) {
            // The instance keeps the user's placement until its shape can be found again.
            if (!missing.empty()) missing += ", ";
            missing += InstShown(in->dir.Str()) + "/" + InstShown(in->part.Str());
            continue;
        }
        if (in->elemI >= 0) mesh.Remove(in->elemI);
        shape->_TransfShpInstPolysOut(out, *in, 2);
    }
    mesh.WritePolys(out.m_pols, out.m_maps, nullptr);
    for (int n = 0; n < out.m_shpInsts.Length(); ++n)
        if (out.m_shpInsts[n] != nullptr) mesh.WriteShpInst(*out.m_shpInsts[n]);
    if (lw_wrap.m_obj != nullptr) mesh.WriteMat(*lw_wrap.m_obj);
    InstEditDone(op);
    if (!missing.empty()) InstMessage("Shape file not found!", missing.c_str());
    return VH_ACTIVATE_OK;
}

int Activate_w_ExportInstData(int version, HostGlobalFunc* global, void* local,
                              void* /*serverData*/) {
    if (!InstBegin(version, global, local)) return VH_ACTIVATE_WRONG_VERSION;
    st_MeshEditOp* op = InstEditBegin();
    std::vector<InstShape> const shapes = InstReadShapes(op);
    InstEditDone(op);
    if (shapes.empty()) return VH_ACTIVATE_OK;
    SysIO* sys = SysIOAccess();
    Path<char> chosen;
    if (sys == nullptr || !sys->SaveFileDialog(chosen, "Set Export Directory as", e_FileFilter_TXT))
        return VH_ACTIVATE_OK;
    std::string const path = chosen.Str();
    std::size_t const cut = path.find_last_of("/\\");
    std::string const folder = cut != std::string::npos ? path.substr(0, cut + 1) : "";
    if (!InstPlainFolder(folder)) {
        InstMessage("Invalid export folder!", InstShown(folder.c_str()).c_str());
        return VH_ACTIVATE_OK;
    }
    LwElements sink;
    if (!InstWriteData(path.c_str(), folder, shapes, sink))
        InstMessage("Cannot write the instance data file!", InstShown(path.c_str()).c_str());
    return VH_ACTIVATE_OK;
}

int Activate_w_ExportInstLwo(int version, HostGlobalFunc* global, void* local,
                             void* /*serverData*/) {
    if (!InstBegin(version, global, local)) return VH_ACTIVATE_WRONG_VERSION;
    st_MeshEditOp* op = InstEditBegin();
    std::vector<InstShape> const shapes = InstReadShapes(op);
    InstEditDone(op);
    SysIO* sys = SysIOAccess();
    Path<char> chosen;
    if (sys == nullptr || !sys->SelectFolderDialog(chosen, "Set Export Directory as"))
        return VH_ACTIVATE_OK;
    std::string folder = chosen.Str();
    if (!InstPlainFolder(folder)) {
        InstMessage("Invalid export folder!", InstShown(folder.c_str()).c_str());
        return VH_ACTIVATE_OK;
    }
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
    for (InstShape const& s : shapes) {
        if (s.object.empty()) continue;
        std::string const command = "SAVE\"" + folder + s.object + "\"";
        if (command.size() > c_inst_command_max) {
            InstMessage("Export path too long!", (folder + s.object).c_str());
            continue;
        }
        LwElements probe;
        if (!InstLoad(probe, s.first)) {
            InstMessage(
                "Shape file not found!",
                (InstShown(s.first.dir.Str()) + "/" + InstShown(s.first.part.Str())).c_str());
            continue;
        }
        st_HostCommand* cmd = InstCommand();
        if (cmd == nullptr || cmd->runCommand == nullptr ||
            cmd->runCommand(cmd->hostData, "NEW") != 0) {
            InstMessage("Cannot create a new object!", nullptr);
            return VH_ACTIVATE_OK;
        }
        st_MeshEditOp* edit = InstEditBegin();
        if (edit == nullptr) continue;
        LwElements mesh;
        mesh.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit);
        mesh.BuildBegin();
        std::unique_ptr<Shape3D> shape = InstLoad(mesh, s.first);
        if (shape) {
            // The shape at the origin in its own size.
            ShpInst placed(s.first);
            placed.cs = CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1),
                                     Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0));
            placed.size = shape->m_dim;
            Polys polys(mesh);
            shape->_TransfShpInstPolysOut(polys, placed, 0);
            mesh.WritePolys(polys.m_pols, polys.m_maps, nullptr);
            mesh.WriteSurfaces(polys.m_surfs, polys.m_pnts);
        }
        InstEditDone(edit);
        if (lw_wrap.m_obj != nullptr) mesh.WriteMat(*lw_wrap.m_obj);
        if (cmd->runCommand(cmd->hostData, command.c_str()) != 0)
            InstMessage("Cannot save the object!", (folder + s.object).c_str());
    }
    return VH_ACTIVATE_OK;
}
