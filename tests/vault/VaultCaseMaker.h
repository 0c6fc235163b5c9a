#pragma once

// Records the vault cases shipped in tests/data/vault: small models run through the edit
// operations as the NURBS edit tools run them, each operation's regression record saved as a
// case folder. The same build records the same bytes every time (the test checks it); when an
// operation's result changes on purpose, `vault_make_cases tests/data/vault` records them anew.
//
//   explode/rect_segments  a closed rectangle exploded into its four segments
//   explode/rect_joints    the same rectangle exploded at every joint
//   join/rect_pieces       the four pieces joined back into one closed curve

#include "geom/elem/Nurbs.h"
#include "ntools/edit/ExplodeNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/OptSetTags.h"
#include "vault/VaultCase.h"

#include <memory>
#include <string>

// The tolerance the NURBS edit tools give their operations.
inline constexpr double c_vault_make_tol = static_cast<double>(1e-5f);

// A model prepared as the tools read one from the host.
inline void VaultMakePrepare(Nurbs<double>& m) {
    m.AllocPntTopo();
    for (int i = 0; i < m.m_elems.Length(); ++i)
        if (Element<double>* e = m.m_elems[i]) {
            e->QuantizeIso();
            e->AllocLength();
        }
}

inline bool VaultMakeSave(std::string const& folder, Nurbs<double> const& op) {
    std::unique_ptr<VaultObj> v(op.Vault());
    return v != nullptr && SaveVaultCase(folder, *v);
}

// Records every case under root; false when one could not be written.
inline bool MakeVaultCases(std::string const& root) {
    Nurbs<double> rect;
    if (rect.AddRect(2.0, 1.0, true, nullptr, nullptr) < 0) return false;
    VaultMakePrepare(rect);

    ExplodeOpt segments;
    OptSetSetInt(segments, ExplodeOpt::e_ExplCur, 1);
    OptSetSetInt(segments, ExplodeOpt::e_ExplCurTo, 0);
    ExplodeNurbs<double> exploded(rect, segments, c_vault_make_tol);
    if (!VaultMakeSave(root + "/explode/rect_segments", exploded)) return false;

    ExplodeOpt joints;
    OptSetSetInt(joints, ExplodeOpt::e_ExplCur, 1);
    OptSetSetInt(joints, ExplodeOpt::e_ExplCurTo, 2);
    ExplodeNurbs<double> atJoints(rect, joints, c_vault_make_tol);
    if (!VaultMakeSave(root + "/explode/rect_joints", atJoints)) return false;

    Nurbs<double> pieces(*exploded.OutNurbs());
    VaultMakePrepare(pieces);
    JoinOpt join;
    OptSetSetInt(join, JoinOpt::e_JoinCur, 1);
    JoinNurbs<double> joined(pieces, join);
    joined.m_tolerance = c_vault_make_tol;
    return VaultMakeSave(root + "/join/rect_pieces", joined);
}
