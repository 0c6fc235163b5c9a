#pragma once

// Kits for the shape-library store tests: a temporary library root with its type folders,
// files written as raw text, an element sink that records the curves written into it, a
// thumbnail recorder and a viewport that records its calls.

#include "cell/RegisterAllCells.h"
#include "library/BThumbDraw.h"
#include "library/LibStoreCells.h"
#include "mesh/curs/Cur.h"
#include "scene/Viewport.h"

#include "MemElements.h"
#include "RecordingViewport.h"
#include "SysTestKit.h"

#include <filesystem>
#include <string>
#include <vector>

// A library root in a fresh temporary folder.
class LibRoot {
public:
    SysTempFolder tmp;

    std::string Root() const { return tmp.Path(); }
    // root + type folder + "/" + folder, created.
    std::string Folder(char const* typeFolder, std::string const& folder) const {
        std::string p = tmp.Path() + typeFolder + (folder.empty() ? "" : "/" + folder);
        std::filesystem::create_directories(p);
        return p;
    }
    // Writes a file into a library folder and returns its path.
    std::string Put(char const* typeFolder, std::string const& folder, std::string const& name,
                    std::string const& text) const {
        std::string const p = Folder(typeFolder, folder) + "/" + name;
        SysWriteFile(p, text);
        return p;
    }
};

// Records the curves written into it with their control points (world positions).
class CurveSink : public MemElements {
public:
    std::vector<std::vector<Vec3<double>>> curves;

    void WriteCurs(Container<Cur>& curs, Points<double>&, DynamicArray<int>* list) override {
        int const n = list != nullptr ? list->Length() : curs.Length();
        for (int j = 0; j < n; ++j) {
            Cur const* c = curs[list != nullptr ? (*list)[j] : j];
            if (c == nullptr) continue;
            std::vector<Vec3<double>> pts;
            for (int s = 0; s < c->SegCount(); ++s)
                for (int k = 0; k < c->Seg()[s]->Count(); ++k) {
                    Vec3<double> p;
                    c->Seg()[s]->CalcCp(p, k);
                    pts.push_back(p);
                }
            curves.push_back(pts);
        }
    }
};

// Records the thumbnail drawing: lines and texts in shape coordinates, with the scale and
// offset in force when each was drawn.
class ThumbRecorder : public BThumbDraw {
public:
    struct Line {
        Vec3<double> a, b;
        int color;
    };
    struct Text {
        std::string text;
        Vec3<double> p;
        int color;
    };
    std::vector<Line> lines;
    std::vector<Text> texts;

    void DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int color) override {
        lines.push_back({a, b, color});
    }
    void DRAW_TEXT(char* text, Vec3<double>& p, int color) override {
        texts.push_back({text, p, color});
    }
};

// A viewport that records what is drawn, with a height in pixels.
class LibViewport : public RecordingViewport<double, Viewport> {
public:
    int height = 200;
    int HeightPix() const override { return height; }
};

// A services object whose overwrite question answers as told, installed as the module's `sys`
// for the life of the object.
class LibServices : public ScriptedSysIO {
public:
    int okAnswer = 1;
    std::vector<std::string> details;

    LibServices() {
        m_saved = sys.m_obj;
        sys.m_obj = this;
    }
    ~LibServices() override { sys.m_obj = m_saved; }
    LibServices(LibServices const&) = delete;
    LibServices& operator=(LibServices const&) = delete;

    void MessageError(const char* text, const char* detail) override {
        messages.push_back(text);
        details.push_back(detail != nullptr ? detail : "");
    }
    int MessageOkCancel(const char* text, const char* detail) override {
        messages.push_back(text);
        details.push_back(detail != nullptr ? detail : "");
        return okAnswer;
    }

private:
    SysIO* m_saved = nullptr;
};

// The class registry filled with the cell model's and the library's classes for the life of the
// object: tags find the parents of tagged values and enumerations through it.
class LibCellRegistry {
public:
    LibCellRegistry() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterLibraryStoreCells();
    }
    ~LibCellRegistry() { Cell::FreeCellTable(); }
    LibCellRegistry(LibCellRegistry const&) = delete;
    LibCellRegistry& operator=(LibCellRegistry const&) = delete;
};
