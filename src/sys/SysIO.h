#pragma once

// SysIO: the one object through which host-independent code reaches the user and the operating
// system.
//
// Virtual operations (messages, questions, a one-line prompt, file and folder dialogs, the
// host's name and version, the machine identifier, the module's folder) are filled by the host
// layer's concrete class; the module holds one instance in the global `sys`, reached through
// SysIOAccess(), which makes it on first use through the factory the host layer installs.
//
// Static operations need no host: the file system (folders, listings, copies, deletions, sizes,
// whole text files), the per-user and program folders, starting programs and opening files,
// folders and web pages, the modifier keys, a clock, today's date and the user's name.
//
// Conventions. Paths are UTF-8 texts with "/" as separator. Failures are false, null or a
// non-zero e_FileCode; nothing is shown to the user. Writing a whole file goes through a
// temporary file in the same folder renamed over the target, so a failed write keeps the old
// file. Programs and files are opened without a command interpreter: the path is always one
// argument value of its own. Everything runs on the host's user-interface thread; nothing here
// takes a lock.

#include "base/DynamicString.h"
#include "base/Path.h"
#include "base/SObject.h"
#include "sys/OsSys.h"

template <class T>
class Container;

// The file type of a file dialog.
enum e_FileFilter : int {
    e_FileFilter_NONE = 0,
    e_FileFilter_TXT = 1,
    e_FileFilter_S1D = 2,
    e_FileFilter_S2D = 3,
    e_FileFilter_S3D = 4,
    e_FileFilter_VEMRO = 5,
    e_FileFilter_NURBS = 6,
};

// A modifier key (Alt is Option on macOS).
enum e_Key : int { e_Key_SHIFT = 0, e_Key_CONTROL = 1, e_Key_ALT = 2 };

// What a copy does with a target file that exists: 1 keeps it, any other value overwrites it.
enum e_FileOvrMode : int { e_FileOvr_OVERWRITE = 0, e_FileOvr_KEEP = 1 };

// Results of the size, time and whole-file operations.
enum e_FileCode : int {
    e_File_DONE = 0,
    e_File_MISSING = 1,    // the path does not exist, or it is a folder
    e_File_STATUS = 2,     // the file's status could not be read for another reason
    e_File_NO_READ = 3,    // the file could not be opened for reading
    e_File_NO_WRITE = 4,   // the file could not be opened for writing
    e_File_READ_FAIL = 5,  // reading failed (or the file is too large to hold)
    e_File_WRITE_FAIL = 6, // writing failed
};

// Longest full path that a listing reports, without the NUL: entries past it are left out.
inline constexpr int c_scan_path_max = 258;

// One file found by ScanFiles: the full path (the folder, "/", the name) and the name with its
// extension, both NUL-terminated.
struct WFILE {
    char path[261];
    char name[257];
};

// One sub-folder found by ScanDirectories, the same two fields.
struct WDIR {
    char path[261];
    char name[257];
};

// Told about every step of the folder operations before it happens: operation 0 a deletion
// (source null, target the file or folder), 1 a copy (source and target file) or a folder
// creation (source null, target the new folder). Its result is not used.
class SysIOInfoCallback {
public:
    virtual ~SysIOInfoCallback() = default;
    virtual void OnFileOperation(int operation, const char* source, const char* target) = 0;
};

// Opens web pages in the default browser.
class Web {
public:
    // Hands the address to the system's URL opener as one argument. Only http and https
    // addresses are opened (and none holding blanks or control characters): anything else
    // could name a local program or file. False when the address is refused or the opener
    // could not be started; the help button ignores the result.
    static bool OpenWebPage(const char* address);
    // Whether OpenWebPage would hand the address on.
    static bool IsWebAddress(const char* address);
};

class SysIO {
public:
    SysIO() = default;
    SysIO(SysIO const&) = delete;
    SysIO& operator=(SysIO const&) = delete;

    // ---- Virtual operations, in slot order -----------------------------------------------------
    virtual ~SysIO();
    // Messages; `detail` is a second line and may be null or empty.
    virtual void MessageInfo(const char* text, const char* detail) = 0;
    virtual void MessageWarning(const char* text, const char* detail) = 0;
    virtual void MessageError(const char* text, const char* detail) = 0;
    // Non-zero when the user chose OK.
    virtual int MessageOkCancel(const char* text, const char* detail) = 0;
    // One line of text from the user in a field prefilled with `text`; null when cancelled.
    // The base form answers the empty text.
    virtual const char* GetStringDialog(const char* text);
    // File and folder choosers: true with `path` set when the user chose one.
    virtual bool OpenFileDialog(Path<char>& path, const char* title, e_FileFilter filter) = 0;
    virtual bool SaveFileDialog(Path<char>& path, const char* title, e_FileFilter filter) = 0;
    virtual bool SelectFolderDialog(Path<char>& path, const char* title) = 0;
    // The extension of a filter ("txt", "s3d", ...); the empty text for none or an unknown one.
    virtual const char* FileFilterToMask(e_FileFilter filter) const;
    // The base form names no filter: the empty text.
    virtual const char* FileFilterToName(e_FileFilter filter) const;
    // The folder of the module file; false with `path` unchanged when the platform cannot tell.
    virtual bool PathToCurrentDLLDir(Path<char>& path) = 0;
    virtual const Web& GetWeb() const { return m_web; }
    virtual Web& GetWebM() { return m_web; }
    // The host application's version as major.minor, its name (a folder name) and short name.
    virtual double PlatfVersion() = 0;
    virtual const char* PlatfFullName() const = 0;
    virtual const char* PlatfShortName() const = 0;
    // The machine identifier that names per-machine files; the base form answers 0.
    virtual int GetDongle() { return 0; }

    // ---- Folders and files -------------------------------------------------------------------

    static std::FILE* OpenFileRecur(const char* path, e_RW mode);

    // Appends one WFILE for every entry of `folder` that is not a folder and whose name matches
    // `mask` ("*" and "?", case-sensitive), in the order the system lists them; "." and ".."
    // and entries whose full path would pass c_scan_path_max are left out. With `recursive`,
    // every sub-folder is then scanned the same way, except application bundles (names ending
    // in ".app"), links to folders (a link could lead back up the tree) and those past the
    // length limit. The container is not emptied; a folder that cannot be opened adds nothing.
    static void ScanFiles(Container<WFILE>& files, const char* folder, const char* mask,
                          bool recursive);
    // Appends one WDIR for every sub-folder (or link to one) of `folder` whose name matches
    // `mask`. With `recursive`, every real sub-folder, matching or not, is scanned right after
    // it is met (depth first), except application bundles.
    static void ScanDirectories(Container<WDIR>& dirs, const char* folder, const char* mask,
                                bool recursive);

    static bool IsDir(const char* path);
    static bool IsFile(const char* path);
    static bool DelFile(const char* path);
    // Removes an empty folder.
    static bool DelDir(const char* path);
    // Deletes a folder and everything below it. Links are deleted as links and never followed,
    // so nothing outside the folder is touched. Stops at the first failure with false.
    static bool DelDirRecursive(const char* path, SysIOInfoCallback* callback);
    // Copies the file's contents (no attributes) over the target; with e_FileOvr_KEEP an
    // existing target is kept and the result is true. The copy goes through a temporary file,
    // so a failed copy leaves the old target whole. False when the copy failed.
    static bool CpyFile(const char* source, const char* target, e_FileOvrMode mode);
    // Copies the tree below `source` into the folder `target`, creating missing sub-folders
    // (links to folders are not entered). False when `target` is not a folder or at the first
    // failed copy or folder creation; what was done so far stays.
    static bool CpyDirContent(const char* source, const char* target, e_FileOvrMode mode,
                              SysIOInfoCallback* callback);
    // Deletes from `target` what a copy of `source` would have put there; with `removeDirs`
    // also the emptied sub-folders. `target` itself is never removed. False at the first failed
    // file deletion.
    static bool DelDirContentBySrc(const char* source, const char* target, bool removeDirs,
                                   SysIOInfoCallback* callback);

    // Size in bytes, or the last modification time in seconds since 1970-01-01 UTC.
    static int FileSize(const char* path, unsigned long long& size);
    static int LastModifTime(const char* path, long& time);

    // The whole file as raw bytes (a NUL byte ends the text there). Files above
    // c_max_text_file bytes are refused with e_File_READ_FAIL before anything is allocated.
    static int ReadTextUTF8FileToDACSTR(const char* path, DynamicString<char>& text);
    // The same, converted from UTF-8 into the internal text form; `text` changes only on
    // e_File_DONE.
    static int ReadTextUTF8FileToDASTR(const char* path, DynamicString<char>& text);
    // Replaces the file by the text's bytes (no terminator; an empty text gives an empty file).
    // No folders are created; the old file stays whole when the write fails.
    static int WriteTextUTF8FileFromDACSTR(const char* path, const DynamicString<char>& text);

    // Largest whole text file read into memory.
    static constexpr unsigned long long c_max_text_file = 256ull << 20;

    // ---- Per-user and program folders ----------------------------------------------------------
    //
    // Every operation writes its result into `path` and, with `create`, creates every missing
    // folder of it. The per-user folders come from the environment variable HOME, which must
    // be an absolute path: without it they give false and an empty `path` (never a folder at
    // the root).

    // HOME + "/Library/Preferences/Olvanta3D".
    static bool PathToUsersOlvanta3DDir(Path<char>& path, bool create);
    // The per-user maker folder, then "/" + PlatfFullName() + "/" + VemroVersionDirName().
    // False also when there is no services object to name the host.
    static bool PathToUsersOlvanta3DPlatfVerDir(Path<char>& path, bool create);
    // "ver2023.0".
    static DynamicString<char> VemroVersionDirName();
    // HOME + "/Applications/Olvanta3D".
    static bool PathToProgramsOlvanta3DDir(Path<char>& path, bool create);
    // The programs folder + "/" + PlatfFullName().
    static bool PathToProgramsOlvanta3DPlatfDir(Path<char>& path, bool create);
    // The per-user maker folder (always created) + "/Log" (created on request).
    static bool PathToLogDir(Path<char>& path, bool create);
    // The application bundle (a folder ending in ".app") that holds the running program; false
    // with an empty `path` when it lies in none, false with `path` unchanged when the system
    // does not tell the program's path.
    static bool PathToCurrentExe(Path<char>& path);
    // The bundle walk of PathToCurrentExe on a given program path: `path` is cut back to the
    // innermost ".app" folder; false and empty when there is none.
    static bool CutToAppBundle(Path<char>& path);
    // The module's folder + "/param_map.vemro"; false with an empty `path` when the module's
    // folder is unknown.
    static bool PathToParamMapFile(Path<char>& path);
    // Bit width of an executable; this platform cannot tell: -1.
    static int DetectExeBits(const char* path);

    // ---- Starting programs and opening things --------------------------------------------------

    // Opens `program` as a double click would (a program, document or folder). Non-empty
    // `arguments` (blank-separated, double quotes group) go to the started program as its
    // arguments. Every value is one argument of its own; no command interpreter is involved.
    // True when the opener was started, whatever it then reports. With `wait` the call returns
    // once what it started has ended. Where the system's opener passes no arguments on, a
    // program given arguments is started directly and a document given arguments is refused.
    static bool Execute(const Path<char>& program, const DynamicString<char>& arguments, bool wait);
    static bool OpenWithDefaultPrg(const DynamicString<char>& target);
    // Opens a folder in the file browser; false when `folder` is not a folder.
    static bool OpenFolder(const Path<char>& folder);

    // ---- Keyboard, clock, date, user -----------------------------------------------------------

    // Whether the modifier key is held right now. Any value outside e_Key gives false without
    // asking the system; a system without a readable keyboard state (a terminal session) also
    // answers false.
    static bool IsKeyPressed(e_Key key);
    // Seconds of the steady clock at millisecond resolution; only differences mean anything.
    static double Ticks();
    // Today's date in UTC as "DD.MM.YYYY".
    static void DateUTC(DynamicString<char>& out);
    // The environment variable USER (empty when it is not set).
    static void CurrentUserName(DynamicString<char>& out);

    // Set when a one-time warning has been shown; a new focus clears it, so the warning can
    // appear once more in the new tool.
    bool m_messageShown = false;

private:
    Web m_web;
};

// The module's services object: empty before start-up (or first use) and until a host layer
// has installed its factory.
extern SObject<SysIO> sys;

// Makes the concrete services object; the host layer installs it at load.
using SysIOFactory = SysIO* (*)();
void SetSysIOFactory(SysIOFactory factory);

// The services object, made on the spot through the factory when `sys` is still empty; null
// when there is none and no factory. User-interface thread only: the first use takes no lock.
SysIO* SysIOAccess();
