/*
 * Turns host input into calls on one tool's callback table and carries out what the tool answers.
 * Down, Drag, Up, Move and Event each call the tool and then run Settle, which builds into or
 * commits the open edit and ends in Redraw. The methods share m_record for the callbacks, m_edit
 * for the edit that builds write into, and m_pressView, which is set only between a press and its
 * end. Input is ignored until Activate has succeeded, and Drag and Up also need a Down before
 * them.
 */
#include "SimTool.h"

#include "SimCallLog.h"

#include <cmath>
#include <cstdio>

namespace {

std::string PixelText(double px, double py) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %g %g", px, py);
    return buf;
}

} // namespace

SimTool::SimTool(SimHistory& history, SimViews& views, SimCallLog* log)
    : m_history(history), m_views(views), m_log(log) {}

// Drop can still commit an edit and clear the views, so the history, the views and any log must
// outlive this object.
SimTool::~SimTool() {
    Drop();
}

void SimTool::Log(std::string const& call) {
    if (Logging()) m_log->Add(call);
}

// The text is logged before it is moved into the list; the list gets it even when logging is off.
void SimTool::Report(std::string text) {
    Log("tool.report " + text);
    reports.push_back(std::move(text));
}

int SimTool::Activate(HostActivateFunc* activate, HostGlobalFunc* global, void* serverData) {
    // The previous tool has to go first: its end and done callbacks are reached through the record
    // that the next line clears.
    Drop();
    m_record = {};
    if (!activate) return VH_ACTIVATE_NO_SERVICE;
    Log("tool.activate");
    int const r = activate(VH_TOOL_VERSION, global, &m_record, serverData);
    if (r != VH_ACTIVATE_OK) {
        Report("the tool refused its activation with result " + std::to_string(r));
        return r;
    }
    // The result returned here is still VH_ACTIVATE_OK, so a caller learns from IsActive(), not
    // from the result, whether a tool is running.
    if (!Calls()) {
        Report("the tool's activation filled no callback table");
        return r;
    }
    // Must be set before Settle, which returns at once for an inactive tool.
    m_active = true;
    m_panel = nullptr;
    helpText.clear();
    if (Calls()->panel) {
        Log("tool.panel");
        m_panel = Calls()->panel(m_record.instance);
    }
    Settle("activate");
    return r;
}

void SimTool::Build() {
    if (!m_record.build) return;
    // An edit left open by an earlier build is reused, so repeated builds during a drag end up as
    // one edit; a new one is opened only after a commit, a revert or a build that ended its own.
    if (!m_edit) m_edit = &m_history.Open();
    m_edit->BeginBuild();
    Log("tool.build");
    ++builds;
    char const* error = Timed([&] { return m_record.build(m_record.instance, m_edit->Op()); });
    if (error) {
        Report(std::string("build error: ") + error);
        m_edit->BeginBuild(); // takes back what the failed build wrote
    }
    if (m_edit->IsDone()) m_edit = nullptr; // the module ended the operation itself
}

void SimTool::Commit() {
    if (m_edit) m_edit->Commit();
    m_edit = nullptr;
}

void SimTool::Settle(char const* after) {
    if (!m_active) return;
    int rebuilds = 0;
    for (;;) {
        int const code =
            m_record.test ? Timed([&] { return m_record.test(m_record.instance); }) : VH_TEST_NONE;
        if (Logging()) Log("tool.test " + std::to_string(code));
        if (code == VH_TEST_NONE) break;
        if (code == VH_TEST_ACCEPT) {
            Commit();
            break;
        }
        if (code != VH_TEST_REBUILD && code != VH_TEST_KEEP_AND_NEW) {
            Report("unknown test code " + std::to_string(code) + " after " + after);
            break;
        }
        // Tested before building: with a cap of 16, sixteen builds run and the seventeenth request
        // stops the loop. Stopping here also skips the commit below, so the current edit stays
        // open. The count rises even if the record has no build function, so such a tool is
        // stopped too.
        if (rebuilds == rebuildCap) {
            Report("rebuild cap of " + std::to_string(rebuildCap) + " reached after " + after +
                   ": the tool kept asking for builds");
            break;
        }
        // Committing clears m_edit, which makes Build open a fresh edit instead of taking back the
        // one being kept.
        if (code == VH_TEST_KEEP_AND_NEW) Commit();
        Build();
        ++rebuilds;
    }
    Redraw();
}

void SimTool::Redraw() {
    // Without a dirty callback neither drawing nor help is refreshed.
    if (!m_active || !Calls()->dirty) return;
    int const bits = Timed([&] { return Calls()->dirty(m_record.instance); });
    if (Logging()) Log("tool.dirty " + std::to_string(bits));
    if ((bits & VH_REDRAW_WIRE) && Calls()->draw)
        for (SimView& v : m_views.All()) {
            if (Logging()) Log(std::string("tool.draw ") + v.Name());
            st_LWWireDrawAccess* access = v.BeginDraw();
            Timed([&] { Calls()->draw(m_record.instance, access); });
        }
    if ((bits & VH_REDRAW_HELP) && Calls()->help) {
        Log("tool.help");
        char const* text = Timed([&] { return Calls()->help(m_record.instance, &m_lastEvent); });
        // A null answer becomes an empty text, as a std::string cannot be assigned a null pointer.
        helpText = text ? text : "";
    }
}

int SimTool::PickHandle(SimView& view, st_LWToolEvent& e, double px, double py) {
    if (!Calls()->count || !Calls()->handle) return 0;
    int const n = Calls()->count(m_record.instance, &e);
    Log("tool.count " + std::to_string(n));
    // A count that is too large is reported but not refused: the loop still looks at the first
    // c_maxHandles handles.
    if (n > c_maxHandles) Report("handle count " + std::to_string(n) + " not believed");
    int best = 0, index = 0;
    for (int i = 0; i < n && i < c_maxHandles; ++i) {
        double pos[3] = {0, 0, 0};
        int const id = Calls()->handle(m_record.instance, &e, i, pos);
        double hx = 0, hy = 0;
        // As best starts at 0, a handle answering 0 or less can never be picked. The strict rise
        // also keeps the earlier of two equals: answers 3, 7, 7 within reach give index 1.
        if (id <= best || !view.WorldToPixel({pos[0], pos[1], pos[2]}, hx, hy)) continue;
        if (std::hypot(hx - px, hy - py) > c_pickPixels) continue;
        best = id;
        index = i;
    }
    return index;
}

void SimTool::Down(SimView& view, double px, double py, int flags, int modifiers) {
    if (!m_active) return;
    st_LWToolEvent e = view.Event(px, py, flags, modifiers);
    m_pressView = &view;
    m_pressX = px;
    m_pressY = py;
    // Copied before the tool's callbacks are handed e, so later drags measure from the event as
    // the view made it.
    m_pressEvent = e;
    m_handle = PickHandle(view, e, px, py);
    Log(std::string("tool.down ") + view.Name() + PixelText(px, py));
    m_dragToAdjust = Calls()->down && Calls()->down(m_record.instance, &e) != 0;
    // Stored before Settle, since Redraw passes m_lastEvent to the help callback.
    m_lastEvent = e;
    Settle("down");
}

// Needs m_pressView to be set, which both callers check. Deltas run from the press and not from
// the previous drag, so a tool must not add them up. Pixel motion is rounded to the nearest
// integer: a press at 100 and a drag to 103.6 give 4.
st_LWToolEvent SimTool::DragEvent(double px, double py, int flags, int modifiers) const {
    st_LWToolEvent e = m_pressView->Event(px, py, flags, modifiers);
    for (int k = 0; k < 3; ++k) {
        e.rawDelta[k] = e.rawPosition[k] - m_pressEvent.rawPosition[k];
        e.snappedDelta[k] = e.snappedPosition[k] - m_pressEvent.snappedPosition[k];
    }
    e.pixelDx = int(std::lround(px - m_pressX));
    e.pixelDy = int(std::lround(py - m_pressY));
    return e;
}

void SimTool::Drag(double px, double py, int flags, int modifiers) {
    if (!m_active || !m_pressView) return;
    st_LWToolEvent e = DragEvent(px, py, flags, modifiers);
    if (Logging()) Log(std::string("tool.adjust ") + m_pressView->Name() + PixelText(px, py));
    // When down answered 0 the drag skips adjust, yet it still updates the last event and settles.
    if (m_dragToAdjust && Calls()->adjust)
        m_handle = Timed([&] { return Calls()->adjust(m_record.instance, &e, m_handle); });
    m_lastEvent = e;
    Settle("drag");
}

void SimTool::Up(double px, double py, int flags, int modifiers) {
    if (!m_active || !m_pressView) return;
    st_LWToolEvent e = DragEvent(px, py, flags, modifiers);
    Log(std::string("tool.up ") + m_pressView->Name() + PixelText(px, py));
    // Cleared only after the event and the log line have used the view, and before the callback,
    // so IsPressed() is already false while up and the settle step run.
    m_pressView = nullptr;
    if (Calls()->up) Calls()->up(m_record.instance, &e);
    m_lastEvent = e;
    Settle("up");
}

void SimTool::Move(SimView& view, double px, double py, int flags, int modifiers) {
    if (!m_active || m_pressView) return;
    st_LWToolEvent e = view.Event(px, py, flags, modifiers);
    Log(std::string("tool.move ") + view.Name() + PixelText(px, py));
    if (Calls()->move) Calls()->move(m_record.instance, &e);
    m_lastEvent = e;
    Settle("move");
}

void SimTool::Event(int code) {
    if (!m_active) return;
    Log("tool.event " + std::to_string(code));
    if (Calls()->event) Calls()->event(m_record.instance, code);
    Settle("event");
}

void SimTool::Accept() {
    if (!m_active) return;
    Log("tool.end 1");
    if (m_record.end) m_record.end(m_record.instance, 1);
    Commit();
    m_pressView = nullptr;
    SettleAfterEnd("accept");
}

void SimTool::Cancel() {
    if (!m_active) return;
    Log("tool.end 0");
    // The tool hears of its end while the edit is still open; the revert follows.
    if (m_record.end) m_record.end(m_record.instance, 0);
    if (m_edit) m_edit->Revert();
    m_edit = nullptr;
    m_pressView = nullptr;
    SettleAfterEnd("cancel");
}

void SimTool::SettleAfterEnd(char const* after) {
    Settle(after);
    // A build that wrote nothing leaves no edit open: the next build opens its own.
    if (m_edit && m_edit->JournalSize() == 0) {
        m_edit->Revert();
        m_edit = nullptr;
    }
}

// Accept settles once more and so needs the tool active and its record intact; both are cleared
// only after done has been called. A second Drop returns at once.
void SimTool::Drop() {
    if (!m_active) return;
    Accept();
    Log("tool.done");
    if (Calls()->done) Calls()->done(m_record.instance);
    m_active = false;
    m_record = {};
    m_panel = nullptr;
    for (SimView& v : m_views.All()) v.BeginDraw();
}
