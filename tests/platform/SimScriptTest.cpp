/*
 * Feeds script texts to SimReadScript and checks the steps it returns or the error it reports.
 * Well-formed single lines go through OneStep, which reads them with ReadOk, so a test can look
 * straight at the fields of one step; longer scripts use ReadOk and check the order and line
 * numbers of several steps. Malformed texts call SimReadScript directly, because ReadOk would fail
 * the test on them. The tests share no state, and no step is carried out: just the parsed result
 * is looked at.
 */
#include "SimScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks with EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
// value. After a failed read the script is therefore still returned, and the calling test goes on
// with whatever steps it holds.
SimScript ReadOk(std::string const& text) {
    SimScript r = SimReadScript(text);
    EXPECT_TRUE(r.ok) << text << "\n" << r.message;
    return r;
}

// A wrong step count fails the test but does not stop it, so an empty script must still give the
// caller something to read: a default SimStep, since front() of an empty vector is undefined.
SimStep OneStep(std::string const& text) {
    SimScript const r = ReadOk(text);
    EXPECT_EQ(r.steps.size(), 1u) << text;
    return r.steps.empty() ? SimStep{} : r.steps.front();
}

// Modal and End steps are not in the table, because a modal line without its end line is an error
// and so cannot stand alone as one step. They and Expect are checked in later tests.
TEST(SimScript, ReadsEveryStepKind) {
    struct Case {
        char const* text;
        SimStepKind kind;
    };
    Case const cases[] = {
        {"new", SimStepKind::New},
        {"load \"a b.txt\"", SimStepKind::Load},
        {"layers 1", SimStepKind::Layers},
        {"activate MENU_T_Quad", SimStepKind::Activate},
        {"set Size 2", SimStepKind::Set},
        {"button \"Default Settings\"", SimStepKind::Button},
        {"answer ok", SimStepKind::Answer},
        {"down top 10 20", SimStepKind::Down},
        {"move front 10 20", SimStepKind::Move},
        {"up right 10 20", SimStepKind::Up},
        {"click perspective 10 20", SimStepKind::Click},
        {"drag top 1 2 to 3 4", SimStepKind::Drag},
        {"key enter", SimStepKind::Key},
        {"accept", SimStepKind::Accept},
        {"cancel", SimStepKind::Cancel},
        {"command NEW", SimStepKind::Command},
        {"save result", SimStepKind::Save},
    };
    for (Case const& c : cases) {
        SimStep const s = OneStep(c.text);
        EXPECT_EQ(s.kind, c.kind) << c.text;
        EXPECT_EQ(s.line, 1) << c.text;
        // The keyword is the text up to the first blank: "drag top 1 2 to 3 4" is cut at index 4
        // and gives "drag". For "new" find answers npos and substr keeps the whole word. Keywords
        // in the table must therefore be spelled as SimStepKindText spells them, in lower case.
        EXPECT_STREQ(SimStepKindText(s.kind),
                     std::string(c.text).substr(0, std::string(c.text).find(' ')).c_str());
    }
}

TEST(SimScript, SkipsBlankAndCommentLinesAndCountsThem) {
    SimScript const r = ReadOk("# a script\n\n   \t\nnew   # fresh object\r\n  # indented comment\n"
                               "accept\n");
    ASSERT_EQ(r.steps.size(), 2u);
    EXPECT_EQ(r.steps[0].kind, SimStepKind::New);
    EXPECT_EQ(r.steps[0].line, 4);
    EXPECT_EQ(r.steps[1].kind, SimStepKind::Accept);
    EXPECT_EQ(r.steps[1].line, 6);
    // A script without steps is valid, whether it is empty or ends in a comment without a newline.
    EXPECT_TRUE(ReadOk("").steps.empty());
    EXPECT_TRUE(ReadOk("\n\n# only comments").steps.empty());
}

TEST(SimScript, KeywordsAndNamesAreCaseInsensitiveButArgumentsAreKept) {
    // Keyword, view and modifiers are matched in any case, and the modifiers are flag bits joined
    // with OR, so their order in the line does not matter.
    SimStep const s = OneStep("CLICK Top 3 4 SHIFT Alt");
    EXPECT_EQ(s.kind, SimStepKind::Click);
    EXPECT_EQ(s.view, SimViewKind::Top);
    EXPECT_EQ(s.modifiers, unsigned(c_simModShift | c_simModAlt));
    // Server and control names must come through letter for letter. The quotes around a control
    // name go, while the blanks and brackets inside them stay.
    EXPECT_EQ(OneStep("Activate MENU_Mixed_Case").text, "MENU_Mixed_Case");
    EXPECT_EQ(OneStep("set \"Snap Threshold [pix]\" 12").text, "Snap Threshold [pix]");
}

TEST(SimScript, PixelAndWorldPositions) {
    // Without "at" a position is two pixel numbers, which may be fractional or negative, so a
    // point outside the view can be written.
    SimStep const px = OneStep("down front 12.5 -3");
    EXPECT_FALSE(px.from.world);
    EXPECT_DOUBLE_EQ(px.from.v[0], 12.5);
    EXPECT_DOUBLE_EQ(px.from.v[1], -3);

    // The word "at" switches to three world coordinates. A leading plus and an exponent are
    // accepted, so +3e-2 reads as 0.03, and a modifier may follow the last coordinate.
    SimStep const w = OneStep("click right at 1 -2.5 +3e-2 constrain-x");
    EXPECT_TRUE(w.from.world);
    EXPECT_DOUBLE_EQ(w.from.v[0], 1);
    EXPECT_DOUBLE_EQ(w.from.v[1], -2.5);
    EXPECT_DOUBLE_EQ(w.from.v[2], 0.03);
    EXPECT_EQ(w.view, SimViewKind::Right);
    EXPECT_EQ(w.modifiers, unsigned(c_simModConstrainX));
}

TEST(SimScript, DragHasEndsStepsAndModifiers) {
    // Each end carries its own "at"; a drag that mixes pixels and world points is refused, as the
    // malformed table shows. The step count comes before the modifiers here.
    SimStep const d = OneStep("drag top at 0 0 0 to at 1 0 2 steps 3 constrain alternate ctrl");
    EXPECT_EQ(d.kind, SimStepKind::Drag);
    EXPECT_TRUE(d.from.world);
    EXPECT_TRUE(d.to.world);
    EXPECT_DOUBLE_EQ(d.to.v[0], 1);
    EXPECT_DOUBLE_EQ(d.to.v[2], 2);
    EXPECT_EQ(d.moves, 3);
    EXPECT_EQ(d.modifiers, unsigned(c_simModConstrain | c_simModAlternate | c_simModCtrl));

    // Leaving out "steps" must give the named default, not zero, as a drag needs at least one
    // move.
    SimStep const def = OneStep("drag front 1 2 to 30 40");
    EXPECT_EQ(def.moves, c_simScriptDefaultDragSteps);
    EXPECT_FALSE(def.to.world);
    EXPECT_DOUBLE_EQ(def.to.v[1], 40);
    EXPECT_EQ(def.modifiers, 0u);
}

TEST(SimScript, LayersForegroundAndBackground) {
    // The numbers keep the order of the line, so 2 1 stays {2, 1} and is not sorted. 1024 is the
    // highest layer accepted; 1025 is refused in the malformed table.
    SimStep const a = OneStep("layers 2 1 background 3 1024");
    EXPECT_EQ(a.layers, (std::vector<int>{2, 1}));
    EXPECT_EQ(a.background, (std::vector<int>{3, 1024}));
    SimStep const b = OneStep("layers 5");
    EXPECT_EQ(b.layers, (std::vector<int>{5}));
    EXPECT_TRUE(b.background.empty());
}

TEST(SimScript, PanelValuesAreNumbersOrOneText) {
    // Numbers are checked by the reader but kept as the text written, so "3.5" is compared as a
    // string. One quoted word sets valueIsText instead.
    SimStep const n = OneStep("set \"Center\" 1 -2 3.5");
    EXPECT_FALSE(n.valueIsText);
    EXPECT_EQ(n.values, (std::vector<std::string>{"1", "-2", "3.5"}));
    SimStep const t = OneStep("set Name \"two words\"");
    EXPECT_TRUE(t.valueIsText);
    EXPECT_EQ(t.values, (std::vector<std::string>{"two words"}));
    // An empty quoted text is a value of its own, one empty string, and differs from leaving the
    // value out, which is an error.
    SimStep const e = OneStep("set Name \"\"");
    EXPECT_TRUE(e.valueIsText);
    EXPECT_EQ(e.values, (std::vector<std::string>{""}));
    // The one control without a label is named by an explicit "".
    SimStep const u = OneStep("set \"\" 1");
    EXPECT_EQ(u.text, "");
    EXPECT_EQ(u.values, (std::vector<std::string>{"1"}));
}

TEST(SimScript, AnswersAndKeys) {
    EXPECT_EQ(OneStep("answer OK").answer, SimAnswer::Ok);
    EXPECT_EQ(OneStep("answer cancel").answer, SimAnswer::Cancel);
    EXPECT_EQ(OneStep("answer yes").answer, SimAnswer::Yes);
    EXPECT_EQ(OneStep("answer no").answer, SimAnswer::No);
    // After "file" the bare word cancel stands for closing the file dialog without a choice; a
    // path goes into text.
    EXPECT_EQ(OneStep("answer file cancel").answer, SimAnswer::FileCancel);
    SimStep const f = OneStep("answer file \"in/x.dxf\"");
    EXPECT_EQ(f.answer, SimAnswer::File);
    EXPECT_EQ(f.text, "in/x.dxf");
    EXPECT_EQ(OneStep("key Escape").key, SimKey::Escape);
    EXPECT_EQ(OneStep("key enter").key, SimKey::Enter);
    EXPECT_EQ(OneStep("key SPACE").key, SimKey::Space);
}

// Modal and end lines are steps themselves, so the eight lines give eight steps. Just the steps
// between them carry the modal flag, which must be off again after the block closes.
TEST(SimScript, ModalBlocksMarkTheirPanelSteps) {
    SimScript const r = ReadOk("set Size 2\n"
                               "modal \"VEMRO Options\"\n"
                               "  set \"Snap Threshold [pix]\" 45\n"
                               "  button \"Default Settings\"\n"
                               "end ok\n"
                               "modal\n"
                               "end CANCEL\n"
                               "button Apply\n");
    ASSERT_EQ(r.steps.size(), 8u);
    EXPECT_FALSE(r.steps[0].modal);
    EXPECT_EQ(r.steps[1].kind, SimStepKind::Modal);
    EXPECT_EQ(r.steps[1].text, "VEMRO Options");
    EXPECT_TRUE(r.steps[2].modal);
    EXPECT_EQ(r.steps[2].values, (std::vector<std::string>{"45"}));
    EXPECT_TRUE(r.steps[3].modal);
    EXPECT_EQ(r.steps[3].kind, SimStepKind::Button);
    EXPECT_EQ(r.steps[4].kind, SimStepKind::End);
    EXPECT_EQ(r.steps[4].answer, SimAnswer::Ok);
    // The panel title may be left out and then reads as an empty text. This second block also
    // shows that a block may hold no steps.
    EXPECT_EQ(r.steps[5].text, "");
    EXPECT_EQ(r.steps[6].answer, SimAnswer::Cancel);
    EXPECT_FALSE(r.steps[7].modal);
}

TEST(SimScript, CommandTakesTheRestOfTheLineAsWritten) {
    // The text after the keyword is not split into words: quotes stay in it, a # does not start a
    // comment, and blanks at both ends are dropped while those inside are kept.
    EXPECT_EQ(OneStep("command SETALAYER \"1 2\"").text, "SETALAYER \"1 2\"");
    EXPECT_EQ(OneStep("  command   SAVE\"out.lwo\"   ").text, "SAVE\"out.lwo\"");
    EXPECT_EQ(OneStep("command SEL_POINT CLEAR # not a comment").text,
              "SEL_POINT CLEAR # not a comment");
}

TEST(SimScript, SaveNamesArePlainFileNames) {
    EXPECT_EQ(OneStep("save quad").text, "quad");
    EXPECT_EQ(OneStep("save \"my result\"").text, "my result");
    SimStep const expect = OneStep("EXPECT Error \"DXF import failed!\"");
    EXPECT_EQ(expect.kind, SimStepKind::Expect);
    EXPECT_EQ(expect.text, "DXF import failed!");
    EXPECT_TRUE(SimIsPlainFileName("a.b-c_d"));
    // These are refused because a saved name must stay a single name within the output folder:
    // empty, dot names, either kind of slash, a colon and control characters.
    for (char const* bad : {"", ".", "..", "a/b", "/abs", "..x", "a\\b", "c:x", "a\tb", "x\x01"})
        EXPECT_FALSE(SimIsPlainFileName(bad)) << bad;
    // The limit is 200 characters: 200 pass and 201 fail.
    EXPECT_FALSE(SimIsPlainFileName(std::string(201, 'a')));
    EXPECT_TRUE(SimIsPlainFileName(std::string(200, 'a')));
}

// Every malformed line: the reader stops there, names the line and keeps no steps.
TEST(SimScript, MalformedLinesNameTheLine) {
    // The text is a std::string because one case holds a NUL character, where a plain C string
    // would end. The last member is a fragment of the message, so the wording around it can change
    // without breaking the case.
    struct Case {
        std::string text;
        int line;
        char const* says;
    };
    // A modal block that is never closed is reported at its opening line, 2 in that case, not at
    // the end of the text. A step not allowed inside a block is reported at its own line, with the
    // block's line in the message. The NUL case passes its length of 9 by hand: three letters, a
    // newline, three letters, the NUL and an x. The step count of twenty nines exceeds a 64-bit
    // integer and must still get the range message, not wrap round.
    std::vector<Case> const cases = {
        {"fly away", 1, "unknown step \"fly\""},
        {"new\n\"new\"", 2, "unknown step"},
        {"new extra", 1, "unexpected \"extra\""},
        {"load", 1, "missing file path"},
        {"load \"\"", 1, "file path is empty"},
        {"load \"a\" b", 1, "unexpected \"b\""},
        {"load \"open", 1, "no closing quote"},
        {"load \"a\"b", 1, "followed by a blank"},
        {"load a\"b\"", 1, "quote inside a word"},
        {"layers", 1, "at least one foreground"},
        {"layers 0", 1, "from 1 to 1024"},
        {"layers 1025", 1, "from 1 to 1024"},
        {"layers 1 x", 1, "not \"x\""},
        {"layers 1.5", 1, "whole number"},
        {"layers 1 1", 1, "given twice"},
        {"layers 1 background", 1, "background needs"},
        {"layers background 2", 1, "at least one foreground"},
        {"layers 1 background 1", 1, "both foreground and background"},
        {"layers \"1\"", 1, "whole number"},
        {"activate", 1, "missing server name"},
        {"set", 1, "missing control name"},
        {"set Size", 1, "missing value"},
        {"set Size abc", 1, "not a number"},
        {"set Size 1 \"x\"", 1, "not a number"},
        {"set Size \"x\" 1", 1, "unexpected \"1\""},
        {"set Size nan", 1, "not a number"},
        {"set Size inf", 1, "not a number"},
        {"button", 1, "missing control name"},
        {"answer", 1, "missing answer"},
        {"answer maybe", 1, "unknown answer"},
        {"answer file", 1, "missing file path"},
        {"answer ok now", 1, "unexpected"},
        {"expect", 1, "expect needs \"error\""},
        {"expect warning \"x\"", 1, "expect needs \"error\""},
        {"expect error", 1, "missing error text"},
        {"expect error \"\"", 1, "error text is empty"},
        {"expect error \"a\" b", 1, "unexpected \"b\""},
        {"click", 1, "missing view"},
        {"click side 1 2", 1, "unknown view \"side\""},
        {"click \"top\" 1 2", 1, "unknown view"},
        {"click top", 1, "missing pixel x"},
        {"click top 1", 1, "missing pixel y"},
        {"click top 1 y", 1, "pixel y is not a number"},
        {"click top 1e7 0", 1, "out of range"},
        {"click top at 1 2", 1, "missing world z"},
        {"click top at 1 2 1e13", 1, "out of range"},
        {"click top 1 2 hyper", 1, "unknown modifier \"hyper\""},
        {"click top 1 2 shift SHIFT", 1, "given twice"},
        {"click top 0x10 2", 1, "not a number"},
        {"click top 1,5 2", 1, "not a number"},
        {"drag top 1 2", 1, "needs \"to\""},
        {"drag top 1 2 to", 1, "missing pixel x"},
        {"drag top 1 2 to at 1 2 3", 1, "both be pixels"},
        {"drag top 1 2 to 3 4 steps", 1, "missing the step count"},
        {"drag top 1 2 to 3 4 steps 0", 1, "from 1 to 1000"},
        {"drag top 1 2 to 3 4 steps 1001", 1, "from 1 to 1000"},
        {"drag top 1 2 to 3 4 steps 99999999999999999999", 1, "from 1 to 1000"},
        {"key", 1, "missing key"},
        {"key tab", 1, "unknown key \"tab\""},
        {"end ok", 1, "end without modal"},
        {"modal\nset a 1\nend maybe", 3, "end needs ok or cancel"},
        {"modal\nset a 1\nend", 3, "end needs ok or cancel"},
        {"modal \"T\" x", 1, "unexpected \"x\""},
        {"new\nmodal \"Options\"\nset a 1\n", 2, "has no end"},
        {"modal\nclick top 1 2\nend ok", 2, "modal block of line 1"},
        {"modal\nmodal\nend ok", 2, "modal block of line 1"},
        {"command", 1, "missing command text"},
        {"command    ", 1, "missing command text"},
        {"save", 1, "missing output name"},
        {"save ../up", 1, "plain file name"},
        {"save /etc/passwd", 1, "plain file name"},
        {"save a/b", 1, "plain file name"},
        {"save \"..\"", 1, "plain file name"},
        {"new\naccept\nsave x y", 3, "unexpected \"y\""},
        {"new\n\x01", 2, "control character"},
        {std::string("new\nnew\0x", 9), 2, "control character"},
        {"new\n" + std::string(c_simScriptMaxLine + 1, 'a'), 2, "longer than"},
    };
    for (Case const& c : cases) {
        SimScript const r = SimReadScript(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_TRUE(r.steps.empty()) << c.text;
        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the message begins with "line N: ".
        EXPECT_EQ(r.message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
            << c.text << " -> " << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << c.text << " -> " << r.message;
    }
}

TEST(SimScript, LongWordsAreShortenedInMessages) {
    // An unknown word is quoted in the error message, so a word of 3000 letters must be cut for
    // the message to stay under 200 characters.
    std::string const word(3000, 'w');
    SimScript const r = SimReadScript("new\n" + word);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_LT(r.message.size(), 200u);
}

TEST(SimScript, StepCountIsBounded) {
    std::string many;
    // One step per line makes the line number equal the step count. Exactly the limit is accepted,
    // and one step more fails at line limit + 1.
    for (std::size_t i = 0; i < c_simScriptMaxSteps; ++i) many += "new\n";
    EXPECT_TRUE(SimReadScript(many).ok);
    SimScript const r = SimReadScript(many + "accept\n");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.line, int(c_simScriptMaxSteps) + 1);
    EXPECT_NE(r.message.find("more than"), std::string::npos);
}

TEST(SimScript, AWholeSessionReadsInOrder) {
    SimScript const r = ReadOk("new\n"
                               "layers 1 background 2\n"
                               "activate MENU_T_Quad\n"
                               "set \"Width\" 2\n"
                               "drag top 100 100 to 200 150 steps 4 shift\n"
                               "accept\n"
                               "command SETLAYERNAME \"done\"\n"
                               "save quad\n");
    std::vector<SimStepKind> kinds;
    for (SimStep const& s : r.steps) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<SimStepKind>{SimStepKind::New, SimStepKind::Layers,
                                               SimStepKind::Activate, SimStepKind::Set,
                                               SimStepKind::Drag, SimStepKind::Accept,
                                               SimStepKind::Command, SimStepKind::Save}));
    // No line is skipped here, so the step at index i comes from line i + 1.
    for (std::size_t i = 0; i < r.steps.size(); ++i) EXPECT_EQ(r.steps[i].line, int(i) + 1);
}

} // namespace
