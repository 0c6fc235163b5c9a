#include "host/LwSysIO.h"

#include "host/LwGlobal.h"
#include "hostsdk/Globals.h"
#include "hostsdk/XPanel.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"

#include <cstdint>
#include <cstring>

namespace {

// A host global that answers a number in place of a pointer; false without the accessor.
bool LwSysValue(char const* name, int& out) {
    if (lwGlobalFunc == nullptr) return false;
    out = static_cast<int>(reinterpret_cast<std::uintptr_t>(lwGlobalFunc(name, 0)));
    return true;
}

bool LwSysHostIds(int& systemId, int& productInfo) {
    return LwSysValue(VH_GLOBAL_SYSTEM_ID, systemId) &&
           LwSysValue(VH_GLOBAL_PRODUCT_INFO, productInfo);
}

bool LwSysHostInfo(int& productInfo, int& localeInfo) {
    return LwSysValue(VH_GLOBAL_PRODUCT_INFO, productInfo) &&
           LwSysValue(VH_GLOBAL_LOCALE, localeInfo);
}

SysIO* LwSysMake() {
    return new LwSysIO();
}

// The request buffers with their terminators; the base name is prefilled with the mask.
struct LwSysRequestBuffers {
    char folder[LwSysIO::c_path_buffer + 1]{};
    char name[LwSysIO::c_path_buffer + 1]{};
    char path[LwSysIO::c_path_buffer + 1]{};
};

} // namespace

LwSysIO::~LwSysIO() = default;

// ---- Messages
// ------------------------------------------------------------------------------------

void LwSysIO::MessageInfo(const char* text, const char* detail) {
    if (st_HostMessages* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES); m && m->showInfo)
        m->showInfo(text ? text : "", detail);
}

void LwSysIO::MessageWarning(const char* text, const char* detail) {
    if (st_HostMessages* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES); m && m->showWarning)
        m->showWarning(text ? text : "", detail);
}

void LwSysIO::MessageError(const char* text, const char* detail) {
    if (st_HostMessages* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES); m && m->showError)
        m->showError(text ? text : "", detail);
}

int LwSysIO::MessageOkCancel(const char* text, const char* detail) {
    st_HostMessages* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES);
    if (m == nullptr || m->askOkCancel == nullptr) return 0;
    return m->askOkCancel(c_question_title, text ? text : "", detail);
}

// ---- Requests
// ------------------------------------------------------------------------------------

const char* LwSysIO::GetStringDialog(const char* text) {
    st_XPanelFuncs* xp = LwGlobal<st_XPanelFuncs>(VH_GLOBAL_FORM_PANELS);
    if (xp == nullptr || xp->create == nullptr) return nullptr;
    static st_XPanelControl const c_controls[] = {{c_name_control, "Enter Name", "string"},
                                                  {0, nullptr, nullptr}};
    static st_XPanelData const c_data[] = {{c_name_control, "Enter Name", "string"},
                                           {0, nullptr, nullptr}};
    XPanelId panel = xp->create(VH_XPANEL_FORM, c_controls);
    if (panel == nullptr) return nullptr;
    if (xp->describe) xp->describe(panel, c_data, nullptr, nullptr);
    if (xp->writeValue) xp->writeValue(panel, c_name_control, const_cast<char*>(text ? text : ""));
    bool const ok = xp->post != nullptr && xp->post(panel) != 0;
    char const* answer = nullptr;
    bool tooLong = false;
    if (ok && xp->readValue) {
        auto const* v = static_cast<char const*>(xp->readValue(panel, c_name_control));
        // The text belongs to the panel: it is copied before the panel goes.
        if (v != nullptr && std::strlen(v) > std::size_t(c_name_max)) {
            tooLong = true;
        } else {
            m_name.SetString(v != nullptr ? v : "");
            answer = m_name.Str();
        }
    }
    if (xp->destroy) xp->destroy(panel);
    if (tooLong) MessageError("Too long name!", nullptr);
    return answer;
}

bool LwSysIO::FileRequest(Path<char>& path, int kind, const char* title, const char* mask) {
    if (lwGlobalFunc == nullptr) return false;
    auto* request = reinterpret_cast<HostFileRequestFunc*>(lwGlobalFunc(VH_GLOBAL_FILE_REQUEST, 0));
    if (request == nullptr) return false;
    LwSysRequestBuffers b;
    if (mask != nullptr) std::strncpy(b.name, mask, c_path_buffer);
    st_HostFileRequest r{};
    r.kind = kind;
    r.answer = 0;
    r.caption = title ? title : "";
    r.filter = "";
    r.folderBuffer = b.folder;
    r.nameBuffer = b.name;
    r.pathBuffer = b.path;
    r.bufferSize = c_path_buffer;
    r.onPick = nullptr;
    // This host's request answers 0 when it could not serve the call.
    if (request(VH_FILE_REQUEST_VERSION, &r) == 0 || r.answer <= 0) return false;
    b.path[c_path_buffer] = '\0';
    path.SetString(b.path);
    return true;
}

bool LwSysIO::OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) {
    return FileRequest(path, VH_REQUEST_LOAD, title, FileFilterToMask(filter));
}

bool LwSysIO::SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) {
    return FileRequest(path, VH_REQUEST_SAVE, title, FileFilterToMask(filter));
}

bool LwSysIO::SelectFolderDialog(Path<char>& path, const char* title) {
    return FileRequest(path, VH_REQUEST_FOLDER, title, "");
}

// ---- Host and files
// ------------------------------------------------------------------------------

bool LwSysIO::PathToCurrentDLLDir(Path<char>& /*path*/) {
    return false;
}

double LwSysIO::PlatfVersion() {
    // The host tells its build only, not a major.minor version.
    return 0.0;
}

int LwSysIO::GetDongle() {
    int id = 0;
    return LwSysValue(VH_GLOBAL_SYSTEM_ID, id) ? id : 0;
}

int LwSysIO::OptionsFileId() const {
    int id = 0, product = 0;
    LwSysValue(VH_GLOBAL_SYSTEM_ID, id);
    LwSysValue(VH_GLOBAL_PRODUCT_INFO, product);
    return OptionsMachineNumber(id, product);
}

int LwSysIO::LwBuildVersion() {
    int product = 0;
    LwSysValue(VH_GLOBAL_PRODUCT_INFO, product);
    return int(VH_PRODUCT_BUILD(unsigned(product)));
}

bool LwSysIO::PathToOptionsCfg(Path<char>& path, bool create) {
    return OptionsBlockPath(path, create);
}

bool LwSysIO::PathToLangCfg(Path<char>& path, bool create) {
    Path<char> folder;
    if (!SysIO::PathToUsersOlvanta3DPlatfVerDir(folder, create)) {
        path.SetString("");
        return false;
    }
    path.SetString(folder.Str());
    path.JoinPath("lang.cfg");
    return true;
}

void InstallLwSysIO() {
    SetSysIOFactory(&LwSysMake);
    SetOptionsHostIdSource(&LwSysHostIds);
    OptLeg::SetHostInfoSource(&LwSysHostInfo);
}
