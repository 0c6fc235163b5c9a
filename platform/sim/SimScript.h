// The script reader of the stand-in host: a small line-based language that says what a user
// does in the host, step by step, for `simhost` and the end-to-end tests.
//
// One step a line; blank lines and lines whose first word starts with '#' are skipped; a '#'
// word after a step starts a comment. Words are separated by blanks or tabs; a word in double
// quotes may hold blanks and runs to the next double quote (there is no escape: a quote cannot
// be part of a text). Keywords, view names, modifier and key names are case-insensitive;
// server names, control names, paths and command texts are taken as written.
//
//   new                                  a new, empty object becomes the current one
//   load "file"                          read an object (".obj": OBJ, else the full text form);
//                                        a relative path is taken from the script's folder
//   layers 1 2 [background 3 4]          the foreground (and background) layers, one-based
//   activate NAME                        start a server (tool or command) by its name, its
//                                        short name (after the module's prefix) or the label
//                                        on its button ("Move snap")
//   set "control" VALUE...               a value of the shown panel by control label: numbers
//                                        or one text; "" names the panel's one control
//                                        without a label
//   button "control"                     press a button of the shown panel by its label
//   modal ["title"]                      begin the answer to the next modal panel (of that
//     set ... / button ...               title): what the user enters and presses in it,
//   end ok|cancel                        and whether the user then confirms or cancels it
//   answer ok|cancel|yes|no              queue the answer of the next modal question
//   answer file "path" | answer file cancel   queue the answer of the next file request; a
//                                        relative path is taken from the output folder, so
//                                        what the module writes there stays in it
//   down|move|up VIEW POSITION [MODS]    one mouse call in a view
//   click VIEW POSITION [MODS]           down and up at one place
//   drag VIEW POSITION to POSITION [steps N] [MODS]   down, N moves (default 8) and up
//   key KEY                              a key the host passes to the tool: enter (activate),
//                                        escape (reset), space (drop)
//   accept | cancel                      keep or drop the active tool's result
//   command TEXT                         run a host command: TEXT is the rest of the line as
//                                        written (quotes included: command SETALAYER "1 2")
//   save NAME                            write NAME.obj, NAME.txt and NAME-VIEW.svg to the
//                                        output folder
//   expect error "text"                  the next step must make the module report an error
//                                        holding the text (a message of error kind, an
//                                        unanswered panel, question or file request, a tool's
//                                        build error); the run then goes on. Answers in
//                                        between are queued for that step: `expect error`,
//                                        `answer file`, `activate` expects the activation's
//                                        error. Without it such an error ends simhost's run
//                                        with a failing exit status
//
// VIEW is top, front, right or perspective. POSITION is two pixel coordinates `X Y` (from the
// view's top-left corner, y down) or `at X Y Z`, a world position. MODS are shift, ctrl, alt,
// constrain, constrain-x, constrain-y and alternate (the alternate mouse button).
//
// Where a click lands. A world position becomes the view's pixel, and the tool sees the event a
// user's click on that pixel makes, as in a real host: in the top, front and right views the
// click lies on the plane through the view's centre (the origin), so the coordinate along the
// view's axis is lost (top: y, front: z, right: x; `click front at 1 1 -2` is the point
// (1, 1, 0)), and the module snaps the other two to its grid (0.1) and to the work plane. To
// reach a point off that plane, set the work plane (the "UCS" tools) or click in the
// perspective view, where the module finds the point under the cursor on the model or on the
// work plane. `simhost --trace` prints where each press and release landed in world
// coordinates, raw and on the grid.
//
// The reader checks everything it can without the host: word counts, numbers (finite, within
// the bounds below), view, key and modifier names, layer numbers 1 to 1024, and save names
// (a plain file name: no "..", no slash, backslash or colon, not empty). Names of
// servers and controls are checked by the runner, which reports the step's line as well.
//
// A modal block holds only set and button lines and its end; an `end` outside a block, or a
// block still open at the end of the script, is an error (the latter names the block's line).
//
// Failure: the first malformed line stops the reader; the result names the line (from 1) and
// what is wrong, and holds no steps. Input is never trusted: a line longer than
// c_simScriptMaxLine, more than c_simScriptMaxSteps steps or a NUL or other control character
// is an error, so reading is linear in the input and allocates at most what the input holds.
#pragma once

#include "SimView.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t c_simScriptMaxLine = 4096;
constexpr std::size_t c_simScriptMaxSteps = 100000;
constexpr int c_simScriptMaxDragSteps = 1000;
constexpr int c_simScriptDefaultDragSteps = 8;
// Pixel positions beyond this are far outside any view; world positions beyond c_simScriptMaxWorld
// would lose all precision in the single-precision wire drawing.
constexpr double c_simScriptMaxPixel = 1e6;
constexpr double c_simScriptMaxWorld = 1e12;
constexpr int c_simScriptMaxLayer = 1024;

enum class SimStepKind : std::uint8_t {
    New,
    Load,
    Layers,
    Activate,
    Set,
    Button,
    Modal,
    End,
    Answer,
    Down,
    Move,
    Up,
    Click,
    Drag,
    Key,
    Accept,
    Cancel,
    Command,
    Save,
    Expect
};

// Modifier bits of a mouse step.
enum SimModifier : unsigned {
    c_simModShift = 1,
    c_simModCtrl = 2,
    c_simModAlt = 4,
    c_simModConstrain = 8,
    c_simModConstrainX = 16,
    c_simModConstrainY = 32,
    c_simModAlternate = 64
};

enum class SimKey : std::uint8_t { Enter, Escape, Space };

enum class SimAnswer : std::uint8_t { Ok, Cancel, Yes, No, File, FileCancel };

struct SimScriptPos {
    bool world = false;
    double v[3] = {0, 0, 0}; // pixel x, y (v[2] unused) or world x, y, z

    bool operator==(SimScriptPos const&) const = default;
};

struct SimStep {
    SimStepKind kind = SimStepKind::New;
    int line = 0;
    // Load: path; Activate: server name; Set, Button: control label; Modal: panel title
    // (empty: any); Answer File: path; Command: command text; Save: output name; Expect: the
    // text the expected error holds.
    std::string text;
    // Set: the value words as written (numbers), or one text when valueIsText.
    std::vector<std::string> values;
    bool valueIsText = false;
    bool modal = false;          // Set, Button: inside a modal block
    std::vector<int> layers;     // Layers: foreground, one-based
    std::vector<int> background; // Layers: background, one-based
    SimViewKind view = SimViewKind::Top;
    SimScriptPos from;
    SimScriptPos to; // Drag only
    int moves = 0;   // Drag only
    unsigned modifiers = 0;
    SimKey key = SimKey::Enter;
    SimAnswer answer = SimAnswer::Ok; // Answer; End: Ok or Cancel

    bool operator==(SimStep const&) const = default;
};

struct SimScript {
    bool ok = false;
    int line = 0;        // the offending line, from 1, on failure
    std::string message; // "line N: what is wrong" on failure
    std::vector<SimStep> steps;
};

SimScript SimReadScript(std::string_view text);

// Names as the script writes them, for messages and file names ("top", "front", ...).
char const* SimViewKindText(SimViewKind v);
char const* SimStepKindText(SimStepKind k);

// Whether a name may name a file in the output folder: not empty, no "..", no slash,
// backslash or colon (so never absolute), no control character, at most 200 bytes.
bool SimIsPlainFileName(std::string_view name);
