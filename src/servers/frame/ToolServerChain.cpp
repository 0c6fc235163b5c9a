#include "servers/frame/ToolServer.h"

#include "cell/ValueCells.h"
#include "scene/Hnd.h"
#include "tool/construct/NetPnt.h"
#include "tool/construct/NetTool.h"

#include <cmath>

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
