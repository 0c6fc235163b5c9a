// The stand-in host's tool driver: runs one "MeshEditTool" server the way the host drives an
// interactive tool.
//
// Protocol (our host's; the module relies only on the calls, their arguments and the codes):
//   - Activate calls the activation with version VH_TOOL_VERSION and a zeroed st_HostEditTool.
//     A result other than 0, or a record without a callback table, leaves no tool active.
//     Then the panel callback (its answer is the tool's panel, PanelId()), then the settle step.
//   - A press (Down) builds the event from the view's pixel, picks a handle (below), calls down,
//     then settles. Drags with the button held go to adjust with the picked handle index (the
//     index adjust answers is passed to the next drag), provided down answered non-zero; the
//     release goes to up. Moves without a button go to move. Drags and the release use the
//     view of the press; their events carry the raw, snapped and pixel motion since the press.
//   - Handle pick at a press: count, then handle for each index; of the handles whose position
//     lies within c_pickPixels of the cursor, the one with the largest answer wins (the first of
//     equal answers). Without one the index is 0.
//   - The settle step, after every callback: test is asked until it answers 0; 1 rebuilds
//     (undo what the last build of the current edit wrote, build again into it), 2 accepts
//     (the current edit is committed; the next build opens a new one), 4 keeps the current edit
//     and builds a copy into a new one. At most rebuildCap builds per step: a tool that keeps
//     asking is stopped there, the last build stays, and reports says so. Another code is
//     reported and taken as 0. Then dirty: bit VH_REDRAW_WIRE calls draw into every view (each
//     view's drawing is replaced), bit VH_REDRAW_HELP calls help with the last event.
//   - A build answering an error text is reported, and what it wrote is taken back. A build
//     that ends the operation itself (done) ends the current edit: kept or dropped as its result
//     says, and the next build gets a new one.
//   - Accept calls end with keep 1 and commits the current edit; Cancel calls end with keep 0
//     and reverts it (edits committed before stay). Both leave the tool active and then settle
//     as after any callback: a tool that asks for a build after its end (test 1) gets one, so
//     that it reads the mesh as the end left it before the user's next press; when that build
//     wrote nothing, its edit is dropped again, so no empty edit stays open. Drop accepts,
//     calls done and clears the views' drawings; the destructor drops an active tool.
// Edits come from the host's SimHistory, so committed tool edits are undo steps. Every call is
// logged as "tool.<callback>".
#pragma once

#include "SimCallLog.h"
#include "SimHistory.h"
#include "SimView.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/ToolInterface.h"

#include <chrono>
#include <string>
#include <vector>

class SimCallLog;

class SimTool {
public:
    static constexpr int c_defaultRebuildCap = 16;
    static constexpr double c_pickPixels = 8.0;
    static constexpr int c_maxHandles = 4096; // a count above this is not believed

    SimTool(SimHistory& history, SimViews& views, SimCallLog* log = nullptr);
    ~SimTool();
    SimTool(SimTool const&) = delete;
    SimTool& operator=(SimTool const&) = delete;

    int Activate(HostActivateFunc* activate, HostGlobalFunc* global, void* serverData = nullptr);
    bool IsActive() const { return m_active; }
    void* PanelId() const { return m_panel; }
    st_HostEditTool const& Record() const { return m_record; }

    void Down(SimView& view, double px, double py, int flags = 0, int modifiers = 0);
    void Drag(double px, double py, int flags = 0, int modifiers = 0);
    void Up(double px, double py, int flags = 0, int modifiers = 0);
    void Move(SimView& view, double px, double py, int flags = 0, int modifiers = 0);
    void Event(int code);
    // The settle step on its own, for the host's other callers (a panel value changed).
    void Settle(char const* after);

    void Accept();
    void Cancel();
    void Drop();

    // The open edit the tool's builds write into, or null.
    SimEdit* CurrentEdit() { return m_edit; }
    bool IsPressed() const { return m_pressView != nullptr; }

    int rebuildCap = c_defaultRebuildCap;
    int builds = 0; // build calls so far
    // Time spent inside the tool's callbacks of a drag (adjust, test, build, dirty, draw, help):
    // the module's share of a step, beside which the host's own share is measured.
    std::chrono::nanoseconds moduleTime{0};
    std::vector<std::string> reports; // stopped rebuilds, build errors, unknown test codes
    std::string helpText;             // the last help text (empty for none)

private:
    st_HostToolCallbacks const* Calls() const { return m_record.callbacks; }
    st_LWToolEvent DragEvent(double px, double py, int flags, int modifiers) const;
    int PickHandle(SimView& view, st_LWToolEvent& e, double px, double py);
    void Build();
    void Redraw();
    void SettleAfterEnd(char const* after);
    void Commit();
    void Log(std::string const& call);
    // Whether calls are logged: the texts of the calls made on every drag step are built only
    // then.
    bool Logging() const { return m_log && m_log->enabled; }
    void Report(std::string text);
    template <class F>
    auto Timed(F&& call) {
        struct Clock {
            std::chrono::nanoseconds& total;
            std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            ~Clock() { total += std::chrono::steady_clock::now() - start; }
        } clock{moduleTime};
        return call();
    }

    SimHistory& m_history;
    SimViews& m_views;
    SimCallLog* m_log;
    st_HostEditTool m_record{};
    bool m_active = false;
    void* m_panel = nullptr;
    SimEdit* m_edit = nullptr;

    // The press: its view (null while no button is held), pixel and positions.
    SimView* m_pressView = nullptr;
    double m_pressX = 0, m_pressY = 0;
    st_LWToolEvent m_pressEvent{};
    bool m_dragToAdjust = false;
    int m_handle = 0;
    st_LWToolEvent m_lastEvent{};
};
