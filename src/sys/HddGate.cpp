/*
 * Gives the gate interface a file on disk, named by a key that holds its path. m_mode is the state
 * everything turns on: -1 when closed, otherwise the direction Open was given, and reads and
 * writes fail in any other state. Reading uses a plain stream, while writing goes through an
 * AtomicFile, so the target changes only when Close commits.
 */
#include "sys/HddGate.h"

#include "base/MemBlock.h"

#include <sys/stat.h>

int HddGateKey::file_idx = 0;

HddGateKey::HddGateKey() {
    // Counted up before use, so the first default key is "document01.vemro"; the hundredth simply
    // grows to "document100.vemro".
    ++file_idx;
    m_path.Printf(32, "document%02i.vemro", file_idx);
}

HddGateKey::HddGateKey(DynamicString<char> const& path) {
    m_path.SetString(path);
}

HddGateKey::HddGateKey(HddGateKey const& other) : GateKey(other) {
    m_path.SetString(other.m_path);
}

void HddGateKey::Copy(Cell const& other) {
    // The cast below is valid only for this exact class; any other cell leaves the path as it was.
    if (other.CellSKey() != c_skey) return;
    m_path.SetString(static_cast<HddGateKey const&>(other).m_path);
}

bool HddGateKey::IsEqual(Cell const& other) const {
    return other.CellSKey() == c_skey &&
           m_path.IsEqual(static_cast<HddGateKey const&>(other).m_path);
}

bool HddGateKey::Export(MemBlockW& out) const {
    return m_path.Export(out);
}

bool HddGateKey::Import(MemBlockR& in, double version) {
    return m_path.Import(in, version);
}

unsigned long long HddGateKey::GateNameShortKey() const {
    return HddGate::c_skey;
}

unsigned long long HddGateKey::ShortHashKey() const {
    constexpr unsigned long long c_fnv_offset = 0xCBF29CE484222325ull;
    constexpr unsigned long long c_fnv_prime = 0x100000001B3ull;
    unsigned long long hash = c_fnv_offset;
    const int n = m_path.CharCount();
    for (int i = 0; i < n; ++i) {
        // Bytes are sign-extended before the FNV-1a step: 0xE9 enters as 0xFFFFFFFFFFFFFFE9, so
        // hashes of non-ASCII paths differ from those of an unsigned-byte version.
        const long long c = static_cast<signed char>(m_path[i]);
        hash ^= static_cast<unsigned long long>(c);
        hash *= c_fnv_prime;
    }
    return hash ^ GateNameShortKey() ^ c_skey;
}

HddGate::HddGate(DynamicString<char> const& path) : m_key(path) {}

HddGate::~HddGate() {
    // A write still open is committed here unless one of its writes failed; call Discard first to
    // drop it.
    Close();
}

void HddGate::IniKey(GateKey const& key) {
    if (key.CellSKey() != HddGateKey::c_skey) return;
    // Only Open uses the path, so a file already open is not affected.
    m_key.Copy(key);
}

bool HddGate::Open(e_RW mode) {
    if (m_mode != -1) return false;
    if (mode == e_RW_READ) {
        m_read = g_os_sys.OpenFileRecur(m_key.m_path.Str(), e_RW_READ);
        if (m_read == nullptr) return false;
        // Only a regular file has a size that bounds what reading can give.
        struct stat st {};
        if (::fstat(::fileno(m_read), &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fclose(m_read);
            m_read = nullptr;
            return false;
        }
    } else if (mode == e_RW_WRITE) {
        if (m_write.Open(m_key.m_path.Str()) == nullptr) return false;
        m_writeFailed = false;
    } else {
        return false;
    }
    m_mode = mode;
    return true;
}

bool HddGate::Close() {
    if (m_mode == -1) return true;
    bool ok = true;
    if (m_mode == e_RW_READ) {
        std::fclose(m_read);
        m_read = nullptr;
    } else if (m_writeFailed) {
        // One failed write condemns the whole save, and the old target stays.
        m_write.Discard();
        ok = false;
    } else {
        ok = m_write.Commit();
    }
    m_mode = -1;
    return ok;
}

void HddGate::Discard() {
    // Discarding first leaves Close nothing to commit; its false result is ignored, and it is
    // called to set the mode back to -1.
    if (m_mode == e_RW_WRITE) m_write.Discard();
    Close();
}

bool HddGate::Write(void const* data, unsigned long long size) {
    if (m_mode != e_RW_WRITE || m_writeFailed) return false;
    if (size == 0) return true;
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), m_write.File()) != size) {
        // Stays set until the next Open for writing, so later writes fail at once and Close cannot
        // commit a file with a gap.
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool HddGate::Read(void* data, unsigned long long size) {
    if (m_mode != e_RW_READ) return false;
    if (size == 0) return true;
    // An oversized request fails before any byte is consumed, leaving the position unchanged.
    if (size > BytesLeft()) return false;
    return std::fread(data, 1, static_cast<std::size_t>(size), m_read) == size;
}

unsigned long long HddGate::BytesLeft() const {
    if (m_mode != e_RW_READ) return 0;
    // The size is asked for anew on each call. At position 40 of 100 bytes, 60 are left; a file
    // cut to 30 meanwhile gives 0 instead of wrapping round.
    struct stat st {};
    if (::fstat(::fileno(m_read), &st) != 0) return 0;
    const long pos = std::ftell(m_read);
    if (pos < 0 ||
        static_cast<unsigned long long>(pos) > static_cast<unsigned long long>(st.st_size))
        return 0;
    return static_cast<unsigned long long>(st.st_size) - static_cast<unsigned long long>(pos);
}

void RegisterGateCells() {
    RegisterCellClass<GateKey>();
    RegisterCellClass<HddGateKey>();
    RegisterCellClass<VirtualGate>();
    RegisterCellClass<HddGate>();
}
// This key is mixed into every path hash above, so a change to it stops the build.
static_assert(HddGate::c_skey == 0xF82F227A353DFFF7ull, "the gate name key of disk files");
