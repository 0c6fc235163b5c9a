#pragma once

// VaultOpt: the option set of the save-to-vault action and the regression-test tool: the folder of
// recorded cases and four switches; a reset keeps them all. The options tree holds one under its
// tag "Vault".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class VaultOpt : public HCell {
    CELL_IDENTITY(HCell, "VaultOpt")
    static VaultOpt* Create() { return new VaultOpt(); }

    enum e_Tag : int {
        e_Path = 0,
        e_SceneIn,
        e_SceneOut,
        e_WriteTestObj,
        e_DrawTestObj,
        c_tagCount
    };

    VaultOpt();
    ~VaultOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void PathDefault();
    void SceneInDefault();
    void SceneOutDefault();
    void WriteTestObjDefault();
    void DrawTestObjDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
