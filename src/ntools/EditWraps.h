#pragma once

// Edit wrap sets: the pending result of one NURBS edit command over the work objects of an
// edit NURBS tool (a tool derived from EditNTool that holds the set as a tag value). For every
// work object a set holds what the command would make of it: a modified model to replace the
// object's geometry, new objects to create, and objects to delete. It draws that result as a
// preview and, told to, writes it into the scene and empties itself.
//
// The set reads the owner tool's node lists and its active selection tool; the concrete sets
// differ only in how they fill the set for one object (AddObj) and in their preview. The
// models of the entries are computed when they are added, so drawing and writing never
// recompute.
//
// A modified object is written as a whole model: an edit operation's output holds only the
// elements it made, so the elements it left alone are added to it first.
//
// Host user-interface thread only.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/ObjectArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Nurbs.h"

class EditNTool;
class Tag;
class EditTool;
class Scene;
class Wrap;

// One modified object: the result (as a rule an edit operation) and the object's node.
class ModifyNurbsWrap : public HCell {
    CELL_IDENTITY(HCell, "ModifyNurbsWrap")
    static Cell* Create() { return new HCell(); }

    SSlave<Wrap> m_src;
    SObject<Nurbs<double>> m_model;

    ModifyNurbsWrap() = default;
    // Takes the model over.
    ModifyNurbsWrap(Nurbs<double>* model, SSlave<Wrap> const& src);
    ~ModifyNurbsWrap() override;
};

// One object to create, in its own frame; its node is known once the set is written.
class NewNurbsWrap : public ModifyNurbsWrap {
    CELL_IDENTITY(ModifyNurbsWrap, "NewNurbsWrap")
    static Cell* Create() { return new HCell(); }

    CSys<double> m_cs;

    NewNurbsWrap(Nurbs<double>* model, CSys<double> const& cs);
    ~NewNurbsWrap() override;
};

// A piece of an exploded object, numbered in creation order.
class ExplodeNurbsWrap : public NewNurbsWrap {
    CELL_IDENTITY(NewNurbsWrap, "ExplodeNurbsWrap")

    int m_label = 0;

    ExplodeNurbsWrap(Nurbs<double>* model, CSys<double> const& cs, int label)
        : NewNurbsWrap(model, cs), m_label(label) {}
    ~ExplodeNurbsWrap() override;
};

class EditWraps : public HCell {
    CELL_IDENTITY(HCell, "EditWraps")
    static Cell* Create() { return new HCell(); }

    // The tolerance every operation gets: 1e-5 in single precision.
    static constexpr double c_tol = static_cast<double>(1e-5f);

    unsigned long long m_toolKey = 0; // class key of the selection tool built for; 0 when empty
    unsigned m_workCount = 0;         // work objects when built; 0 when empty
    Container<NewNurbsWrap> m_new;    // owned, in creation order
    Container<ModifyNurbsWrap> m_mod; // owned, in work-object order
    ObjectArray<SSlave<Wrap>> m_del;  // the nodes whose objects new ones replace
    BBox<double> m_box;               // of every object that contributed

    EditWraps();
    ~EditWraps() override;

    // Rebuilt when dirty or no longer valid for the owner's selection tool and work list.
    void Refresh() override;

    // ---- Operations of edit wrap sets, in slot order ------------------------------------------
    virtual void Reset();
    virtual void AddObj(Wrap& w, EditTool& tool, int index, int count) = 0;
    // The modified models, each drawn in its node's frame.
    virtual void Draw(BaseViewport<double>& vp);
    // The caches AddObj builds on each work model (f_NurbsBuff): point topology.
    virtual unsigned NurbsBuffFlag() const { return 1; }

    bool Alloc();
    bool IsValid() const;
    void AddBox(Wrap& w);
    // Writes the set into the scene and empties it; false when the owner has no selection tool.
    bool Write(Scene& scene);

    // Puts set (owned from now on) into a new tag of owner and links it to that tag: the
    // concrete sets have no registry entries, by which a tag would link an ordinary cell.
    static Tag& AddToTool(EditNTool& owner, char const* name, EditWraps* set);
    // The tool whose tag holds the set; null when it is held elsewhere.
    EditNTool* OwnerM() const;
    EditTool* SelToolM() const;
    // Records the model (taken over) as the result for the node.
    void AddModify(Nurbs<double>* model, Wrap& w);
};

void RegisterEditWrapsCells();
