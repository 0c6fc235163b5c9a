#include "servers/frame/ToolServer.h"

#include "cell/ValueCells.h"
#include "scene/Hnd.h"
#include "tool/construct/NetPnt.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The chain point whose handle is active; null when none is.
NetPnt* ChainActivePnt(NetTool& chain) {
    int const i = chain.FindPntI();
    return i >= 0 ? chain.PntP(i) : nullptr;
}

// The live double of a chain point's tag.
double* ChainPntDouble(NetPnt* p, int tag) {
    if (p == nullptr) return nullptr;
    Cell* v = p->TagM(tag).GetM();
    return v != nullptr && v->IsInherited(DblCell::c_skey) ? &static_cast<DblCell*>(v)->ValM()
                                                           : nullptr;
}

// What a typed position, distance or angle changes of a chain: where its points and their
// handles stand, and which handle is active.
class ChainPlaces {
public:
    explicit ChainPlaces(NetTool const& chain) : m_active(chain.m_hnd.GetObj()) {
        for (int i = 0; i < chain.PntCount(); ++i) {
            Hnd const* h = chain.PntHnd(i);
            m_places.push_back({chain.PntP(i)->Pos(), h != nullptr ? h->m_pos : Vec3<double>(),
                                h != nullptr ? h->m_down : Vec3<double>()});
        }
    }
    void PutBack(NetTool& chain) const {
        if (chain.PntCount() != static_cast<int>(m_places.size())) return;
        for (int i = 0; i < chain.PntCount(); ++i) {
            Place const& p = m_places[static_cast<std::size_t>(i)];
            chain.PntP(i)->PosDirt() = p.pos;
            if (Hnd* h = chain.PntHnd(i)) {
                h->m_pos = p.hnd;
                h->m_down = p.down;
            }
        }
        chain.m_hnd = SSlave<Hnd>(m_active);
    }

private:
    struct Place {
        Vec3<double> pos, hnd, down;
    };
    std::vector<Place> m_places;
    Hnd* m_active;
};

} // namespace

void* ServerGetChain(NetTool& chain, unsigned long id) {
    switch (id) {
    case e_CtlChainLocked:
        return chain.TagM(NetTool::e_Locked).IntM();
    case e_CtlChainIndex:
        return chain.ChainI_MP();
    case e_CtlChainPos: {
        Hnd* h = chain.m_hnd.GetObj();
        return h != nullptr && chain.FindPntI() >= 0 ? chain.ConvHndPosLWtoUCS(&h->m_pos.x)
                                                     : nullptr;
    }
    case e_CtlChainDist:
        return chain.DistanceMP();
    case e_CtlChainAngle:
        return chain.AngleMP();
    case e_CtlChainWeight:
        return chain.LineTypeVal() == NetTool::e_LineCurve
                   ? ChainPntDouble(ChainActivePnt(chain), NetPnt::e_Weight)
                   : nullptr;
    case e_CtlChainRadius:
        return ChainPntDouble(ChainActivePnt(chain), NetPnt::e_Radius);
    default:
        return nullptr;
    }
}

double* ServerChainPntValue(NetTool& chain, int tag) {
    return ChainPntDouble(ChainActivePnt(chain), tag);
}

bool ServerSetChain(NetTool& chain, unsigned long id, void const* value) {
    switch (id) {
    case e_CtlChainLocked:
        // A toggle: the value the host passes is not used.
        chain.LockUnLock();
        return true;
    case e_CtlChainIndex:
        if (value != nullptr) chain.ChangeIndex(*static_cast<int const*>(value));
        return true;
    case e_CtlChainPos:
        if (value != nullptr && chain.FindPntI() >= 0) {
            double const* w = chain.ConvHndPosUCStoLW(static_cast<double const*>(value));
            chain.ChangePos(Vec3<double>(w[0], w[1], w[2]));
        }
        return true;
    case e_CtlChainDist:
        if (value != nullptr) chain.ChangeDistance(*static_cast<double const*>(value));
        return true;
    case e_CtlChainAngle:
        if (value != nullptr) chain.ChangeAngle(*static_cast<double const*>(value));
        return true;
    case e_CtlChainWeight:
    case e_CtlChainRadius: {
        NetPnt* p = ChainActivePnt(chain);
        int const tag = id == e_CtlChainWeight ? NetPnt::e_Weight : NetPnt::e_Radius;
        double v = value != nullptr ? *static_cast<double const*>(value) : 0.0;
        // A weight within its row's range (a refused one is told), a radius not negative; other
        // values are not taken.
        bool const sound = id == e_CtlChainWeight ? ServerRowFold(c_server_row_chain_weight, v)
                                                  : std::isfinite(v) && v >= 0.0;
        if (p != nullptr && sound && ChainPntDouble(p, tag) != nullptr)
            static_cast<DblCell*>(p->TagM(tag).GetDirt())->ValM() = v;
        return true;
    }
    default:
        return false;
    }
}

bool ServerSetChainJudged(NetTool& chain, ServerRows rows, unsigned long id, void const* value,
                          char const* (*judge)(NetTool const& chain), unsigned long rowId) {
    bool const moves = id == e_CtlChainPos || id == e_CtlChainDist || id == e_CtlChainAngle;
    if (!moves || value == nullptr) return ServerSetChain(chain, id, value);
    // A chain drawn unsound already (two clicks in one place) is the user's to mend: only a
    // value that makes a sound chain unsound is refused.
    bool const sound = judge(chain) == nullptr;
    ChainPlaces const before(chain);
    if (!ServerSetChain(chain, id, value)) return false;
    if (char const* why = sound ? judge(chain) : nullptr) {
        before.PutBack(chain);
        if (ServerRow const* r = ServerFindRow(rows, rowId != 0 ? rowId : id))
            ServerRefuseTyped(*r, value, why);
    }
    return true;
}

char const* ServerChainFolded(NetTool const& chain) {
    int const n = chain.PntCount();
    if (n < 3) return nullptr;
    Vec3<double> lo = chain.PntP(0)->Pos();
    Vec3<double> hi = lo;
    for (int i = 1; i < n; ++i) {
        Vec3<double> const& p = chain.PntP(i)->Pos();
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[c]);
            hi[c] = std::max(hi[c], p[c]);
        }
    }
    double const tol = 1e-9 * (hi - lo).Length();
    if (!(tol > 0.0)) return nullptr;
    // A locked chain turns at its first and last points too.
    bool const locked = chain.IsLocked();
    for (int i = locked ? 0 : 1; i < (locked ? n : n - 1); ++i) {
        Vec3<double> const& p = chain.PntP(i)->Pos();
        Vec3<double> const a = chain.PntP((i + n - 1) % n)->Pos() - p;
        Vec3<double> const b = chain.PntP((i + 1) % n)->Pos() - p;
        double const la = a.Length();
        double const lb = b.Length();
        if (!(la > tol) || !(lb > tol) || !(a.Dot(b) > 0.0)) continue;
        // How far the shorter leg's end stands off the longer leg: none, and the two lie on
        // each other.
        if (a.Cross(b).Length() / std::max(la, lb) <= tol)
            return "A segment of the chain would fold back onto the one before it. Type an angle "
                   "of more than 0 (180 degrees goes straight on), or a position off that segment.";
    }
    return nullptr;
}
