#include "base/Path.h"
#include "base/Container.h"

#include "StringTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PathP = Path<char>;

std::vector<std::string> Components(const PathP& p) {
    Container<DynamicString<char>> parts;
    p.DecomposePath(parts);
    return Texts(parts);
}

} // namespace

TEST(Path, ConstructorCutsTheExtension) {
    struct Case {
        const char* text;
        bool cut;
        const char* result;
        int length;
    };
    const Case cases[] = {
        {"lib/wall.s2d", true, "lib/wall", 9},
        {"lib.d/wall", true, "lib.d/wall", 11},
        {"wall", true, "wall", 5},
        {".hidden", true, "", 1},
        {"lib/wall.s2d", false, "lib/wall.s2d", 13},
        {"a.b.c", true, "a.b", 4},
        {"dir/", true, "dir/", 5},
        {"", true, "", 1},
        {"lib\\wall.s2d", true, "lib\\wall", 9}, // a backslash is an ordinary character here
        {"x.y/z.", true, "x.y/z", 6},
    };
    for (const Case& c : cases) {
        const PathP p(c.text, c.cut);
        EXPECT_STREQ(p.Str(), c.result) << c.text;
        EXPECT_EQ(p.Length(), c.length) << c.text;
    }
    const PathP none(nullptr, true);
    EXPECT_EQ(none.Length(), 0);
}

TEST(Path, JoinPutsExactlyOneSeparatorBetween) {
    struct Case {
        const char* path; // null: a length-0 path
        const char* component;
        const char* result;
    };
    const Case cases[] = {
        {"/Users/me", "Library", "/Users/me/Library"},
        {"/Users/me/", "/Library", "/Users/me/Library"},
        {"/Users/me/", "Library", "/Users/me/Library"},
        {"/Users/me", "/Library", "/Users/me/Library"},
        {nullptr, "/tmp", "/tmp"},
        {"", "/tmp", "/tmp"},
        {nullptr, "tmp/", "tmp/"},
        {"/tmp", "", "/tmp"},
        {"/tmp", nullptr, "/tmp"},
        {"a//", "/b", "a//b"},
        {"a", "b\\c", "a/b\\c"},
        {"/", "/", "/"},
        {"/", "x", "/x"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.path ? c.path : "<none>") + " + " +
                                 (c.component ? c.component : "<null>");
        PathP joined(c.path, false);
        joined.JoinPath(c.component);
        EXPECT_STREQ(joined.Str(), c.result) << what;
        EXPECT_EQ(joined.Length(),
                  static_cast<int>(std::strlen(c.result)) + (joined.Length() == 0 ? 0 : 1))
            << what;

        PathP added(c.path, false);
        DynamicString<char> comp(c.component);
        added += comp;
        EXPECT_STREQ(added.Str(), c.result) << what;

        const PathP base(c.path, false);
        const PathP sum = base + comp;
        EXPECT_STREQ(sum.Str(), c.result) << what;
        EXPECT_STREQ(base.Str(), c.path ? c.path : "") << "operator+ leaves the path: " << what;
    }
}

TEST(Path, JoinWithItself) {
    PathP p("/x/", false);
    p += p;
    EXPECT_STREQ(p.Str(), "/x/x/");
    PathP q("a", false);
    q.JoinPath(q.Str());
    EXPECT_STREQ(q.Str(), "a/a");
}

TEST(Path, JoinsSeveralComponents) {
    PathP p("/Users/me", false);
    p.JoinPath("Library/");
    p.JoinPath("/Preferences");
    p += DynamicString<char>("options.cfg");
    EXPECT_STREQ(p.Str(), "/Users/me/Library/Preferences/options.cfg");
    EXPECT_EQ(p.Length(), static_cast<int>(std::strlen(p.Str())) + 1);
}

TEST(Path, DecomposeSplitsAtEverySeparator) {
    struct Case {
        const char* path;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"/Users/me/Library", {"", "Users", "me", "Library"}},
        {"a//b/", {"a", "", "b"}},
        {"abc", {"abc"}},
        {"/", {""}},
        {"", {}},
        {"a\\b", {"a\\b"}},
        {"//", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Components(PathP(c.path, false)), c.parts) << c.path;
    EXPECT_TRUE(Components(PathP()).empty());
}

TEST(Path, DecomposeEndsAComponentAtAnEmbeddedNul) {
    PathP p;
    p.SetString("ab\0c/d", 6);
    EXPECT_EQ(Components(p), (std::vector<std::string>{"ab", "c", "d"}));
}

TEST(Path, DecomposeAppendsToWhatTheContainerHolds) {
    Container<DynamicString<char>> parts;
    PathP("x/y", false).DecomposePath(parts);
    PathP("/z", false).DecomposePath(parts);
    ASSERT_EQ(parts.Length(), 4);
    EXPECT_STREQ(parts[0]->Str(), "x");
    EXPECT_STREQ(parts[1]->Str(), "y");
    EXPECT_STREQ(parts[2]->Str(), "");
    EXPECT_EQ(parts[2]->Length(), 1);
    EXPECT_STREQ(parts[3]->Str(), "z");
    EXPECT_EQ(parts.Capacity(), 16);
}

TEST(Path, DecomposeAndJoinRebuildAnAbsolutePath) {
    const PathP original("/Users/me/Library/shapes", false);
    Container<DynamicString<char>> parts;
    original.DecomposePath(parts);
    PathP rebuilt;
    for (int i = 0; i < parts.Length(); ++i) {
        if (i == 0 && parts[i]->IsEmpty())
            rebuilt.SetString("/");
        else
            rebuilt += *parts[i];
    }
    EXPECT_TRUE(rebuilt.IsEqual(original));
}
