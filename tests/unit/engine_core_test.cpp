// The runtime's contract with components: call order, destroy timing, handles, messages,
// lookup, scenes and templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"

using namespace engine;

namespace {

// Drives a Runtime frame by frame and checks what components, handles and look-ups see before and
// after. The fixture owns the runtime and its preferences, and empties the shared call log before
// each test. Recorder and Spawner append to that log from their callbacks, so comparing it with a
// list checks both which calls ran and their order. Work that is put off, such as destroying an
// object or loading a scene, is asked for first, and its result is read after the next frame()
// call.
std::vector<std::string> g_calls;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    void onCreate() override { g_calls.push_back(tag + ".create"); }
    void onStart() override { g_calls.push_back(tag + ".start"); }
    void onUpdate() override { g_calls.push_back(tag + ".update"); }
    void onGui() override { g_calls.push_back(tag + ".gui"); }
};

// Creates another object during its first update.
struct Spawner : Component {
    bool done = false;
    void onUpdate() override {
        if (done) return;
        done = true;
        // add() makes the creation call before it returns, so "late.create" is logged ahead of
        // "spawned".
        runtime().create("late").add<Recorder>("late");
        g_calls.push_back("spawned");
    }
};

// Logs what each message handler was given. The vector is borrowed and must outlive any send to
// this component. The handlers capture `this`, so the component must stay at the address where it
// was constructed.
struct Receivers : Component {
    std::vector<std::string>* out;
    explicit Receivers(std::vector<std::string>* o) : out(o) {
        on("Ping", [this] { out->push_back("ping"); });
        onInt("SetInt", [this](int v) { out->push_back("int " + std::to_string(v)); });
        onFloat("SetFloat", [this](float v) { out->push_back("float " + std::to_string(v)); });
        onString("SetName", [this](const std::string& s) { out->push_back("name " + s); });
    }
};

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log is a global and outlives the fixture, so entries of an earlier test would
        // otherwise show up here.
        g_calls.clear();
        rt.log().echo = false;
    }
    // Declared before the runtime, which takes it in its constructor: members are built in this
    // order and destroyed in reverse.
    MemoryPrefs prefs;
    Runtime rt{prefs};
};

TEST_F(RuntimeTest, FourCallsInOrderAndObjectsCreatedMidFrameStartNextFrame) {
    rt.create("a").add<Recorder>("a");
    rt.create("s").add<Spawner>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create"}));
    rt.frame(0.016f);
    // The late object is created (and gets its creation call) at once, but runs from the next
    // frame on; every frame call comes before any drawing pass.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.start", "a.update", "late.create",
                                                 "spawned", "a.gui"}));
    g_calls.clear();
    rt.frame(0.016f);
    // "late.start" comes ahead of "a.update", although "a" is the older object: pending start
    // calls run before the updates of the frame. Spawner adds nothing this time because `done` is
    // set.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.start", "a.update", "late.update", "a.gui",
                                                 "late.gui"}));
}

TEST_F(RuntimeTest, InactiveObjectsAndDisabledComponentsDoNotRun) {
    Object& a = rt.create("a");
    auto& r = a.add<Recorder>("a");
    a.setActive(false);
    rt.frame(0.016f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create"}));
    a.setActive(true);
    r.enabled = false;
    rt.frame(0.016f);
    // Still the creation entry alone: a disabled component on an active object gets neither its
    // start call nor an update.
    EXPECT_EQ(g_calls.size(), 1u);
    r.enabled = true;
    rt.frame(0.016f);
    EXPECT_EQ(g_calls.back(), "a.gui");
}

// Look-ups and the active state are remembered per object: each answer must follow the change
// that alters it, however far up the tree the change is.
TEST_F(RuntimeTest, ComponentLookUpsAndActiveStateFollowChanges) {
    Object& root = rt.create("root");
    Object& mid = rt.create("mid", &root);
    Object& leaf = rt.create("leaf", &mid);
    // Asked before anything is added, so that a remembered miss which add() failed to drop would
    // show in the next look-ups.
    EXPECT_EQ(leaf.get<Recorder>(), nullptr); // remembered as none
    auto& spawner = leaf.add<Spawner>();
    auto& rec = leaf.add<Recorder>("leaf");
    EXPECT_EQ(leaf.get<Recorder>(), &rec);
    EXPECT_EQ(leaf.get<Spawner>(), &spawner);
    EXPECT_EQ(leaf.get<Component>(), &spawner); // the first that is one
    EXPECT_EQ(root.getInChildren<Recorder>(), &rec);

    EXPECT_TRUE(leaf.activeInHierarchy());
    root.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_FALSE(mid.activeInHierarchy());
    Object& other = rt.create("other");
    // Only the parent of `mid` changes, yet `leaf` below it must forget the inactive state it took
    // from `root`.
    mid.setParent(&other);
    EXPECT_TRUE(leaf.activeInHierarchy());
    other.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    // Without a parent `mid` is a root itself, so the inactive `other` no longer counts.
    mid.setParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy());
    EXPECT_FALSE(root.activeInHierarchy());
}

template <int N> struct Kind : Component {};

// More types asked of one object than it remembers answers for, and several of one type.
TEST_F(RuntimeTest, LookUpsOfManyTypesAndEveryComponentOfAType) {
    Object& o = rt.create("o");
    auto& first = o.add<Recorder>("first");
    o.add<Kind<0>>();
    auto& second = o.add<Recorder>("second");
    auto check = [&] {
        EXPECT_EQ(o.get<Recorder>(), &first);
        EXPECT_NE(o.get<Kind<0>>(), nullptr);
        EXPECT_EQ(o.get<Kind<1>>(), nullptr);
        EXPECT_EQ(o.get<Kind<2>>(), nullptr);
        EXPECT_EQ(o.get<Kind<3>>(), nullptr);
        EXPECT_EQ(o.get<Kind<4>>(), nullptr);
        EXPECT_EQ(o.get<Kind<5>>(), nullptr);
        EXPECT_EQ(o.get<Kind<6>>(), nullptr);
        EXPECT_EQ(o.get<Kind<7>>(), nullptr);
        EXPECT_EQ(o.get<Kind<8>>(), nullptr);
        EXPECT_EQ(o.get<Kind<9>>(), nullptr);
        EXPECT_EQ(o.get<Kind<10>>(), nullptr);
        EXPECT_EQ(o.get<Kind<11>>(), nullptr);
        EXPECT_EQ(o.get<Kind<12>>(), nullptr);
        EXPECT_EQ(o.get<Spawner>(), nullptr);
    };
    check();
    check(); // the answers come back from what was remembered, some of it overwritten
    std::vector<std::string> tags;
    o.forEach<Recorder>([&](Recorder& r) { tags.push_back(r.tag); });
    EXPECT_EQ(tags, (std::vector<std::string>{"first", "second"}));
    int kinds = 0;
    o.forEach<Kind<0>>([&](Kind<0>&) { ++kinds; });
    o.forEach<Kind<1>>([&](Kind<1>&) { ++kinds; });
    EXPECT_EQ(kinds, 1);
    EXPECT_EQ(&second, o.components()[2].get());
}

// A class with a drawing call but no frame call of its own keeps getting the drawing call;
// the frame passes follow components added to objects made earlier.
TEST_F(RuntimeTest, DrawingCallsWithoutFrameCallsAndComponentsAddedToOlderObjects) {
    struct GuiOnly : Component {
        int* n;
        explicit GuiOnly(int* c) : n(c) {}
        void onGui() override { ++*n; }
    };
    int guis = 0;
    Object& a = rt.create("a");
    a.add<GuiOnly>(&guis);
    rt.create("b").add<Recorder>("b");
    rt.frame(0.016f);
    rt.frame(0.016f);
    EXPECT_EQ(guis, 2);
    g_calls.clear();
    a.add<Recorder>("a");
    rt.frame(0.016f);
    // a's new component comes before b's: objects in creation order, then their components.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.start", "a.update", "b.update",
                                                 "a.gui", "b.gui"}));
    EXPECT_EQ(guis, 3);
}

TEST_F(RuntimeTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadGone) {
    Object& parent = rt.create("parent");
    Object& child = rt.create("child", &parent);
    // The child is not passed to destroy(); its handle shows that the whole subtree goes with the
    // parent.
    ObjectRef hp = parent.ref(), hc = child.ref();
    rt.destroy(&parent);
    EXPECT_TRUE(hp);
    EXPECT_EQ(hp.get(), &parent); // still there for the rest of the frame
    rt.frame(0.016f);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_EQ(hp.get(), nullptr);
    EXPECT_EQ(rt.objectCount(), 0u);
    rt.destroy(nullptr); // harmless
}

TEST_F(RuntimeTest, MessagesReachEveryReceiverAndNobodyReceivingIsNoError) {
    std::vector<std::string> out;
    Object& o = rt.create("o");
    o.add<Receivers>(&out);
    o.add<Receivers>(&out);
    // send() returns the number of handlers called, here one for each of the two components on the
    // object.
    EXPECT_EQ(rt.send(&o, "Ping"), 2);
    EXPECT_EQ(rt.send(&o, "SetFloat", 3), 2); // int widened to float
    EXPECT_EQ(rt.send(&o, "SetName", std::string("MJ:1:2:3:4")), 2);
    EXPECT_EQ(rt.send(&o, "Nobody", 1), 0);
    EXPECT_EQ(rt.send(nullptr, "Ping"), 0);
    // Both components get one message before the next is sent, hence the pairs. std::to_string
    // writes a float with six decimals, so 3 arrives as "3.000000".
    EXPECT_EQ(out, (std::vector<std::string>{"ping", "ping", "float 3.000000", "float 3.000000",
                                             "name MJ:1:2:3:4", "name MJ:1:2:3:4"}));
    out.clear();
    // A string cannot reach an int receiver: refused and logged, nothing called.
    EXPECT_EQ(rt.send(&o, "SetInt", std::string("x")), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(rt.log().contains("message SetInt"));
    // Inactive objects receive nothing.
    o.setActive(false);
    EXPECT_EQ(rt.send(&o, "Ping"), 0);
}

TEST_F(RuntimeTest, FindByNameAndPath) {
    Object& panel = rt.create("Panel");
    Object& canvas = rt.create("Canvas", &panel);
    Object& cp = rt.create("ControlPanel", &canvas);
    Object& text = rt.create("Text_Level", &cp);
    Object& other = rt.create("Text_Level"); // a root of the same name, created later
    EXPECT_EQ(rt.find("Text_Level"), &text);
    EXPECT_EQ(rt.find("Panel/Canvas/ControlPanel/Text_Level"), &text);
    EXPECT_EQ(rt.find("ControlPanel/Text_Level"), &text);
    EXPECT_EQ(rt.find("/Panel/Canvas/ControlPanel/Text_Level"), &text);
    EXPECT_EQ(rt.find("/Canvas/ControlPanel/Text_Level"), nullptr); // not a root
    EXPECT_EQ(rt.find("Panel/ControlPanel/Text_Level"), nullptr);
    EXPECT_EQ(rt.find("Panel//Canvas/ControlPanel/Text_Level/"), &text); // empty segments
    EXPECT_EQ(rt.find("/"), nullptr);
    EXPECT_EQ(panel.findChild("Canvas/ControlPanel/Text_Level"), &text);
    cp.setActive(false);
    EXPECT_EQ(rt.find("Panel/Canvas/ControlPanel/Text_Level"), nullptr);
    EXPECT_EQ(rt.find("Text_Level"), &other);
    EXPECT_EQ(panel.findChild("Canvas/ControlPanel/Text_Level"), &text); // children: inactive too
    EXPECT_EQ(text.path(), "Panel/Canvas/ControlPanel/Text_Level");
}

TEST_F(RuntimeTest, SceneLoadsBetweenFramesAndKeepsMarkedObjects) {
    Object* foundInCreate = nullptr;
    struct Finder : Component {
        Object** out;
        explicit Finder(Object** o) : out(o) {}
        // LaterInScene is created after the finder, so a creation call made straight from add()
        // would store null here.
        void onCreate() override { *out = runtime().find("LaterInScene"); }
    };
    rt.registerScene("One", [&](Runtime& r) {
        r.create("keeper").keepOnLoad();
        Object& k = *r.find("keeper");
        // Not marked itself: it survives the load because its parent does.
        r.create("keeperChild", &k);
        r.create("plain");
    });
    rt.registerScene("Two", [&](Runtime& r) {
        r.create("finder").add<Finder>(&foundInCreate);
        r.create("LaterInScene");
    });
    rt.loadScene("One");
    rt.frame(0.016f);
    EXPECT_EQ(rt.sceneName(), "One");
    ObjectRef plain = rt.find("plain");
    rt.loadScene("Two");
    EXPECT_TRUE(plain); // nothing happens until the frame ends
    rt.frame(0.016f);
    EXPECT_EQ(rt.sceneName(), "Two");
    EXPECT_FALSE(plain);
    EXPECT_NE(rt.find("keeper"), nullptr);
    EXPECT_NE(rt.find("keeper/keeperChild"), nullptr);
    // Creation calls of a scene run after the whole scene is built.
    EXPECT_EQ(foundInCreate, rt.find("LaterInScene"));
    // An unknown name leaves the current scene and its name in place and is reported in the log.
    rt.loadScene("NoSuchScene");
    rt.frame(0.016f);
    EXPECT_EQ(rt.sceneName(), "Two");
    EXPECT_TRUE(rt.log().contains("NoSuchScene"));
}

TEST_F(RuntimeTest, InstantiateAtPositionAndRotationAndReparentKeepingWorldPosition) {
    rt.resources().addTemplate("Test/Box", [](Runtime& r) -> Object& {
        Object& root = r.create("Box");
        Object& c = r.create("Lid", &root);
        c.localPosition = Vec3(0, 1, 0);
        return root;
    });
    Object& mast = rt.create("MjMast");
    // Off the origin and turned, so that keeping the world position differs from keeping the local
    // one: local (5, 0, 0) under this mast would land at (1, 2, -2).
    mast.localPosition = Vec3(1, 2, 3);
    mast.setEulerAngles(Vec3(0, 90, 0));
    const Quat turn = fromEuler(0, 180, 0);
    Object* box = rt.instantiate("Test/Box", Vec3(5, 0, 0), turn);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(approxEqual(box->position(), Vec3(5, 0, 0)));
    EXPECT_TRUE(approxEqual(box->findChild("Lid")->position(), Vec3(5, 1, 0)));
    box->setParent(&mast);
    EXPECT_TRUE(approxEqual(box->position(), Vec3(5, 0, 0)));
    EXPECT_NEAR(box->eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(box->parent(), &mast);
    EXPECT_EQ(rt.instantiate("Test/Missing", Vec3(0), kIdentity), nullptr);
    // A parent cannot become its own child's child.
    mast.setParent(box);
    // The box already hangs under the mast, so the call would close a loop; it is refused and the
    // mast stays a root.
    EXPECT_EQ(mast.parent(), nullptr);
}

} // namespace
