#pragma once

// LwSysIO: the host's form of the system services: messages ("Info Messages 2"), file, folder
// and name requests ("File Request 2", "LWXPanel"), the host's name, build and machine
// identifier, and the identifier and path of the options files. It keeps no host state: every
// operation fetches the host service it needs through the stored global accessor at the moment
// of the call, and does nothing (false, null, Cancel) when the host offers none.
//
// One instance lives in `sys`; start-up makes it, and code that runs earlier makes it on demand
// through the factory that InstallLwSysIO installs. Host user-interface thread only.

#include "base/DynamicString.h"
#include "base/Path.h"
#include "sys/SysIO.h"

class LwSysIO : public SysIO {
public:
    // Buffer length of a file request, and the longest name the name request accepts.
    static constexpr int c_path_buffer = 260;
    static constexpr int c_name_max = 260;
    // The id of the name request's one control.
    static constexpr unsigned long c_name_control = 0x8000;
    // Title of the OK/Cancel question.
    static constexpr char const* c_question_title = "Domivex";

    LwSysIO() = default;
    ~LwSysIO() override;

    void MessageInfo(const char* text, const char* detail) override;
    void MessageWarning(const char* text, const char* detail) override;
    void MessageError(const char* text, const char* detail) override;
    int MessageOkCancel(const char* text, const char* detail) override;
    // The text the user entered in the name panel, prefilled with text; null when cancelled,
    // without the panel service, or for a name of more than 260 characters ("Too long name!").
    // The answer is this object's copy, valid until the next call.
    const char* GetStringDialog(const char* text) override;
    bool OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) override;
    bool SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) override;
    bool SelectFolderDialog(Path<char>& path, const char* title) override;
    // The host tells no module folder: false, path unchanged.
    bool PathToCurrentDLLDir(Path<char>& path) override;
    double PlatfVersion() override;
    const char* PlatfFullName() const override { return "Modeler"; }
    const char* PlatfShortName() const override { return "Modeler"; }
    // The host's "System ID".
    int GetDongle() override;

    // The identifier that names the options files: "System ID" masked to its low 28 bits, less
    // 65536 under a host build before 2285.
    int OptionsFileId() const;
    // The host build number: bits 4 to 15 of "Product Info".
    static int LwBuildVersion();
    // <per-user settings folder>/options_hw<OptionsFileId>.cfg; with create the folders are
    // made. False with an empty path when the settings folder is unknown.
    static bool PathToOptionsCfg(Path<char>& path, bool create);
    // <per-user settings folder>/lang.cfg.
    static bool PathToLangCfg(Path<char>& path, bool create);

private:
    // One file request of the given kind; the mask prefills the base name.
    bool FileRequest(Path<char>& path, int kind, const char* title, const char* mask);

    DynamicString<char> m_name; // the last answer of GetStringDialog
};

// Installs the factory that makes an LwSysIO in `sys` on first use, and the host's "System ID"
// and "Product Info" as the sources of the options files' name and of the option block's host
// fields. Idempotent.
void InstallLwSysIO();
