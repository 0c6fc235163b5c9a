/*
 * Gives the base answers of a constraint and the angle snapping its kinds can share. IsAngleOn and
 * AngleStep read the snap options at each call, while CalcSnapDir takes its step as an argument
 * and does not consult them.
 */
#include "scene/Constr.h"

#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"

#include <cmath>

Constr::~Constr() {
    // Done while the members and the Cell base still exist.
    m_master.ClearObj();
}

bool Constr::CalcRay(BRay<double>& /*out*/, BRay<double> const& /*eventRay*/, bool /*ctrl*/,
                     CSys<double> const* /*ucs*/) const {
    return false;
}

bool Constr::CalcPoint(Vec3<double>& /*out*/, BRay<double> const& /*eventRay*/, bool /*ctrl*/,
                       CSys<double> const* /*ucs*/) const {
    return false;
}

SSlave<Hnd> Constr::PivotHnd() const {
    return SSlave<Hnd>();
}

SSlave<Hnd> Constr::Prev() const {
    return SSlave<Hnd>();
}

SSlave<Hnd> Constr::Next() const {
    return SSlave<Hnd>();
}

namespace {

SnapOpt const* ConstrSnapOpt() {
    if (g_opt.m_obj == nullptr) return nullptr;
    return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
}

} // namespace

bool Constr::IsAngleOn(bool ctrl) {
    SnapOpt const* so = ConstrSnapOpt();
    bool const angleCtrl = so != nullptr && so->IntAt(SnapOpt::e_AngleCtrl) != 0;
    // With the option at 1, pressing Ctrl gives false; without an options tree, Ctrl alone
    // decides.
    return angleCtrl != ctrl;
}

double Constr::AngleStep() {
    SnapOpt const* so = ConstrSnapOpt();
    return so != nullptr ? so->DblAt(SnapOpt::e_AngleVal) : 0.0;
}

bool Constr::CalcSnapDir(Vec3<double>& out, CSys<double> const& ucs, Vec3<double> const& p,
                         Vec3<double> const& e, double step) {
    Vec3<double> dir;
    // A NaN or infinite step is passed as 0.
    ucs.AngleSnap(dir, e, p, std::isfinite(step) ? step : 0.0);
    // The negated comparison also rejects a NaN length; out is written only after every check
    // passes.
    if (!(dir.Length() > 0.0) || !std::isfinite(dir.x) || !std::isfinite(dir.y) ||
        !std::isfinite(dir.z))
        return false;
    out = dir;
    return true;
}
