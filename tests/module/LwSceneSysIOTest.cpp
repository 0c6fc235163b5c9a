// The host scene, its wraps and working object, and the host's system services through the
// stand-in host's messages, file requests and form panels.

#include "ModuleHostKit.h"

#include "host/LwScene.h"
#include "host/LwSysIO.h"
#include "options/OptFiles.h"

#include "SimXPanel.h"

#include <string>

// Requests to this scene do nothing and return an empty answer: the mode set below is dropped, so
// the second read still gives e_SelNone.
TEST(LwScene, AnswersSceneRequestsWithNothing) {
    ModuleHost host;
    LwScene& scene = *lw_scene.m_obj;
    EXPECT_EQ(scene.GetSelMode(), e_SelNone);
    scene.SetSelMode(e_SelPnt);
    EXPECT_EQ(scene.GetSelMode(), e_SelNone);
    EXPECT_EQ(scene.GetSelWrap().GetObj(), nullptr);
    EXPECT_EQ(scene.GetSelWraps(), nullptr);
    EXPECT_FALSE(scene.IsUndoActive());
    EXPECT_EQ(scene.CreateGObj(nullptr, 0).GetObj(), nullptr);
    // The node starts on a real wrap, so the check after DeleteNode can tell a call that does
    // nothing from one that clears the node.
    SSlave<Wrap> node(lw_wrap.m_obj);
    scene.DeleteNode(node, true);
    EXPECT_EQ(node.GetObj(), lw_wrap.m_obj); // nothing was deleted
    // Comparing addresses proves that FocusC hands out the member itself, not a copy.
    EXPECT_EQ(&scene.FocusC(), &scene.m_focus);
}

TEST(LwWrap, SceneWrapHasNoObjectAndTheHostFrame) {
    ModuleHost host;
    Wrap& w = *lw_wrap.m_obj;
    EXPECT_FALSE(w.IsValid());
    EXPECT_EQ(w.WrapGObjC(), nullptr);
    EXPECT_EQ(w.WrapNObjC(), nullptr);
    // Without an object the wrap is not even equal to itself, so IsEqual cannot serve as an
    // identity test here.
    EXPECT_FALSE(w.IsEqual(w));
    BBox<double> box;
    EXPECT_FALSE(w.CalcBoxWorld(box));
    // Every axis and the origin differ from the host frame, so any part that SetPlatfObjCSys
    // stored would show in the checks below.
    CSys<double> const moved(Vec3<double>(0, 1, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 0, -1),
                             Vec3<double>(5, 5, 5));
    w.SetPlatfObjCSys(moved, false);
    CSys<double> const cs = w.GetPlatfObjCSys();
    EXPECT_EQ(cs.i, Vec3<double>(1, 0, 0));
    EXPECT_EQ(cs.j, Vec3<double>(0, 0, 1));
    // With i along X and j along Z, the cross product i x j is (0, -1, 0), the opposite of this k.
    // Code that rebuilds k from the other two axes would flip it.
    EXPECT_EQ(cs.k, Vec3<double>(0, 1, 0));
    EXPECT_EQ(cs.origin, Vec3<double>(0, 0, 0));
    EXPECT_EQ(w.GetPlatfObjRCSys().j, Vec3<double>(0, 0, 1));
}

TEST(LwWrap, ObjectWrapIsValidWhileItsObjectLives) {
    ModuleHost host;
    auto* obj = new LwGObj();
    {
        LwWrap w(*lw_scene.m_obj, *obj);
        EXPECT_TRUE(w.IsValid());
        EXPECT_EQ(w.WrapGObjC(), static_cast<WrapObj const*>(obj));
        EXPECT_EQ(&obj->LwElems(), obj->m_elems); // the working object reads its own host view
        // The object goes first while the wrap is still in scope. The wrap has to notice this and
        // answer null instead of a dangling pointer, and its own destructor then runs without the
        // object.
        delete obj;
        EXPECT_FALSE(w.IsValid());
        EXPECT_EQ(w.WrapGObjC(), nullptr);
    }
}

TEST(LwSysIO, MessagesReachTheHostEntries) {
    ModuleHost host;
    lwGlobalFunc = &SimGlobals::Access;
    SysIO& io = *sys.m_obj;
    io.MessageInfo("info", nullptr);
    io.MessageError("error", "second");
    io.MessageWarning("warning", nullptr);
    // One answer is queued for two requests, so the first takes it and the second finds the queue
    // empty.
    host.globals.okCancelAnswers.push_back(1);
    EXPECT_EQ(io.MessageOkCancel("ok?", nullptr), 1);
    EXPECT_EQ(io.MessageOkCancel("ok again?", nullptr), 0); // no answer queued: Cancel
    // Three plain messages and two OK/Cancel requests make five; the unanswered request is
    // recorded too. Index 3 below is the first OK/Cancel request.
    ASSERT_EQ(host.globals.messages.size(), 5u);
    EXPECT_EQ(host.globals.messages[0].kind, SimMessage::Kind::Info);
    EXPECT_EQ(host.globals.messages[1].kind, SimMessage::Kind::Error);
    EXPECT_EQ(host.globals.messages[1].second, "second");
    EXPECT_EQ(host.globals.messages[2].kind, SimMessage::Kind::Warning);
    EXPECT_EQ(host.globals.messages[3].title, "Domivex");
    EXPECT_STREQ(io.PlatfFullName(), "Modeler");
    Path<char> p;
    p.SetString("/kept");
    EXPECT_FALSE(io.PathToCurrentDLLDir(p));
    EXPECT_STREQ(p.Str(), "/kept");
}

TEST(LwSysIO, FileRequestsGiveThePathOrKeepItOnCancel) {
    ModuleHost host;
    lwGlobalFunc = &SimGlobals::Access;
    SysIO& io = *sys.m_obj;
    Path<char> path;
    path.SetString("/unchanged");
    // Each request takes one queued answer, and an empty optional stands for Cancel. The path is
    // preset so that an overwrite on Cancel would show.
    host.globals.fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(io.OpenFileDialog(path, "Open", e_FileFilter_NURBS));
    EXPECT_STREQ(path.Str(), "/unchanged");
    host.globals.fileAnswers.push_back(std::string("/data/a.nurbs"));
    EXPECT_TRUE(io.SaveFileDialog(path, "Save", e_FileFilter_NURBS));
    EXPECT_STREQ(path.Str(), "/data/a.nurbs");
    host.globals.fileAnswers.push_back(std::string("/data/folder"));
    EXPECT_TRUE(io.SelectFolderDialog(path, "Folder"));
    EXPECT_STREQ(path.Str(), "/data/folder");
    lwGlobalFunc = nullptr; // no host: no request
    EXPECT_FALSE(io.OpenFileDialog(path, "Open", e_FileFilter_TXT));
}

TEST(LwSysIO, NameRequestCopiesTheTextBeforeThePanelGoes) {
    ModuleHost host;
    SimXPanels panels;
    panels.Install(&host.globals);
    lwGlobalFunc = &SimGlobals::Access;
    SysIO& io = *sys.m_obj;
    // The answer must be queued before the call, because GetStringDialog returns only once the
    // panel has been answered and closed. The last value accepts the panel when true and cancels
    // it when false.
    panels.answers.push_back(
        {"", {{SimXPanelAnswer::Step::Action::Enter, "Enter Name", "Wall A"}}, true});
    char const* name = io.GetStringDialog("first");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Wall A");
    EXPECT_TRUE(panels.Panels().empty()); // the panel is gone, the text is still there
    EXPECT_STREQ(name, "Wall A");

    panels.answers.push_back({"", {}, false}); // cancelled: null, no message
    EXPECT_EQ(io.GetStringDialog("x"), nullptr);
    EXPECT_TRUE(host.globals.messages.empty());

    // A name of 261 characters is refused with null, just like a cancel, but the user also gets
    // one message.
    std::string const longName(261, 'n');
    panels.answers.push_back(
        {"", {{SimXPanelAnswer::Step::Action::Enter, "Enter Name", longName}}, true});
    EXPECT_EQ(io.GetStringDialog("x"), nullptr);
    EXPECT_EQ(host.MessagesWith("Too long name!"), 1);
}

TEST(LwSysIO, OptionsFileIdFollowsSystemIdAndBuild) {
    ModuleHost host;
    lwGlobalFunc = &SimGlobals::Access;
    auto& io = static_cast<LwSysIO&>(*sys.m_obj);
    struct Case {
        std::uint32_t systemId;
        unsigned build;
        int id;
    };
    // Builds 2284 and 2285 sit on either side of the change: the older one subtracts 65536. For
    // 0x1234, which is 4660, build 2000 gives -60876.
    Case const cases[] = {
        {0x0ABCDEF1, 3300, 0x0ABCDEF1},
        {0xFABCDEF1, 3300, 0x0ABCDEF1},         // bits above the low 28 never count
        {0x0ABCDEF1, 2284, 0x0ABCDEF1 - 65536}, // an older host build
        {0x00001234, 2000, 0x1234 - 65536},     // negative
        {0x00001234, 2285, 0x1234},
    };
    // The host values change on each pass within one module run, so an id or build kept from the
    // first call would fail the later cases.
    for (Case const& c : cases) {
        host.globals.systemId = c.systemId;
        // The build sits above the low four bits: 3300 is stored as 52800, and LwBuildVersion has
        // to shift it back.
        host.globals.productInfo = c.build << 4;
        EXPECT_EQ(io.OptionsFileId(), c.id);
        EXPECT_EQ(LwSysIO::LwBuildVersion(), int(c.build));
        Path<char> path;
        ASSERT_TRUE(LwSysIO::PathToOptionsCfg(path, false));
        std::string const p = path.Str();
        // The id goes into the file name in signed decimal, so the negative case ends in
        // options_hw-60876.cfg. A change to the id formula would make the module look for a
        // different options file.
        std::string const tail = "/Library/Preferences/Olvanta3D/Modeler/ver2023.0/options_hw" +
                                 std::to_string(c.id) + ".cfg";
        EXPECT_EQ(p, host.home.Path() + tail);
    }
}
