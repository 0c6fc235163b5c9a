#pragma once

// RoadOpt: the option set of the road tool: ground viewport, edit mode, road geometry, the lane
// switches, one lane entry per sketch colour and the display switches. The options tree holds one
// under its tag "Road".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RoadLanesCell;
// What the lane accessors ask of the road tool, which implements it.
class RoadLaneEditor {
public:
    virtual ~RoadLaneEditor() = default;
    // Whether the tool's own condition for lane editing is met.
    virtual bool IsLaneEdit() const = 0;
    // The tool's current sketch colour: 0 to 12, 13 for none.
    virtual int SketchColor() const = 0;
};

class RoadOpt : public HCell {
    CELL_IDENTITY(HCell, "RoadOpt")
    static RoadOpt* Create() { return new RoadOpt(); }

    enum e_Tag : int {
        e_Axis = 0,
        e_EditAllSketch,
        e_GeomType,
        e_LanesBool,
        e_SLanesBool,
        e_RoadLanes,
        e_ShowZone,
        e_ShowHnd,
        e_ShowDim,
        c_tagCount
    };

    RoadOpt();
    ~RoadOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first; the lane table is kept.
    void DefaultTags() override;
    // As HCell::Import; then a lane table that a damaged or foreign stream left short or with
    // empty slots gets default lanes in them, so there is one lane per sketch colour again.
    bool Import(MemBlockR& in, double version) override;

    // One reset per tag.
    void AxisDefault();
    void EditAllSketchDefault();
    void GeomTypeDefault();
    void LanesBoolDefault();
    void SLanesBoolDefault();
    void RoadLanesDefault();
    void ShowZoneDefault();
    void ShowHndDefault();
    void ShowDimDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // The lane count of the entry of the tool's current sketch colour, for changing it; null
    // while "LanesBool" is 0, while the tool does not allow lane editing, or when the tool has
    // no sketch colour with an entry.
    int* GetLaneMP(RoadLaneEditor const& tool);
    // As GetLaneMP for the side-lane width, governed by "SLanesBool".
    double* GetSLaneMP(RoadLaneEditor const& tool);
    // Marks the set dirty and stores count (a negative one as 0) into the entry of the tool's
    // current sketch colour when "EditAllSketch" is 1, otherwise into every entry.
    void SetLane(RoadLaneEditor const& tool, int count);
    // As SetLane for the side-lane width.
    void SetSLane(RoadLaneEditor const& tool, double width);

    // The lane entries; null when the tag is missing or holds another class.
    RoadLanesCell* LanesM();
    RoadLanesCell const* LanesC() const;

    // The ground viewport (0 to 5: "Right", "Top", "Front", "Left", "Bottom", "Back") as an
    // index safe to look up with; "Top" for a stored value outside that range.
    int GroundAxis() const { return OptSetIndex(*this, e_Axis, 6, 1); }
};
