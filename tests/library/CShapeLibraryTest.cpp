/*
 * Checks the thumbnail panel by recording what it draws and what it tells its host, with no real
 * window. ThumbArea stores the drawing calls, ThumbPanel the host calls, and ThumbFixture prepares
 * a CShapeLibrary over one folder of small 1D files. The drawing step computes cell size and page
 * starts, and mouse events are resolved against that layout, so click tests draw first. The
 * callback tests reach the libraries through the global glv, which holds plain pointers and is
 * reset around each use.
 */
#include "library/CShapeLibrary.h"

#include "library/ParamPreset.h"

#include "LibStoreKit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr char const* c_thumbLine =
    "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n1 0 0 1\n";
// Same header as the text above but with no curve, so the file is listed and can be read, yet
// gives no usable thumbnail.
constexpr char const* c_thumbEmpty = "shape library 1D version 2\n0\n1 1 0\n-1\n0\n";

struct ThumbCall {
    char kind; // 'F' fill, 'B' border, 'L' line, 'T' text
    // The meaning depends on kind. A fill has colour in a to c and x, y, width, height in d to g.
    // A border has indent in a and its rectangle in b to e. A line has colour in a and its ends in
    // b to e, and a text has colour in a and its position in b and c.
    int a, b, c, d, e, f, g;
    std::string text;
};

class ThumbArea : public LibDrawArea {
public:
    std::vector<ThumbCall> calls;
    void FillRect(int r, int g, int b, int x, int y, int w, int h) override {
        calls.push_back({'F', r, g, b, x, y, w, h, ""});
    }
    void Border(int indent, int x, int y, int w, int h) override {
        calls.push_back({'B', indent, x, y, w, h, 0, 0, ""});
    }
    void Line(int color, int x1, int y1, int x2, int y2) override {
        calls.push_back({'L', color, x1, y1, x2, y2, 0, 0, ""});
    }
    void Text(char const* text, int color, int x, int y) override {
        calls.push_back({'T', color, x, y, 0, 0, 0, 0, text});
    }
    int Count(char k) const {
        int n = 0;
        for (auto const& c : calls) n += c.kind == k;
        return n;
    }
};

class ThumbPanel : public LibPanelHost {
public:
    // The raw pointers are kept, not the values behind them, so a test must read them while the
    // library or descriptor they point into is alive.
    std::vector<std::pair<int, void const*>> values;
    int refreshes = 0;
    int flashes = 0;
    void SetValue(int id, void const* v) override { values.push_back({id, v}); }
    void RefreshView() override { ++refreshes; }
    void FlashEmptyPanel() override { ++flashes; }
};

// A 1D library whose folder "F" holds n files, those listed in bad not usable.
class ThumbFixture {
public:
    LibRoot lib;
    std::string root = lib.Root();
    MemElements mem;
    st_LIB_OPTIONS desc{};
    CShapeLibrary store;

    // The numbers in bad are those in the file names, not slots. IndexOf turns a name into its
    // slot, as the scan order is not fixed.
    ThumbFixture(int n, std::vector<int> const& bad = {}, int rows = 2) {
        for (int k = 0; k < n; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "s%02d.s1d", k);
            bool const isBad = std::find(bad.begin(), bad.end(), k) != bad.end();
            lib.Put("/ShapeLib1D", "F", name, isBad ? c_thumbEmpty : c_thumbLine);
        }
        desc.libType = 0;
        desc.primitive = -1;
        desc.previewRows = rows;
        store.IniElemRootPathNotify(&mem, root.c_str(), SSlave<Cell>());
        store.libraries.Add(&desc, 1);
        store.ChangeLibIndex_LOCK(0, true);
        // Scans list in the system's order; the thumbnails follow the file list.
    }
    int IndexOf(char const* name) const {
        for (int k = 0; k < store.files.Length(); ++k)
            if (std::string(store.files[k]->name) == name) return k;
        return -1;
    }
};

} // namespace

TEST(ThumbnailPanel, LayoutPagesAndScrollBar) {
    ThumbFixture f(20);
    ASSERT_EQ(f.store.files.Length(), 20);
    ThumbArea area;
    // Two rows in a height of 146 give cells of 73, and a width of 300 holds four of them. A page
    // thus has eight cells, and 20 files start pages at 0, 8 and 16.
    f.store.drawLib(area, 300, 146);
    EXPECT_EQ(f.store.thumbSize, 73);
    ASSERT_EQ(f.store.PageCount(), 3);
    EXPECT_EQ(f.store.pageStarts[0], 0);
    EXPECT_EQ(f.store.pageStarts[1], 8);
    EXPECT_EQ(f.store.pageStarts[2], 16);
    EXPECT_EQ(f.store.page, 0);
    // Background, the current file's frame, eight thumbnails of one line each, the bar.
    EXPECT_EQ(area.calls[0].kind, 'F');
    EXPECT_EQ(area.calls[0].a, 130);
    EXPECT_EQ(area.calls[0].f, 300);
    EXPECT_EQ(area.Count('L'), 8);
    bool column = false;
    for (auto const& c : area.calls)
        column = column || (c.kind == 'F' && c.d == 300 - 17 && c.a == 209 && c.g == 146);
    EXPECT_TRUE(column) << "the scroll bar is drawn";
    ASSERT_GE(area.Count('B'), 2);
    // The first border recorded is the frame of the current file, index 0, so it must lie on the
    // upper left cell.
    ThumbCall const* frame = nullptr;
    for (auto const& c : area.calls)
        if (c.kind == 'B' && frame == nullptr) frame = &c;
    EXPECT_EQ(frame->b, 0);
    EXPECT_EQ(frame->c, 0);
    EXPECT_EQ(frame->d, 73);
    EXPECT_EQ(frame->e, 74);

    // Eight files fill one page exactly, and a single page needs no scroll bar, so the bar's grey
    // 209 must not appear.
    ThumbFixture small(8);
    ThumbArea area2;
    small.store.drawLib(area2, 300, 146);
    EXPECT_EQ(small.store.PageCount(), 1);
    for (auto const& c : area2.calls) EXPECT_FALSE(c.kind == 'F' && c.a == 209);
}

TEST(ThumbnailPanel, ThePageOfTheCurrentFileIsShownFirst) {
    ThumbFixture f(20);
    // File 17 lies on the page that starts at 16. That page holds files 16 to 19, hence four
    // lines.
    f.desc.fileIndex = 17;
    ThumbArea area;
    f.store.drawLib(area, 300, 146);
    EXPECT_EQ(f.store.page, 2);
    EXPECT_EQ(area.Count('L'), 4);
}

TEST(ThumbnailPanel, ScrollBarClicks) {
    ThumbFixture f(20);
    ThumbArea area;
    f.store.drawLib(area, 300, 146);
    EXPECT_TRUE(f.store.mouseEvent(295, 5));
    EXPECT_EQ(f.store.page, 0);
    // The last click position is remembered and a repeat is ignored. Later clicks therefore shift
    // x or y slightly to count as new ones.
    EXPECT_FALSE(f.store.mouseEvent(295, 5)) << "the same position twice";
    EXPECT_TRUE(f.store.mouseEvent(295, 80));
    EXPECT_EQ(f.store.page, 1) << "(80 - 12) / (122 / 3)";
    EXPECT_TRUE(f.store.mouseEvent(295, 140));
    EXPECT_EQ(f.store.page, 2);
    EXPECT_TRUE(f.store.mouseEvent(296, 140));
    EXPECT_EQ(f.store.page, 2) << "already the last page";
    // (138 - 12) / (122 / 3) gives 3, one more than the last page index, so the result has to be
    // held at 2.
    EXPECT_TRUE(f.store.mouseEvent(295, 138));
    EXPECT_EQ(f.store.page, 2) << "the track's end stays within the pages";
    // At y 12 the click still steps back one page, from 2 to 1. Treated as a track position it
    // would have given page 0.
    EXPECT_TRUE(f.store.mouseEvent(295, 12));
    EXPECT_EQ(f.store.page, 1);
}

TEST(ThumbnailPanel, ManyPagesNeverDivideByZero) {
    // One row in a 20 by 20 panel leaves room for one thumbnail a page. That makes 130 pages on a
    // track of 122, so 122 / 130 in whole numbers is 0 and cannot be used as a divisor.
    ThumbFixture f(130, {}, 1);
    ThumbArea area;
    f.store.drawLib(area, 20, 20);
    ASSERT_GT(f.store.PageCount(), 122) << "one thumbnail a page";
    int const n = f.store.PageCount();
    for (int y = 13; y < 139; y += 7) {
        EXPECT_TRUE(f.store.mouseEvent(15, y));
        EXPECT_GE(f.store.page, 0);
        EXPECT_LT(f.store.page, n);
    }
    EXPECT_TRUE(f.store.mouseEvent(15, 138));
    EXPECT_EQ(f.store.page, n - 1);
}

TEST(ThumbnailPanel, ClicksSelectTheCellTheyFallIn) {
    ThumbFixture f(6);
    ThumbArea area;
    f.store.drawLib(area, 300, 146);
    EXPECT_FALSE(f.store.mouseEvent(0, 0)) << "the left and upper edges belong to no cell";
    // A cell owns its right and lower edge: x 73 is still in the first column and 74 in the
    // second. With four columns, the first cell of the second row is file 4.
    EXPECT_TRUE(f.store.mouseEvent(73, 73));
    EXPECT_EQ(f.desc.fileIndex, 0);
    EXPECT_TRUE(f.store.mouseEvent(74, 73));
    EXPECT_EQ(f.desc.fileIndex, 1);
    EXPECT_EQ(f.store.TagC(BShapeLibrary::e_FileIndex).Int(), 1);
    EXPECT_TRUE(f.store.mouseEvent(10, 74));
    EXPECT_EQ(f.desc.fileIndex, 4);
    // x 200 is column 2 and y 100 is row 1, which gives 4 + 2 = 6, while the last of the six files
    // is 5.
    EXPECT_FALSE(f.store.mouseEvent(200, 100)) << "past the last file";
    EXPECT_FALSE(f.store.mouseEvent(200, 100));
}

TEST(ThumbnailPanel, UnusableFilesTakeNoCell) {
    ThumbFixture f(4, {0});
    int const bad = f.IndexOf("s00.s1d");
    ASSERT_GE(bad, 0);
    ThumbArea area;
    f.store.drawLib(area, 300, 146);
    EXPECT_EQ(area.Count('L'), 3);
    // The unusable file takes no cell, so cell numbers and file indices can differ, and a click
    // has to count usable files to find its target.
    EXPECT_TRUE(f.store.mouseEvent(10, 10));
    EXPECT_NE(f.desc.fileIndex, bad);
    EXPECT_FALSE(f.store.IsThumbCounting(bad));
}

TEST(ThumbnailPanel, TagsSelectFolderAndFile) {
    ThumbFixture f(3);
    *f.store.TagM(BShapeLibrary::e_FileIndex).IntDirt() = 2;
    // The tag was changed and marked dirty just above. Refresh is the step that carries it into
    // the descriptor.
    f.store.Refresh();
    EXPECT_EQ(f.desc.fileIndex, 2);
    *f.store.TagM(BShapeLibrary::e_FileIndex).IntDirt() = 9;
    f.store.Refresh();
    EXPECT_EQ(f.desc.fileIndex, 2) << "an index past the files changes nothing";
}

TEST(ThumbnailPanel, ThumbDrawMapsTheSquareToTheCell) {
    ThumbArea area;
    CThumbDraw d(area, 100, 10, 20);
    d.m_scaleX = 0.5;
    d.m_offsetX = 0.25;
    Vec3<double> a(0, 0, 0), b(1, 1, 0);
    // x is scaled, shifted, then mapped to the cell: 0 gives 10 + 0.25 * 100 = 35 and 1 gives 10 +
    // 0.75 * 100 = 85. y is flipped because the screen runs downwards, so 0 lands at 120 and 1 at
    // 20.
    d.DRAW_LINE_SEG(a, b, 3);
    ASSERT_EQ(area.calls.size(), 1u);
    EXPECT_EQ(area.calls[0].b, 35);
    EXPECT_EQ(area.calls[0].c, 120);
    EXPECT_EQ(area.calls[0].d, 85);
    EXPECT_EQ(area.calls[0].e, 20);
    char text[] = "a";
    d.DRAW_TEXT(text, b, 10);
    EXPECT_EQ(area.calls[1].text, "a");
    EXPECT_EQ(area.calls[1].a, 10);
}

TEST(ThumbnailPanelCallbacks, WithoutLibrariesNothingFails) {
    // The globals are cleared so that no library set by another test is in reach. Drawing then
    // gives the background alone, and the buttons must return without sending a value.
    glv = LibPanelGlobals();
    ThumbPanel panel;
    ThumbArea area;
    DrawFunc_libthumb_F(panel, 0x8510, area, 50, 40);
    ASSERT_EQ(area.calls.size(), 1u);
    EXPECT_EQ(area.calls[0].a, 130);
    EXPECT_EQ(panel.refreshes, 1);
    ZoomFunc_libthumb_F2(panel, 0x8510, 3, 3, 1);
    EXPECT_EQ(panel.values.size(), 0u);
    EXPECT_EQ(PopCnt_dir_F(), 0);
    EXPECT_EQ(PopFnc_preset_P(0), nullptr);
    Btn_savePreset_P(panel, 0x8631);
    Btn_delPreset_P(panel, 0x8632);
    Btn_newlib_P(panel, 0x8634);
    Btn_dellib_P(panel, 0x8635);
    EXPECT_EQ(panel.values.size(), 0u);
}

TEST(ThumbnailPanelCallbacks, PopupsClicksAndPresetButtons) {
    LibServices services;
    ThumbFixture f(3);
    glv = LibPanelGlobals();
    // A borrowed pointer to a local store, so glv has to be reset before this test ends.
    glv.thumbLib = &f.store;
    EXPECT_EQ(PopCnt_dir_F(), 1);
    EXPECT_STREQ(PopFnc_dir_F(0), "F");
    EXPECT_EQ(PopFnc_dir_F(1), nullptr);
    EXPECT_EQ(PopCnt_preset_F(), 3);
    EXPECT_NE(PopFnc_preset_F(2), nullptr);
    EXPECT_EQ(PopFnc_preset_F(-1), nullptr);
    ThumbPanel panel;
    ThumbArea area;
    DrawFunc_libthumb_F(panel, 0x8510, area, 300, 146);
    // x 80 falls in the second cell, which spans 74 to 146, so the host receives index 1. The draw
    // call before it supplies the layout for this.
    ZoomFunc_libthumb_F(panel, 0x8510, 80, 10, 1);
    ASSERT_EQ(panel.values.size(), 1u);
    EXPECT_EQ(panel.values[0].first, 0x8510);
    EXPECT_EQ(*static_cast<int const*>(panel.values[0].second), 1);
    EXPECT_EQ(panel.flashes, 1);
    EXPECT_EQ(f.desc.fileIndex, 1);

    // The preset library of the shingles panel.
    LibRoot presets;
    presets.Folder("/ShingleRoof", "Roofs");
    std::string const proot = presets.Root();
    st_LIB_OPTIONS pd{};
    pd.libType = 10;
    pd.primitive = -1;
    pd.previewRows = 1;
    BShapeLibrary plib;
    plib.IniElemRootPathNotify(&f.mem, proot.c_str(), SSlave<Cell>());
    plib.libraries.Add(&pd, 1);
    plib.ChangeLibIndex_LOCK(0, true);
    // The save button asks the owner for the current preset, so the values set below are the ones
    // that must reach the file.
    struct Owner : LibPresetOwner {
        ShinglesPreset preset;
        ParamPreset* CurrentPreset() override { return &preset; }
    } owner;
    owner.preset.m_flags = 2;
    owner.preset.m_values[0] = 0.5;
    glv.presetLib = &plib;
    glv.presetOwner = &owner;
    services.SetReply("steep");
    ThumbPanel p2;
    Btn_savePreset_P(p2, 0x8631);
    ASSERT_EQ(plib.files.Length(), 1);
    EXPECT_STREQ(plib.files[0]->name, "steep.psr");
    ASSERT_EQ(p2.values.size(), 1u);
    EXPECT_EQ(p2.values[0].first, c_libPresetPopupId);
    // The popup receives the address of the descriptor's own index, so the descriptor has to
    // outlive the panel's use of it.
    EXPECT_EQ(p2.values[0].second, &pd.fileIndex);
    // Loading into a fresh preset goes past the store's list and proves that the flags and the
    // value were written to disk.
    ShinglesPreset back;
    ASSERT_TRUE(back.LoadFile(proot.c_str(), "Roofs", "steep.psr"));
    EXPECT_EQ(back.m_flags, 2);
    EXPECT_EQ(back.m_values[0], 0.5);

    // A new panel for each button keeps the counts of recorded values separate.
    ThumbPanel p3;
    Btn_delPreset_P(p3, 0x8632);
    EXPECT_EQ(plib.files.Length(), 0);
    ASSERT_EQ(p3.values.size(), 1u);
    EXPECT_EQ(p3.values[0].second, nullptr) << "no file left to name";
    services.SetReply("Flat");
    ThumbPanel p4;
    Btn_newlib_P(p4, 0x8634);
    EXPECT_EQ(plib.folders.Length(), 2);
    ASSERT_EQ(p4.values.size(), 2u);
    EXPECT_EQ(p4.values[1].first, c_libFolderPopupId);
    EXPECT_EQ(p4.values[1].second, &pd.dirIndex);
    ThumbPanel p5;
    Btn_dellib_P(p5, 0x8635);
    EXPECT_EQ(plib.folders.Length(), 1);
    // Clears the pointers to the libraries and the owner, which are locals of this test and are
    // about to be destroyed.
    glv = LibPanelGlobals();
}
