/*
 * Shows the current folder as pages of square thumbnails, turns mouse positions into page changes
 * or file selections, and supplies the panel's popups and buttons. Drawing stores the panel and
 * thumbnail sizes and rebuilds the page starts; mouse handling depends on these values, so it
 * works on the layout last drawn. One layout walk serves both drawing and hit testing. The
 * callbacks reach their libraries through the shared glv record and accept a null library there.
 */
#include "library/CShapeLibrary.h"

#include "base/WrapIndex.h"
#include "library/OldLibFile.h"
#include "library/ParamPreset.h"

#include <memory>

LibPanelGlobals glv;

namespace {

// The scroll bar: its column width and the fixed rows of its arrows.
constexpr int c_thumbBarWidth = 13;
constexpr int c_thumbBarTop = 12;
constexpr int c_thumbBarBottom = 139;
constexpr int c_thumbBarSpan = 122;

void ThumbFill(LibDrawArea& a, int grey, int x, int y, int w, int h) {
    a.FillRect(grey, grey, grey, x, y, w, h);
}

// Needs n of at least 1, since it divides by it; drawLib calls it from two pages up. With h = 148
// the track is 124 high, so page 1 of 4 gets a box that starts at row 12 + 31 = 43 and is 31 high.
void ThumbDrawBar(LibDrawArea& a, int w, int h, int page, int n) {
    ThumbFill(a, 209, w - 17, 0, 1, h);
    ThumbFill(a, 0, w - 14, 0, 1, h);
    for (int k = 0; k < 5; ++k) {
        ThumbFill(a, 0, w - 7 - k, 3 + k, 1 + 2 * k, 1);
        ThumbFill(a, 0, w - 7 - k, 145 - k, 1 + 2 * k, 1);
    }
    ThumbFill(a, 0, w - 13, 11, 13, 1);
    ThumbFill(a, 174, w - 13, 12, 13, 1);
    ThumbFill(a, 0, w - 13, 136, 13, 1);
    ThumbFill(a, 174, w - 13, 137, 13, 1);
    int const track = h - 24;
    a.Border(0, w - 13, 12 + int(double(page) / n * track), 13, int(double(track) / n));
}

CShapeLibrary* ThumbLibF() {
    return glv.thumbLib;
}
CShapeLibrary* ThumbLibF2() {
    return glv.thumbLib2;
}

int ThumbDirCount(BShapeLibrary const* lib) {
    return lib != nullptr ? lib->folders.Length() : 0;
}
char const* ThumbDirName(BShapeLibrary const* lib, int i) {
    if (lib == nullptr || i < 0 || i >= lib->folders.Length() || lib->folders[i] == nullptr)
        return nullptr;
    // The pointer leads into the list entry, so it holds only until the folder list changes. An
    // index out of range gives null.
    return lib->folders[i]->name;
}
int ThumbFileCount(BShapeLibrary const* lib) {
    return lib != nullptr ? lib->files.Length() : 0;
}
char const* ThumbFileName(BShapeLibrary const* lib, int i) {
    if (lib == nullptr || i < 0 || i >= lib->files.Length() || lib->files[i] == nullptr)
        return nullptr;
    return lib->files[i]->name;
}

void ThumbDraw(CShapeLibrary* lib, LibPanelHost& panel, LibDrawArea& area, int w, int h) {
    if (lib != nullptr)
        lib->drawLib(area, w, h);
    else
        area.FillRect(130, 130, 130, 0, 0, w, h);
    panel.RefreshView();
}

void ThumbZoom(CShapeLibrary* lib, LibPanelHost& panel, int controlId, int x, int y) {
    if (lib != nullptr && lib->mouseEvent(x, y)) {
        // Being static, the value keeps its address after this call returns.
        static int const one = 1;
        panel.SetValue(controlId, &one);
        panel.FlashEmptyPanel();
    }
    panel.RefreshView();
}

// The popups' values: the index when it names an entry, else none.
void ThumbSetPopups(LibPanelHost& panel, BShapeLibrary& lib, bool folder) {
    st_LIB_OPTIONS* d = lib.current;
    panel.SetValue(c_libPresetPopupId,
                   d != nullptr && d->fileIndex >= 0 && d->fileIndex < lib.files.Length()
                       ? &d->fileIndex
                       : nullptr);
    // Saving or deleting a preset leaves the folder list alone, so those buttons skip this part.
    if (folder)
        panel.SetValue(c_libFolderPopupId,
                       d != nullptr && d->dirIndex >= 0 && d->dirIndex < lib.folders.Length()
                           ? &d->dirIndex
                           : nullptr);
}

} // namespace

// ---- CThumbDraw
// ------------------------------------------------------------------------------------

void CThumbDraw::Pixel(Vec3<double> const& p, int& x, int& y) const {
    x = cellX + int((p.x * m_scaleX + m_offsetX) * cellSize);
    // Shape y points up and pixel rows run down, hence the 1.0 minus. With scale 1, offset 0 and a
    // cell of 100 pixels at row 0, y = 0.25 lands on row 75.
    y = cellY + int((1.0 - p.y * m_scaleY - m_offsetY) * cellSize);
}

void CThumbDraw::DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int color) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Pixel(a, x1, y1);
    Pixel(b, x2, y2);
    area.Line(color, x1, y1, x2, y2);
}

void CThumbDraw::DRAW_TEXT(char* text, Vec3<double>& p, int color) {
    int x = 0, y = 0;
    Pixel(p, x, y);
    area.Text(text, color, x, y);
}

// ---- CShapeLibrary
// ---------------------------------------------------------------------------------

// A loader must not outlive the panel form it loads for.
CShapeLibrary::~CShapeLibrary() {
    ReleaseLoader();
}

void CShapeLibrary::Refresh() {
    if (TagCount() > e_FileIndex) {
        // The folder is handled first because changing it rebuilds files, and the file index below
        // must be tested against the new list. An index out of range is ignored.
        if (TagC(e_DirIndex).IsDirty()) ChangeDirIndex_LOCK(TagC(e_DirIndex).Int());
        if (TagC(e_FileIndex).IsDirty()) {
            int const v = TagC(e_FileIndex).Int();
            if (v >= 0 && current != nullptr && v < files.Length()) current->fileIndex = v;
        }
    }
    BShapeLibrary::Refresh();
}

int CShapeLibrary::Rows() const {
    return current != nullptr ? current->PreviewRows() : 1;
}

bool CShapeLibrary::IsThumbCounting(int i) {
    // A filled slot is not enough, because the object stays there even if its file could not be
    // read. The object's own validity decides whether it takes up a place.
    if (!IsPresetValid(i)) return false;
    OldLibFile const* f = presets[i];
    return f != nullptr && f->IsPresetValid();
}

void CShapeLibrary::refreshStages() {
    if (files.Length() <= 0 || current == nullptr) return;
    pageStarts.Reset();
    pageStarts.Add(0, 4);
    int const size = thumbSize > 0 ? thumbSize : 1;
    int const rows = Rows();
    int x = 0, row = 0;
    for (int k = 0; k < files.Length(); ++k) {
        if (!IsThumbCounting(k)) continue;
        // With a width of 300, thumbnails of 100 and 2 rows, a page holds 6, so 14 counting files
        // give the page starts 0, 6 and 12. LayoutPage must break rows and skip files by the same
        // rules, or pages would overlap or lose files.
        if (x + size > panelWidth) {
            x = 0;
            if (++row >= rows) {
                pageStarts.Add(k, 4);
                row = 0;
            }
        }
        x += size;
        // A page of -1 asks for the page of the selected file. The test follows the page break, so
        // a file that opens a new page is assigned to that page.
        if (k == current->fileIndex && page == -1) page = pageStarts.Length() - 1;
    }
}

int CShapeLibrary::ShownPage() const {
    int const n = pageStarts.Length();
    if (n <= 0) return 0;
    // Brings a page that no longer fits the page starts back into their range without changing the
    // stored value.
    return WrapIndex(page, n);
}

template <class F>
bool CShapeLibrary::LayoutPage(F&& visit) {
    int const n = pageStarts.Length();
    if (n <= 0) return false;
    int const size = thumbSize > 0 ? thumbSize : 1;
    int const rows = Rows();
    int x = 0, y = 0, row = 0;
    for (int k = pageStarts[ShownPage()]; k < files.Length(); ++k) {
        if (!IsThumbCounting(k)) continue;
        if (x + size > panelWidth) {
            x = 0;
            y += size;
            if (++row >= rows) return false;
        }
        // The visitor returns true to stop the walk, and that is the only way this method returns
        // true. Running past the last row or the last file gives false.
        if (visit(k, x, y)) return true;
        x += size;
    }
    return false;
}

void CShapeLibrary::drawLib(LibDrawArea& area, int width, int height) {
    area.FillRect(130, 130, 130, 0, 0, width, height);
    if (files.Length() <= 0 || current == nullptr) return;
    // The sizes must be set before refreshStages, which computes the page breaks from them.
    panelWidth = width;
    panelHeight = height;
    thumbSize = height / Rows();
    refreshStages();
    // The page is still -1 when the selected file has no counting thumbnail; a library on disk
    // then shows only the background.
    if (current->libType != -1 && page == -1) return;
    bool const labels = Rows() < 3;
    LayoutPage([&](int k, int x, int y) {
        if (k == current->fileIndex) area.Border(0, x, y, thumbSize, thumbSize + 1);
        // A slot may hold an object that is not a Shape; it keeps its place and border but draws
        // nothing.
        if (auto* shape = dynamic_cast<Shape*>(presets[k])) {
            CThumbDraw draw(area, thumbSize, x, y);
            shape->drawShapeThumb(draw, labels);
        }
        return false;
    });
    int const n = pageStarts.Length();
    if (n >= 2) ThumbDrawBar(area, width, height, ShownPage(), n);
}

bool CShapeLibrary::mouseEvent(int x, int y) {
    if (files.Length() <= 0 || current == nullptr) return false;
    // Repeated calls at one position act once, so an arrow does not run on through the pages while
    // the pointer rests.
    if (x == lastMouseX && y == lastMouseY) return false;
    lastMouseX = x;
    lastMouseY = y;
    int const n = pageStarts.Length();
    if (n >= 2 && x > panelWidth - c_thumbBarWidth) {
        if (y <= c_thumbBarTop) {
            if (page > 0) --page;
        } else if (y >= c_thumbBarBottom) {
            if (page < n - 1) ++page;
        } else {
            // One slot of the track per page; with more pages than track pixels the slots
            // would be 0 wide, so the position is scaled instead.
            int const slot = c_thumbBarSpan / n;
            // With 4 pages a slot is 30 rows high, so y = 80 gives (80 - 12) / 30 = page 2. Near
            // the bottom, y = 138 gives 4, which the limit below turns into page 3.
            int p = slot > 0 ? (y - c_thumbBarTop) / slot
                             : int((long long)(y - c_thumbBarTop) * n / c_thumbBarSpan);
            if (p > n - 1) p = n - 1;
            if (p < 0) p = 0;
            page = p;
        }
        return true;
    }
    return LayoutPage([&](int k, int cx, int cy) {
        // The left and top edges are excluded and the right and bottom ones included, so a point
        // on a shared edge belongs to one thumbnail.
        if (cx < x && x <= cx + thumbSize && cy < y && y <= cy + thumbSize) {
            current->fileIndex = k;
            // The tag receives the same index as the descriptor, so a later Refresh does not bring
            // back an older selection.
            if (int* v = TagM(e_FileIndex).IntDirt()) *v = k;
            return true;
        }
        return false;
    });
}

// ---- Panel callbacks
// -------------------------------------------------------------------------------

void DrawFunc_libthumb_F(LibPanelHost& panel, int, LibDrawArea& area, int w, int h) {
    // Callbacks ending in F use thumbLib, those in F2 use thumbLib2, and those in P use presetLib.
    ThumbDraw(ThumbLibF(), panel, area, w, h);
}
void DrawFunc_libthumb_F2(LibPanelHost& panel, int, LibDrawArea& area, int w, int h) {
    ThumbDraw(ThumbLibF2(), panel, area, w, h);
}
void ZoomFunc_libthumb_F(LibPanelHost& panel, int controlId, int x, int y, int) {
    ThumbZoom(ThumbLibF(), panel, controlId, x, y);
}
void ZoomFunc_libthumb_F2(LibPanelHost& panel, int controlId, int x, int y, int) {
    ThumbZoom(ThumbLibF2(), panel, controlId, x, y);
}
int PopCnt_dir_F() {
    return ThumbDirCount(glv.thumbLib);
}
int PopCnt_dir_F2() {
    return ThumbDirCount(glv.thumbLib2);
}
int PopCnt_dir_P() {
    return ThumbDirCount(glv.presetLib);
}
char const* PopFnc_dir_F(int i) {
    return ThumbDirName(glv.thumbLib, i);
}
char const* PopFnc_dir_F2(int i) {
    return ThumbDirName(glv.thumbLib2, i);
}
char const* PopFnc_dir_P(int i) {
    return ThumbDirName(glv.presetLib, i);
}
int PopCnt_preset_F() {
    return ThumbFileCount(glv.thumbLib);
}
int PopCnt_preset_F2() {
    return ThumbFileCount(glv.thumbLib2);
}
int PopCnt_preset_P() {
    return ThumbFileCount(glv.presetLib);
}
char const* PopFnc_preset_F(int i) {
    return ThumbFileName(glv.thumbLib, i);
}
char const* PopFnc_preset_F2(int i) {
    return ThumbFileName(glv.thumbLib2, i);
}
char const* PopFnc_preset_P(int i) {
    return ThumbFileName(glv.presetLib, i);
}

void Btn_savePreset_P(LibPanelHost& panel, int) {
    BShapeLibrary* lib = glv.presetLib;
    if (lib == nullptr || glv.presetOwner == nullptr || lib->current == nullptr) return;
    ParamPreset* src = glv.presetOwner->CurrentPreset();
    int const type = lib->CurLibType();
    if (src == nullptr || type < 0 || lib->m_elements == nullptr) return;
    std::unique_ptr<OldLibFile> obj(OldLibFile::FactoryLibFile(*lib->m_elements, e_LibType(type)));
    auto* preset = dynamic_cast<ParamPreset*>(obj.get());
    if (preset == nullptr) return;
    // The library gets a copy, so the preset being edited stays with its owner and later edits do
    // not reach the stored one.
    preset->Copy(src);
    int const i = lib->current->fileIndex;
    char const* suggested = i >= 0 && i < lib->files.Length() ? lib->files[i]->name : nullptr;
    if (!lib->movePreset_LOCK(suggested, obj.get())) return;
    // movePreset_LOCK returned true, so the store owns the object now; without this release it
    // would be deleted twice. On failure the unique_ptr frees it.
    obj.release();
    ThumbSetPopups(panel, *lib, false);
    panel.RefreshView();
}

void Btn_delPreset_P(LibPanelHost& panel, int) {
    BShapeLibrary* lib = glv.presetLib;
    if (lib == nullptr) return;
    lib->delPreset_LOCK();
    // The popups are set whether or not the deletion worked, so they match the lists in both
    // cases.
    ThumbSetPopups(panel, *lib, false);
    panel.RefreshView();
}

void Btn_newlib_P(LibPanelHost& panel, int) {
    BShapeLibrary* lib = glv.presetLib;
    if (lib == nullptr) return;
    lib->AddLibDir_LOCK();
    ThumbSetPopups(panel, *lib, true);
    panel.RefreshView();
}

void Btn_dellib_P(LibPanelHost& panel, int) {
    BShapeLibrary* lib = glv.presetLib;
    if (lib == nullptr) return;
    lib->DelLibDir_LOCK();
    // Removing a folder also changes the current folder and its files, so both popups are set
    // again.
    ThumbSetPopups(panel, *lib, true);
    panel.RefreshView();
}
