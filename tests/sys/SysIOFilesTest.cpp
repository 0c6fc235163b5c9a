#include "base/Container.h"
#include "sys/SysIO.h"

#include "SysTestKit.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesNamesOf(const Container<WFILE>& files) {
    std::vector<std::string> names;
    for (int i = 0; i < files.Length(); ++i) names.push_back(files[i]->name);
    std::sort(names.begin(), names.end());
    return names;
}

// Records every step a folder operation announces.
class FilesRecorder : public SysIOInfoCallback {
public:
    struct Step {
        int op;
        std::string source;
        std::string target;
    };
    std::vector<Step> steps;
    void OnFileOperation(int op, const char* source, const char* target) override {
        steps.push_back({op, source ? source : "<null>", target ? target : "<null>"});
    }
};

bool FilesNoTempLeft(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".~vemro.", 0) == 0) return false;
    return true;
}

TEST(SysIOFilesTest, MakeDirRecurCreatesTheWholeChainAndAcceptsWhatExists) {
    SysTempFolder tmp;
    const std::string deep = tmp / "a/b/c";
    EXPECT_TRUE(g_os_sys.MakeDirRecur(deep.c_str()));
    EXPECT_TRUE(SysIO::IsDir(deep.c_str()));
    SysWriteFile(tmp / "a/b/c/keep.txt", "kept");
    EXPECT_TRUE(g_os_sys.MakeDirRecur(deep.c_str()));
    EXPECT_EQ(SysReadFile(tmp / "a/b/c/keep.txt"), "kept");
    EXPECT_TRUE(g_os_sys.MakeDirRecur((tmp / "a//b/c/").c_str()));
}

TEST(SysIOFilesTest, MakeDirRecurRefusesEmptyPathsAndFilesInTheWay) {
    SysTempFolder tmp;
    EXPECT_FALSE(g_os_sys.MakeDirRecur(""));
    EXPECT_FALSE(g_os_sys.MakeDirRecur(nullptr));
    SysWriteFile(tmp / "file", "x");
    EXPECT_FALSE(g_os_sys.MakeDirRecur((tmp / "file/sub").c_str()));
    EXPECT_FALSE(g_os_sys.MakeDirRecur((tmp / "file").c_str()));
}

TEST(SysIOFilesTest, OpenFileRecurCreatesFoldersOnlyForWriting) {
    SysTempFolder tmp;
    const std::string path = tmp / "x/y/z.bin";
    EXPECT_EQ(SysIO::OpenFileRecur(path.c_str(), e_RW_READ), nullptr);
    EXPECT_FALSE(SysExists(tmp / "x"));
    std::FILE* f = SysIO::OpenFileRecur(path.c_str(), e_RW_WRITE);
    ASSERT_NE(f, nullptr);
    std::fputs("data", f);
    std::fclose(f);
    EXPECT_EQ(SysReadFile(path), "data");
    f = SysIO::OpenFileRecur(path.c_str(), e_RW_READ);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(g_os_sys.OpenFileRecur("", e_RW_WRITE), nullptr);
}

TEST(SysIOFilesTest, ScanFilesMatchesCaseSensitivelyAndSkipsLongNames) {
    SysTempFolder tmp;
    SysWriteFile(tmp / "a.s3d", "");
    SysWriteFile(tmp / "b.s3d", "");
    SysWriteFile(tmp / "c.S3D", "");
    SysWriteFile(tmp / "d.txt", "");
    fs::create_directory(tmp / "sub.s3d"); // a folder is never listed as a file
    Container<WFILE> files;
    SysIO::ScanFiles(files, tmp.Path().c_str(), "*.s3d", false);
    EXPECT_EQ(FilesNamesOf(files), (std::vector<std::string>{"a.s3d", "b.s3d"}));
    for (int i = 0; i < files.Length(); ++i)
        EXPECT_EQ(std::string(files[i]->path), tmp / files[i]->name);

    // The container is appended to; "." and ".." never appear.
    SysIO::ScanFiles(files, tmp.Path().c_str(), "*", false);
    EXPECT_EQ(files.Length(), 2 + 4);
    for (int i = 0; i < files.Length(); ++i) {
        EXPECT_STRNE(files[i]->name, ".");
        EXPECT_STRNE(files[i]->name, "..");
    }

    // A name that makes the full path exactly as long as the limit is listed, one character
    // more is left out.
    const int room = c_scan_path_max - static_cast<int>(tmp.Path().size()) - 1;
    ASSERT_GT(room, 10);
    ASSERT_LT(room, 255);
    SysWriteFile(tmp / std::string(static_cast<std::size_t>(room), 'f'), "");
    SysWriteFile(tmp / std::string(static_cast<std::size_t>(room + 1), 'g'), "");
    Container<WFILE> fits;
    SysIO::ScanFiles(fits, tmp.Path().c_str(), "f*", false);
    EXPECT_EQ(fits.Length(), 1);
    Container<WFILE> tooLong;
    SysIO::ScanFiles(tooLong, tmp.Path().c_str(), "g*", false);
    EXPECT_EQ(tooLong.Length(), 0);

    Container<WFILE> missing;
    SysIO::ScanFiles(missing, (tmp / "nope").c_str(), "*", true);
    EXPECT_EQ(missing.Length(), 0);
}

TEST(SysIOFilesTest, ScanFilesRecursesButNotIntoBundlesOrLinkedFolders) {
    SysTempFolder tmp;
    fs::create_directories(tmp / "lib/deep");
    fs::create_directories(tmp / "lib/Tool.app");
    SysWriteFile(tmp / "lib/top.s3d", "");
    SysWriteFile(tmp / "lib/deep/inner.s3d", "");
    SysWriteFile(tmp / "lib/Tool.app/hidden.s3d", "");
    // A link back up the tree would make the walk go round; it is not entered.
    fs::create_directory_symlink(tmp / "lib", tmp / "lib/deep/loop");
    Container<WFILE> files;
    SysIO::ScanFiles(files, (tmp / "lib").c_str(), "*.s3d", true);
    EXPECT_EQ(FilesNamesOf(files), (std::vector<std::string>{"inner.s3d", "top.s3d"}));
    // The folder's own files come before those of its sub-folders.
    ASSERT_EQ(files.Length(), 2);
    EXPECT_STREQ(files[0]->name, "top.s3d");
}

TEST(SysIOFilesTest, ScanDirectoriesIsDepthFirstAndJoinsWithOneSeparator) {
    SysTempFolder tmp;
    fs::create_directories(tmp / "r/a/a1");
    fs::create_directories(tmp / "r/b.app/inside");
    SysWriteFile(tmp / "r/file", "");
    Container<WDIR> dirs;
    const std::string root = tmp / "r/";
    SysIO::ScanDirectories(dirs, root.c_str(), "*", true);
    std::vector<std::string> paths;
    for (int i = 0; i < dirs.Length(); ++i) paths.push_back(dirs[i]->path);
    // a1 comes right after a; the bundle is listed but not entered.
    ASSERT_EQ(paths.size(), 3u);
    const auto a = std::find(paths.begin(), paths.end(), tmp / "r/a");
    ASSERT_NE(a, paths.end());
    ASSERT_NE(a + 1, paths.end());
    EXPECT_EQ(*(a + 1), tmp / "r/a/a1");
    EXPECT_NE(std::find(paths.begin(), paths.end(), tmp / "r/b.app"), paths.end());

    Container<WDIR> matching;
    SysIO::ScanDirectories(matching, (tmp / "r").c_str(), "a?", true);
    ASSERT_EQ(matching.Length(), 1);
    EXPECT_STREQ(matching[0]->name, "a1");
}

TEST(SysIOFilesTest, FileTestsAndSingleDeletions) {
    SysTempFolder tmp;
    SysWriteFile(tmp / "f", "x");
    fs::create_directory(tmp / "d");
    EXPECT_TRUE(SysIO::IsFile((tmp / "f").c_str()));
    EXPECT_FALSE(SysIO::IsDir((tmp / "f").c_str()));
    EXPECT_TRUE(SysIO::IsDir((tmp / "d").c_str()));
    EXPECT_FALSE(SysIO::IsFile((tmp / "d").c_str()));
    EXPECT_FALSE(SysIO::IsFile((tmp / "missing").c_str()));
    EXPECT_FALSE(SysIO::DelFile((tmp / "d").c_str()));
    EXPECT_TRUE(SysIO::DelFile((tmp / "f").c_str()));
    EXPECT_FALSE(SysIO::DelFile((tmp / "f").c_str()));
    SysWriteFile(tmp / "d/x", "x");
    EXPECT_FALSE(SysIO::DelDir((tmp / "d").c_str()));
    fs::remove(tmp / "d/x");
    EXPECT_TRUE(SysIO::DelDir((tmp / "d").c_str()));
}

TEST(SysIOFilesTest, DelDirRecursiveDeletesTheTreeAndTellsEachStep) {
    SysTempFolder tmp;
    fs::create_directories(tmp / "t/s1/s2");
    SysWriteFile(tmp / "t/a", "a");
    SysWriteFile(tmp / "t/s1/b", "b");
    SysWriteFile(tmp / "t/s1/s2/c", "c");
    FilesRecorder rec;
    EXPECT_TRUE(SysIO::DelDirRecursive((tmp / "t").c_str(), &rec));
    EXPECT_FALSE(SysExists(tmp / "t"));
    ASSERT_EQ(rec.steps.size(), 6u); // three files, three folders
    for (const auto& s : rec.steps) {
        EXPECT_EQ(s.op, 0);
        EXPECT_EQ(s.source, "<null>");
    }
    // Each folder is announced after everything inside it, the top one last.
    EXPECT_EQ(rec.steps.back().target, tmp / "t");
    EXPECT_FALSE(SysIO::DelDirRecursive((tmp / "t").c_str(), nullptr));
}

TEST(SysIOFilesTest, DelDirRecursiveRemovesLinksWithoutFollowingThem) {
    SysTempFolder tmp;
    fs::create_directories(tmp / "outside/precious");
    SysWriteFile(tmp / "outside/precious/data", "keep me");
    SysWriteFile(tmp / "outside/file", "keep me too");
    fs::create_directories(tmp / "t");
    fs::create_directory_symlink(tmp / "outside", tmp / "t/dirlink");
    fs::create_symlink(tmp / "outside/file", tmp / "t/filelink");
    EXPECT_TRUE(SysIO::DelDirRecursive((tmp / "t").c_str(), nullptr));
    EXPECT_FALSE(SysExists(tmp / "t"));
    EXPECT_EQ(SysReadFile(tmp / "outside/precious/data"), "keep me");
    EXPECT_EQ(SysReadFile(tmp / "outside/file"), "keep me too");

    // Given a link itself, only the link goes.
    fs::create_directory_symlink(tmp / "outside", tmp / "toplink");
    EXPECT_TRUE(SysIO::DelDirRecursive((tmp / "toplink").c_str(), nullptr));
    EXPECT_FALSE(SysExists(tmp / "toplink"));
    EXPECT_EQ(SysReadFile(tmp / "outside/precious/data"), "keep me");
}

TEST(SysIOFilesTest, DelDirRecursiveStopsAtAReadOnlySubTree) {
    if (SysRunningAsRoot()) GTEST_SKIP() << "the superuser may delete from read-only folders";
    SysTempFolder tmp;
    fs::create_directories(tmp / "t/ro");
    SysWriteFile(tmp / "t/ro/locked", "x");
    fs::permissions(tmp / "t/ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(SysIO::DelDirRecursive((tmp / "t").c_str(), nullptr));
    EXPECT_TRUE(SysExists(tmp / "t/ro/locked"));
}

TEST(SysIOFilesTest, CpyFileCopiesKeepsAndReportsFailure) {
    SysTempFolder tmp;
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    SysWriteFile(tmp / "src", big);
    EXPECT_TRUE(SysIO::CpyFile((tmp / "src").c_str(), (tmp / "dst").c_str(), e_FileOvr_OVERWRITE));
    EXPECT_EQ(SysReadFile(tmp / "dst"), big);

    SysWriteFile(tmp / "old", "old");
    EXPECT_TRUE(SysIO::CpyFile((tmp / "src").c_str(), (tmp / "old").c_str(), e_FileOvr_KEEP));
    EXPECT_EQ(SysReadFile(tmp / "old"), "old");
    EXPECT_TRUE(SysIO::CpyFile((tmp / "src").c_str(), (tmp / "old").c_str(), e_FileOvr_OVERWRITE));
    EXPECT_EQ(SysReadFile(tmp / "old"), big);

    // Failures are reported, and none leaves a temporary file behind.
    EXPECT_FALSE(SysIO::CpyFile((tmp / "nope").c_str(), (tmp / "x").c_str(), e_FileOvr_OVERWRITE));
    EXPECT_FALSE(
        SysIO::CpyFile((tmp / "src").c_str(), (tmp / "no/dir/x").c_str(), e_FileOvr_OVERWRITE));
    EXPECT_FALSE(SysExists(tmp / "no"));
    fs::create_directory(tmp / "folder");
    EXPECT_FALSE(
        SysIO::CpyFile((tmp / "src").c_str(), (tmp / "folder").c_str(), e_FileOvr_OVERWRITE));
    EXPECT_FALSE(
        SysIO::CpyFile((tmp / "folder").c_str(), (tmp / "y").c_str(), e_FileOvr_OVERWRITE));
    EXPECT_TRUE(FilesNoTempLeft(tmp.Path()));
}

TEST(SysIOFilesTest, CpyFileThatFailsMidWayKeepsTheOldTarget) {
    SysTempFolder tmp;
    SysWriteFile(tmp / "src", std::string(200000, 'n'));
    SysWriteFile(tmp / "dst", "the old contents");
    {
        SysFileSizeLimit limit(50000);
        EXPECT_FALSE(
            SysIO::CpyFile((tmp / "src").c_str(), (tmp / "dst").c_str(), e_FileOvr_OVERWRITE));
    }
    EXPECT_EQ(SysReadFile(tmp / "dst"), "the old contents");
    EXPECT_TRUE(FilesNoTempLeft(tmp.Path()));
}

TEST(SysIOFilesTest, CpyDirContentCopiesTheTreeIntoAnExistingFolderOnly) {
    SysTempFolder tmp;
    fs::create_directories(tmp / "s/sub/deeper");
    SysWriteFile(tmp / "s/a", "A");
    SysWriteFile(tmp / "s/sub/b", "B");
    SysWriteFile(tmp / "s/sub/deeper/c", "C");
    EXPECT_FALSE(SysIO::CpyDirContent((tmp / "s").c_str(), (tmp / "t").c_str(), e_FileOvr_OVERWRITE,
                                      nullptr));
    EXPECT_FALSE(SysExists(tmp / "t"));

    fs::create_directory(tmp / "t");
    FilesRecorder rec;
    EXPECT_TRUE(
        SysIO::CpyDirContent((tmp / "s").c_str(), (tmp / "t").c_str(), e_FileOvr_OVERWRITE, &rec));
    EXPECT_EQ(SysReadFile(tmp / "t/a"), "A");
    EXPECT_EQ(SysReadFile(tmp / "t/sub/b"), "B");
    EXPECT_EQ(SysReadFile(tmp / "t/sub/deeper/c"), "C");
    ASSERT_EQ(rec.steps.size(), 5u); // three copies and two folder creations
    EXPECT_EQ(rec.steps[0].op, 1);
    EXPECT_EQ(rec.steps[0].source, tmp / "s/a");
    EXPECT_EQ(rec.steps[0].target, tmp / "t/a");
    EXPECT_EQ(rec.steps[1].op, 1);
    EXPECT_EQ(rec.steps[1].source, "<null>");
    EXPECT_EQ(rec.steps[1].target, tmp / "t/sub");

    // Keep mode leaves a changed target alone.
    SysWriteFile(tmp / "t/a", "mine");
    EXPECT_TRUE(
        SysIO::CpyDirContent((tmp / "s").c_str(), (tmp / "t").c_str(), e_FileOvr_KEEP, nullptr));
    EXPECT_EQ(SysReadFile(tmp / "t/a"), "mine");
}

TEST(SysIOFilesTest, DelDirContentBySrcRemovesOnlyWhatTheCopyBrought) {
    SysTempFolder tmp;
    fs::create_directories(tmp / "s/sub");
    fs::create_directories(tmp / "s/gone");
    SysWriteFile(tmp / "s/a", "");
    SysWriteFile(tmp / "s/sub/b", "");
    fs::create_directories(tmp / "t/sub");
    fs::create_directories(tmp / "t/gone");
    SysWriteFile(tmp / "t/a", "");
    SysWriteFile(tmp / "t/mine", "");
    SysWriteFile(tmp / "t/sub/b", "");
    SysWriteFile(tmp / "t/sub/mine", "");
    FilesRecorder rec;
    EXPECT_TRUE(SysIO::DelDirContentBySrc((tmp / "s").c_str(), (tmp / "t").c_str(), true, &rec));
    EXPECT_FALSE(SysExists(tmp / "t/a"));
    EXPECT_FALSE(SysExists(tmp / "t/sub/b"));
    EXPECT_FALSE(SysExists(tmp / "t/gone"));
    EXPECT_TRUE(SysExists(tmp / "t/mine"));
    EXPECT_TRUE(SysExists(tmp / "t/sub/mine")); // a folder that still holds other files stays
    EXPECT_TRUE(SysIO::IsDir((tmp / "t").c_str()));
    for (const auto& s : rec.steps) EXPECT_EQ(s.op, 0);
}

TEST(SysIOFilesTest, FileSizeAndTimeCodes) {
    SysTempFolder tmp;
    unsigned long long size = 77;
    EXPECT_EQ(SysIO::FileSize(tmp.Path().c_str(), size), e_File_MISSING);
    EXPECT_EQ(SysIO::FileSize((tmp / "missing").c_str(), size), e_File_MISSING);
    EXPECT_EQ(size, 77u);
    SysWriteFile(tmp / "empty", "");
    EXPECT_EQ(SysIO::FileSize((tmp / "empty").c_str(), size), e_File_DONE);
    EXPECT_EQ(size, 0u);
    SysWriteFile(tmp / "five", "12345");
    EXPECT_EQ(SysIO::FileSize((tmp / "five").c_str(), size), e_File_DONE);
    EXPECT_EQ(size, 5u);

    utimbuf times{1000000000, 1234567890};
    ASSERT_EQ(::utime((tmp / "five").c_str(), &times), 0);
    long t = 0;
    EXPECT_EQ(SysIO::LastModifTime((tmp / "five").c_str(), t), e_File_DONE);
    EXPECT_EQ(t, 1234567890L);
    EXPECT_EQ(SysIO::LastModifTime((tmp / "missing").c_str(), t), e_File_MISSING);
}

TEST(SysIOFilesTest, WholeTextFilesRoundTripByteExact) {
    SysTempFolder tmp;
    DynamicString<char> text;
    text.SetString("line one\nz\xC3\xBC\xC3\x9F\n");
    EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR((tmp / "t.txt").c_str(), text), e_File_DONE);
    EXPECT_EQ(SysReadFile(tmp / "t.txt"), "line one\nz\xC3\xBC\xC3\x9F\n");
    DynamicString<char> back;
    EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR((tmp / "t.txt").c_str(), back), e_File_DONE);
    EXPECT_STREQ(back.Str(), text.Str());
    DynamicString<char> converted;
    EXPECT_EQ(SysIO::ReadTextUTF8FileToDASTR((tmp / "t.txt").c_str(), converted), e_File_DONE);
    EXPECT_STREQ(converted.Str(), text.Str());

    DynamicString<char> empty;
    EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR((tmp / "e.txt").c_str(), empty), e_File_DONE);
    EXPECT_TRUE(SysIO::IsFile((tmp / "e.txt").c_str()));
    back.SetString("stale");
    EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR((tmp / "e.txt").c_str(), back), e_File_DONE);
    EXPECT_STREQ(back.Str(), "");

    SysWriteFile(tmp / "nul.txt", std::string("ab\0cd", 5));
    EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR((tmp / "nul.txt").c_str(), back), e_File_DONE);
    EXPECT_STREQ(back.Str(), "ab");
}

TEST(SysIOFilesTest, WholeTextFileFailuresKeepWhatWasThere) {
    SysTempFolder tmp;
    DynamicString<char> text;
    text.SetString("x");
    EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR((tmp / "no/dir/t.txt").c_str(), text),
              e_File_NO_WRITE);
    EXPECT_FALSE(SysExists(tmp / "no"));
    EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(tmp.Path().c_str(), text), e_File_NO_WRITE);

    DynamicString<char> kept;
    kept.SetString("unchanged");
    EXPECT_EQ(SysIO::ReadTextUTF8FileToDASTR((tmp / "missing").c_str(), kept), e_File_MISSING);
    EXPECT_STREQ(kept.Str(), "unchanged");

    SysWriteFile(tmp / "t.txt", "the old text");
    std::string large(100000, 'q');
    DynamicString<char> big;
    big.SetString(large.c_str());
    {
        SysFileSizeLimit limit(4096);
        EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR((tmp / "t.txt").c_str(), big),
                  e_File_WRITE_FAIL);
    }
    EXPECT_EQ(SysReadFile(tmp / "t.txt"), "the old text");
    EXPECT_TRUE(FilesNoTempLeft(tmp.Path()));
}

TEST(SysIOFilesTest, ReadingAPipeDoesNotWaitForAWriter) {
    SysTempFolder tmp;
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
    DynamicString<char> text;
    EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR((tmp / "fifo").c_str(), text), e_File_NO_READ);
    EXPECT_FALSE(SysIO::CpyFile((tmp / "fifo").c_str(), (tmp / "x").c_str(), e_FileOvr_OVERWRITE));
    EXPECT_EQ(SysIO::OpenFileRecur((tmp / "fifo").c_str(), e_RW_READ), nullptr);
    EXPECT_EQ(SysIO::OpenFileRecur(tmp.Path().c_str(), e_RW_READ), nullptr);
}

} // namespace
