// Feeds arbitrary bytes to the stored edit cells: the edge parameter selection and the corner
// selection of both real widths, the operation's regression record, and edit operations (whose
// record is their output model's). Every read must end cleanly with a result and never stand past
// the data; a newer data version is always refused. A selection that reads must name only edges and
// value ranges it holds, a corner selection no negative index, and everything that reads must write
// a record that reads back (at the current version) into the same bytes.

#include "FuzzCheck.h"

#include "base/MemBlock.h"
#include "ntools/edit/DivEdgNurbs.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/VaultObj.h"

#include <cstddef>
#include <cstdint>

// Layout of an input: one selector byte, then the record. Bits 0, 1 and 6 choose the reader
// (0 EtpParamSel<double>, 1 EtpParamSel<float>, 2 VaultObj, 3 EditNurbs<double>,
// 4 Pt0ParamSel<double>, 5 Pt0ParamSel<float>, 6 DivEdgNurbs<double>, 7 DivEdgNurbs<float>),
// bits 2 and 3 the data version, bits 4 and 5 the stream's block size, so that values straddle
// blocks.
namespace {

constexpr double c_edit_fuzz_versions[4] = {2020.0, 2018.4, 2018.3, 2021.0};
constexpr unsigned long long c_edit_fuzz_blocks[4] = {1024, 1, 7, 64};

template <class X>
void RoundTrip(X const& x, double version) {
    X back;
    RequireReadsBack(ExportedBytes(x), back, version);
}

template <class X>
bool ReadInto(X& x, MemBlock const& stream, double version) {
    MemBlockR reader(stream);
    bool const ok = x.Import(reader, version);
    Require(reader.GetPos() <= stream.DataSize());
    Require(!ok || version <= x.DataVer());
    return ok;
}

template <class T>
void RunSel(MemBlock const& stream, double version) {
    EtpParamSel<T> s;
    if (!ReadInto(s, stream, version)) return;
    Require(s.IsValid());
    RoundTrip(s, EtpParamSel<T>::c_data_ver);
    // Every edge taken over with its values, as the operations' selections are built.
    EtpParamSel<T> out;
    for (int i = 0; i < s.m_edges.Length() && i < 64; ++i) (void)out.AddEtp(s, i);
    Require(out.IsValid());
}

template <class T>
void RunCorners(MemBlock const& stream, double version) {
    Pt0ParamSel<T> s;
    if (!ReadInto(s, stream, version)) return;
    for (int i = 0; i < s.m_recs.Length(); ++i) {
        PntTopo const& t = s.m_recs[i].m_pt;
        Require(t.m_elem >= 0 && t.m_ih >= 0 && t.m_edg >= 0);
    }
    RoundTrip(s, Pt0ParamSel<T>::c_data_ver);
    // The groups cover the records once, in order.
    int covered = 0;
    int groups = 0;
    Interval g;
    while (s.CalcElemIhIntr(g, covered)) {
        Require(g.start == covered && g.count >= 1);
        covered += g.count;
        ++groups;
    }
    Require(covered == s.m_recs.Length());
    Require(groups == s.CalcElemIhCnt());
}

template <class X>
void RunModel(MemBlock const& stream, double version) {
    X op;
    if (ReadInto(op, stream, version)) RoundTrip(op, 2020.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 1) return 0;
    unsigned char const selector = data[0];
    double const version = c_edit_fuzz_versions[(selector >> 2) & 3];
    MemBlock stream(c_edit_fuzz_blocks[(selector >> 4) & 3]);
    MemBlockW writer(stream);
    writer.WriteNextRaw(data + 1, size - 1);
    switch ((selector & 3) | ((selector >> 4) & 4)) {
    case 0:
        RunSel<double>(stream, version);
        break;
    case 1:
        RunSel<float>(stream, version);
        break;
    case 2: {
        VaultObj v;
        if (ReadInto(v, stream, version)) RoundTrip(v, VaultObj::c_data_ver);
        break;
    }
    case 3:
        RunModel<EditNurbs<double>>(stream, version);
        break;
    case 4:
        RunCorners<double>(stream, version);
        break;
    case 5:
        RunCorners<float>(stream, version);
        break;
    case 6:
        RunModel<DivEdgNurbs<double>>(stream, version);
        break;
    default:
        RunModel<DivEdgNurbs<float>>(stream, version);
        break;
    }
    return 0;
}
