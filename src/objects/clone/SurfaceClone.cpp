#include "objects/clone/SurfaceClone.h"

#include "base/BuildBudget.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objects/clone/BRand.h"
#include "objects/clone/CloneOpt.h"
#include "objects/clone/ClonePick.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tool/SegTool.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

// clang-format off
OptTagDesc const c_surfaceCloneTags[] = {
    {"CountMode", OptTagKind::Enum, 0, 0, &CreateCellOf<ec_CloneSurCount>, ec_CloneSurCount::c_skey, 0},
    {"Count", OptTagKind::Int, 16, 0, nullptr, 0, 0},
    {"RandRot", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"RandScale", OptTagKind::Dbl, 0.0, 0, nullptr, 0, 0},
};
// clang-format on
static_assert(sizeof(c_surfaceCloneTags) / sizeof(c_surfaceCloneTags[0]) ==
              SurfaceCloneOpt::c_tagCount);
OptTagTable const c_surfaceCloneTable{c_surfaceCloneTags, SurfaceCloneOpt::c_tagCount};

// The most copies one scatter makes: a per-area count over a huge surface cannot make a
// rebuild run away.
// The most copies one layout makes: more make none rather than run away with the build.
constexpr int c_surfaceMaxCopies = 1000000;
// The length of a foot in metres.
constexpr double c_footLength = 0.3048;

Cell* MakeSurfaceCloneTool() {
    return ExtrSurfTool::Create();
}
Cell* MakeSurfaceCloneData() {
    return SurfaceCloneOpt::Create();
}

// FNV-1a over the bytes of v.
void SurfaceKeyMix(std::uint64_t& h, void const* v, std::size_t n) {
    auto const* b = static_cast<unsigned char const*>(v);
    for (std::size_t k = 0; k < n; ++k) {
        h ^= b[k];
        h *= 1099511628211ULL;
    }
}

} // namespace

double CloneSurfaceAreaUnit(int unitsMode) {
    // A count per square foot: the unit is a length, the area unit its square.
    return unitsMode == 1 ? c_footLength * c_footLength : 1.0;
}

SurfaceCloneOpt::SurfaceCloneOpt() {
    SurfaceCloneOpt::AllocTags();
}
SurfaceCloneOpt::~SurfaceCloneOpt() = default;
void SurfaceCloneOpt::AllocTags() {
    OptSetAllocTags(*this, c_surfaceCloneTable);
}
void SurfaceCloneOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_surfaceCloneTable);
}
int SurfaceCloneOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_surfaceCloneTable, name);
}

SurfaceCloneObj::SurfaceCloneObj(Elements& elems, BShapeLibrary* lib) : CloneObj(elems) {
    SurfaceCloneObj::AllocTags();
    m_lib.m_obj = lib;
}

SurfaceCloneObj::~SurfaceCloneObj() {
    ResetCache();
}

void SurfaceCloneObj::AllocTags() {
    AllocKindTags("ExtrT", &MakeSurfaceCloneTool, &MakeSurfaceCloneData);
}

int SurfaceCloneObj::FindTagName(char const* name) {
    return KindFindTagName(name, "ExtrT");
}

ExtrSurfTool* SurfaceCloneObj::ExtrM() const {
    return dynamic_cast<ExtrSurfTool*>(KindToolM());
}
SurfaceCloneOpt* SurfaceCloneObj::DataM() const {
    return dynamic_cast<SurfaceCloneOpt*>(KindDataM());
}
BTool const* SurfaceCloneObj::ToolC() const {
    return ExtrM();
}
BTool* SurfaceCloneObj::ToolM() {
    return ExtrM();
}

bool SurfaceCloneObj::CalcObjRCSys(CSys<double>& cs) {
    cs = ParentRCSys();
    return true;
}

void SurfaceCloneObj::IniObj() {
    CloneObj::IniObj();
    LinkOpt(e_TagData, Opt::e_SurfaceClone);
}

void SurfaceCloneObj::ResetCache() {
    m_cachePnts.m_pnts.Reset();
    m_cachePnts.m_topo.Reset();
    m_cachePnts.m_uvs.Reset();
    m_cacheTris.Reset();
    m_cacheSums.Reset();
    m_cacheKey = 0;
}

void SurfaceCloneObj::Refresh() {
    SurfaceCloneOpt* d = DataM();
    if (IsDirty() && d != nullptr) {
        if (TagC(e_TagTool).IsDirty()) {
            TagM(e_TagTool).Refresh();
            ResetCache();
        }
        BTag& count = d->TagM(SurfaceCloneOpt::e_Count);
        if (count.IsDirty()) {
            count.Refresh();
            if (int* n = count.IntM(); n != nullptr && *n < 1) *n = 1;
        }
        BTag& scale = d->TagM(SurfaceCloneOpt::e_RandScale);
        if (scale.IsDirty()) {
            scale.Refresh();
            if (Cell* c = scale.GetM(); c != nullptr && c->IsInherited(DblCell::c_skey)) {
                double& v = static_cast<DblCell*>(c)->ValM();
                if (!(v >= 0.0)) v = 0.0;
            }
        }
    }
    CloneObj::Refresh();
}

std::uint64_t SurfaceCloneObj::SceneKey(GObj const& scene) const {
    std::uint64_t h = 1469598103934665603ULL;
    GObj const* p = &scene;
    SurfaceKeyMix(h, &p, sizeof(p));
    CloneSrcOpt const* src = SrcM();
    int const div = src != nullptr ? src->NurbsDiv() : 16;
    SurfaceKeyMix(h, &div, sizeof(div));
    Polys const& ps = scene.m_polys;
    int const counts[3] = {ps.m_pnts.Length(), ps.m_pols.Length(), ps.m_surfs.Length()};
    SurfaceKeyMix(h, counts, sizeof(counts));
    for (int k = 0; k < ps.m_pnts.Length(); ++k) {
        Vec3<double> const& v = ps.m_pnts.m_pnts[k].m_pos;
        double const c[3] = {v.x, v.y, v.z};
        SurfaceKeyMix(h, c, sizeof(c));
    }
    return h;
}

bool SurfaceCloneObj::AllocCache(GObj const& scene) {
    // A cache built from other geometry (the layers changed, or another scene object) or at
    // another density no longer lies on the surfaces: it is built again.
    std::uint64_t const key = SceneKey(scene);
    if (m_cachePnts.Length() > 0 && key == m_cacheKey) return true;
    ResetCache();
    ExtrSurfTool const* tool = ExtrM();
    if (tool == nullptr) return true;
    Container<GeomPick<double>> picks;
    tool->ExportPicks(picks);
    if (picks.Length() == 0) return true;
    CloneSrcOpt const* src = SrcM();
    int const div = src != nullptr && src->NurbsDiv() > 0 ? src->NurbsDiv() : 1;
    Polys const& ps = scene.m_polys;
    // What the sampling makes, counted from the picked surfaces' spans before anything is
    // frozen: a surface freezes into SurfFreezeCount points and fewer than twice as many
    // triangles (a grid's cells cut in two, a face's loops cut up).
    DynamicArray<Surf const*> surfs;
    long double frozenPnts = 0;
    for (int k = 0; k < picks.Length(); ++k) {
        GeomPick<double> const* pick = picks[k];
        if (pick == nullptr || !pick->IsESurfPick()) continue;
        // A pick made before the layers changed may name no surface any more, or another one.
        Surf const* surf = ClonePickSurfC(*pick, ps);
        if (surf == nullptr) continue;
        surfs.Add(surf, picks.Length());
        frozenPnts = BuildSum(frozenPnts, Polys::SurfFreezeCount(*surf, div));
    }
    long double const tris = BuildProduct({frozenPnts, 2});
    if (BuildOverBudget(frozenPnts) || BuildOverBudget(tris)) return false;
    // Reserved whole, so that no growth copies what is held already.
    m_cachePnts.m_pnts.ReAllocMem(ps.m_pnts.Length() + static_cast<int>(frozenPnts));
    m_cacheTris.ReAllocMem(static_cast<int>(tris));
    for (int k = 0; k < ps.m_pnts.Length(); ++k)
        m_cachePnts.AddPoint(ps.m_pnts.m_pnts[k].m_pos, ps.m_pnts.Length());
    // One point list per topology edge, so that neighbouring surfaces share their frozen
    // edge points.
    Container<DynamicArray<int>> edgPnts(ps.m_surfTopo.m_edges.Length());
    DynamicArray<Vec3<int>> cut;
    for (int k = 0; k < surfs.Length(); ++k) {
        Container<Pol> frozen;
        surfs[k]->Freeze(frozen, m_cachePnts, edgPnts, ps.m_surfTopo, div);
        for (int f = 0; f < frozen.Length(); ++f) {
            Pol* pol = frozen[f];
            if (pol == nullptr) continue;
            cut.Reset();
            pol->CalcTriple(cut, nullptr);
            // Within the count no growth happens; beyond it, one doubles.
            for (int t = 0; t < cut.Length(); ++t)
                m_cacheTris.Add(cut[t], m_cacheTris.Length() + 1);
        }
    }
    m_cacheSums.ReAllocMem(m_cacheTris.Length());
    double sum = 0.0;
    for (int t = 0; t < m_cacheTris.Length(); ++t) {
        sum += AreaTriangle(m_cachePnts, m_cacheTris[t]);
        m_cacheSums.AddFast(sum);
    }
    m_cacheKey = key;
    return true;
}

int SurfaceCloneObj::CalcCopyCount() const {
    if (m_cacheSums.Length() == 0) return 0;
    int const count = DataInt(SurfaceCloneOpt::e_Count);
    int const mode = DataInt(SurfaceCloneOpt::e_CountMode);
    if (mode == 0) return count > c_surfaceMaxCopies ? c_surfaceMaxCopies + 1 : count;
    if (mode != 1) return 0;
    Opt const* tree = g_opt.m_obj;
    GlobalOpt const* global = tree != nullptr ? tree->TagAs<GlobalOpt>(Opt::e_Global) : nullptr;
    int const units = global != nullptr ? global->UnitsSystem() : 0;
    double const total = m_cacheSums[m_cacheSums.Length() - 1];
    double const n = std::trunc(total / CloneSurfaceAreaUnit(units)) * count;
    if (!(n >= 0.0)) return 0;
    return n > c_surfaceMaxCopies ? c_surfaceMaxCopies + 1 : static_cast<int>(n);
}

void SurfaceCloneObj::AllocClone(GObj const* scene, double tol) {
    CloneObj::AllocClone(scene, tol);
    // An area past the budget refuses the copies before the picked surfaces are sampled.
    if (!m_overBudget.empty()) return;
    SrcCloneDat src;
    if (scene == nullptr || !CalcSrcCloneDat(src)) return;
    if (!AllocCache(*scene)) {
        // No control of the panel sets the division: the user can only pick less.
        static std::string const refusal =
            BuildBudgetRefusal(
                {}, {"the spans of the picked surfaces", "the source's NURBS division"}) +
            " Pick fewer surfaces, or surfaces of fewer spans.";
        m_overBudget = refusal;
        return;
    }
    int const n = CalcCopyCount();
    if (n > c_surfaceMaxCopies) {
        m_tooMany = true;
        return;
    }
    if (CopiesOverBudget(n)) {
        static std::string const absolute =
            BuildBudgetRefusal({"Count"}, {"the size of the source"});
        static std::string const perArea =
            BuildBudgetRefusal({"Count"}, {"the picked area", "the size of the source"});
        m_overBudget = DataInt(SurfaceCloneOpt::e_CountMode) == 1 ? perArea : absolute;
        return;
    }
    bool const rot = DataInt(SurfaceCloneOpt::e_RandRot) != 0;
    double const r = DataDbl(SurfaceCloneOpt::e_RandScale);
    for (int c = 0; c < n; ++c) {
        int const t = BRand<double>::RandTriIndex(m_cacheSums);
        if (t < 0) continue;
        Vec3<double> p;
        BRand<double>::RandTrianglePnt(p, m_cachePnts, m_cacheTris[t]);
        Vec3<int> const& tri = m_cacheTris[t];
        CSys<double> frame;
        frame.AllocPol(m_cachePnts.m_pnts[tri.x].m_pos, m_cachePnts.m_pnts[tri.y].m_pos,
                       m_cachePnts.m_pnts[tri.z].m_pos);
        frame.origin = p;
        if (rot) frame._RotateCSys(-2.0 * std::numbers::pi * BRand<double>::Draw() / 2147483648.0);
        Vec3<double> scale;
        Vec3<double> const* sp = nullptr;
        if (r != 0.0) {
            double const s = (1.0 - r) + 2.0 * r * BRand<double>::Unit();
            scale = Vec3<double>(s, s, s);
            sp = &scale;
        }
        AddClone(&frame, sp, src, nullptr, tol, n);
    }
}

void SurfaceCloneObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CloneObj::Draw(vp, cs);
    if (ExtrSurfTool* t = ExtrM()) t->Draw(vp, true, false, true);
}
