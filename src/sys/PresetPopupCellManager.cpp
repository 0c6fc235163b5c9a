#include "sys/PresetPopupCellManager.h"

#include "cell/Cell.h"
#include "cell/HCell.h"
#include "sys/Chunk.h"
#include "sys/HddGate.h"
#include "sys/SysIO.h"

#include <cstring>
#include <memory>

namespace {

PresetPopupCellManager::PresetPathSource s_preset_path_source = nullptr;

// The listing mask of preset files.
constexpr const char* c_preset_mask = "*.vemro";
constexpr const char* c_preset_extension = ".vemro";

// What the user is told when a preset cannot be saved; the detail names the name or the file.
constexpr const char* c_bad_name_message = "Invalid preset name!";
constexpr const char* c_no_folder_message = "No preset folder is set!";
constexpr const char* c_write_failed_message = "Cannot write the preset file!";

void PresetSaveFailed(SysIO& services, const char* text, const char* detail) {
    services.MessageError(text, detail != nullptr ? detail : "");
}

} // namespace

void PresetPopupCellManager::SetPresetPathSource(PresetPathSource source) {
    s_preset_path_source = source;
}

PresetPopupCellManager::PresetPopupCellManager(Cell& owner, const char* folder) : m_owner(owner) {
    m_folder.SetString(folder != nullptr ? folder : "");
}

const char* PresetPopupCellManager::PopupName(int item) const {
    if (item < 0 || item >= m_items.Length()) return nullptr;
    return m_items[item]->Str();
}

void PresetPopupCellManager::JoinOnce(Path<char>& path, const char* component) {
    const int n = path.CharCount();
    const bool pathEnds = n > 0 && path[n - 1] == '/';
    const bool compStarts = component[0] == '/';
    if (pathEnds && compStarts)
        ++component;
    else if (!pathEnds && !compStarts && n > 0)
        path.AddString("/");
    path.AddString(component);
}

bool PresetPopupCellManager::CalcLibRootPath(Path<char>& path) const {
    const char* root = s_preset_path_source != nullptr ? s_preset_path_source() : nullptr;
    path.SetString(root != nullptr ? root : "");
    return !path.IsEmpty();
}

bool PresetPopupCellManager::CalcLibDirPath(Path<char>& path) const {
    if (!CalcLibRootPath(path)) return false;
    if (m_folder.IsEmpty()) return false;
    JoinOnce(path, m_folder.Str());
    return true;
}

bool PresetPopupCellManager::CalcLibFilePath(Path<char>& path, int item) const {
    if (item < 0 || item >= m_items.Length()) return false;
    if (!CalcLibDirPath(path)) return false;
    const Path<char>& name = *m_items[item];
    if (name.IsEmpty()) return false;
    JoinOnce(path, name.Str());
    return true;
}

void PresetPopupCellManager::PopupRefreshName() {
    Path<char> folder;
    if (!CalcLibDirPath(folder)) return;
    Container<WFILE> files;
    SysIO::ScanFiles(files, folder.Str(), c_preset_mask, false);
    m_items.Reset();
    for (int i = 0; i < files.Length(); ++i) m_items.AddEmptyM(8).SetString(files[i]->name);
    m_items.AddEmptyM(8).SetString(c_save_item);
    m_items.AddEmptyM(8).SetString(c_open_item);
}

void PresetPopupCellManager::ChangePopupI(int item) {
    const int n = m_items.Length();
    if (item < 0 || n == 0) return;
    if (item >= n - 1) {
        Path<char> folder;
        // The folder is made first, so that the browser has something to show before the
        // first preset is saved.
        if (CalcLibDirPath(folder) && g_os_sys.MakeDirRecur(folder.Str()))
            SysIO::OpenFolder(folder);
        return;
    }
    if (item == n - 2) {
        if (SavePreset()) PopupRefreshName();
        return;
    }
    LoadPreset(item);
}

bool PresetPopupCellManager::IsSafePresetName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // A drive colon would make the name a path of its own on Windows.
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool PresetPopupCellManager::SavePreset() {
    DynamicString<char> proposal;
    if (!m_owner.PopupIniName(proposal)) proposal.Reset();
    SysIO* services = SysIOAccess();
    if (services == nullptr) return false;
    const char* typed = services->GetStringDialog(proposal.Str());
    if (typed == nullptr) return false;
    DynamicString<char> name;
    name.SetString(typed); // the dialog's text may not outlive the next call to the services
    if (!IsSafePresetName(name.Str())) {
        PresetSaveFailed(*services, c_bad_name_message, name.Str());
        return false;
    }

    Path<char> file;
    if (!CalcLibDirPath(file)) {
        PresetSaveFailed(*services, c_no_folder_message, m_folder.Str());
        return false;
    }
    JoinOnce(file, name.Str());
    file.AddString(c_preset_extension);

    Container<Chunk> chunks;
    std::unique_ptr<Chunk> chunk(new Chunk(m_owner.CellSKey(), c_preset_version, 0, 0));
    MemBlockW writer(chunk->m_payload);
    if (!m_owner.Export(writer)) {
        PresetSaveFailed(*services, c_write_failed_message, file.Str());
        return false;
    }
    chunks.m_items =
        MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, chunk.get(), 1);
    chunk.release();

    HddGate gate(file);
    if (!gate.SaveChunks(chunks)) {
        PresetSaveFailed(*services, c_write_failed_message, file.Str());
        return false;
    }
    PopupRefreshName();
    return true;
}

bool PresetPopupCellManager::LoadPreset(int item) {
    Path<char> file;
    if (!CalcLibFilePath(file, item)) return false;
    Container<Chunk> chunks;
    HddGate gate(file);
    if (!gate.LoadChunks(chunks)) return false;
    if (chunks.Length() != 1 || chunks[0] == nullptr) return false;
    const Chunk& chunk = *chunks[0];
    // A preset of another option set would be read as this one's data.
    if (chunk.m_key != m_owner.CellSKey()) return false;

    // The set as it stands, to put back when the preset turns out to be damaged half-way.
    MemBlock backup(Chunk::c_payload_piece);
    MemBlockW backupWriter(backup);
    if (!m_owner.Export(backupWriter)) return false;

    MemBlockR reader(chunk.m_payload);
    if (!m_owner.Import(reader, chunk.m_version.GetDouble())) {
        MemBlockR restore(backup);
        m_owner.Import(restore, c_cell_data_version);
        return false;
    }
    m_owner.DirtyRecur();
    return true;
}
