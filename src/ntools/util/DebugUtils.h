#pragma once

// The two developer utilities.
//
// HCellVerTestUtil ("HCell Ver Test") checks that the stored form of every working-object class
// stays readable across data versions: on HCellVerTestUtil_ExecuteTest it writes one sample file
// per class derived from GObj into the sample folder's sub-folder "2023.00 lw" (a one-chunk
// file named after the class, extension ".vemro"), then reads back every sample file under
// every sub-folder (those just written and those kept from older versions) and reports whether
// all imported. A sample file from which no chunk loads counts as a failure.
//
// VemroOptUtil ("Vemro Opt") shows a test set of on-screen choice buttons laid out by the
// global button options, all bound to its "TestVal".
//
// Host user-interface thread only; the test blocks it until its report.

#include "base/Path.h"
#include "ntools/util/Util.h"
#include "scene/Buttons.h"

class HCellVerTestUtil : public Util {
    CELL_IDENTITY(Util, "HCellVerTestUtil")
    static HCellVerTestUtil* Create() { return new HCellVerTestUtil(); }
    enum e_Tag : int { e_TagMaterials = 0, e_TagPan };
    // The data version the samples are written with, and its folder.
    static constexpr double c_sampleVersion = 2023.0;
    static constexpr char const* c_sampleSubDir = "2023.00 lw";
    static constexpr char const* c_sampleExt = ".vemro";

    // The sample folder; the per-user maker folder's "CellVerTest" unless set.
    Path<char> m_sampleDir;

    HCellVerTestUtil();
    void AllocTags() override;
    void DefaultTags() override;
    SSlave<Cell> Processing(Cell const& cell) override;
    NumPanel* PanelM() override;
    char const* ChoiceName() const override { return "HCell Ver Test"; }
    void IniPanel() override {}

    // The whole test with its report; whether every sample was written and read.
    bool ExecuteTest();
    // One sample file per working-object class into folder (made when missing).
    static bool WriteHCells(Path<char> const& folder);
    // Every sample file under folder, read back.
    static bool ReadHCells(Path<char> const& folder);
};

class HCellVerTestUtil_ExecuteTest : public Cell {
    CELL_IDENTITY(Cell, "HCellVerTestUtil_ExecuteTest")
    static HCellVerTestUtil_ExecuteTest* Create() { return new HCellVerTestUtil_ExecuteTest(); }
};

class VemroOptUtil : public Util {
    CELL_IDENTITY(Util, "VemroOptUtil")
    static VemroOptUtil* Create() { return new VemroOptUtil(); }
    enum e_Tag : int { e_TagMaterials = 0, e_TagTestVal, e_TagPan };

    Buttons<BTool> m_buttons;

    VemroOptUtil();
    ~VemroOptUtil() override;
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    NumPanel* PanelM() override;
    char const* ChoiceName() const override { return "Vemro Opt"; }
    void IniPanel() override {}
    int TestVal() const;
};
