// Copies of object trees: references inside the copy move to the copies, references outside
// stay shared, and the copy comes to life inside the call.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContentTest.h"
#include "EngineTest.h"

namespace enginetest {
namespace {

using engine::SceneObject;

// Copies object trees with instantiate() and checks where the references of the copy lead, both
// for a tree living in the runtime and for a prototype loaded from content. Two probes point at
// each other across parent and child, so a copy that kept the old pointers would show up at once.
// The hook log tells that created and enabled run inside the call, while started waits for the
// next frame, which leaves the caller room to set the copy up.
class InstantiateTest : public EngineTest {};

TEST_F(InstantiateTest, CopyPointsInsideItselfSharesTheOutsideAndCanBeSetUpBeforeItStarts) {
    // Outside; Root(p: partner q, target Outside) / Child(q: partner p, target Root)
    SceneObject& outside = runtime.createObject("Outside");
    SceneObject& root = runtime.createObject("Root");
    SceneObject& child = runtime.createObject("Child", &root.transform());
    Probe& p = addProbe(root, "p");
    Probe& q = addProbe(child, "q");
    p.partner = q;
    p.target = outside;
    q.partner = p;
    q.target = root;
    // A value other than the one a fresh probe is expected to hold, so that the copy can be seen
    // to carry field values along with its references.
    p.speed = 3.5f;
    child.setActive(false);
    frame();
    // Drops the hooks of the original, so the next list belongs to the copy alone.
    takeLog();

    SceneObject& copy = runtime.instantiate(root);
    // Alive inside the call (the inactive child waits for its activation, as in the original).
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"p.created", "p.enabled"}));
    ASSERT_EQ(copy.children().size(), 1u);
    SceneObject& copyChild = *copy.children()[0];
    Probe* p2 = copy.getComponent<Probe>();
    Probe* q2 = copyChild.getComponent<Probe>();
    ASSERT_TRUE(p2 && q2);
    EXPECT_NE(&copy, &root);
    EXPECT_EQ(copy.name(), "Root");
    EXPECT_EQ(copyChild.path(), "Root/Child");
    EXPECT_FALSE(copyChild.activeSelf());
    EXPECT_NE(copy.instanceId(), root.instanceId());
    EXPECT_NE(p2->instanceId(), p.instanceId());
    EXPECT_EQ(p2->speed, 3.5f);
    EXPECT_EQ(p2->partner.get(), q2);
    EXPECT_EQ(q2->partner.get(), p2);
    EXPECT_EQ(q2->target.get(), &copy);
    EXPECT_EQ(p2->target.get(), &outside) << "a reference out of the copied tree stays shared";
    EXPECT_EQ(p.partner.get(), &q) << "the original is untouched";

    // The label is the prefix of a probe's log entries, so the new name shows that started came
    // after this change. The original p started in the earlier frame and cannot log a started
    // here.
    p2->label = "configured";  // set up right after the call, before it starts
    frame();
    const auto log = takeLog();
    EXPECT_EQ(log.front(), "configured.started");
}

class TemplateCopyTest : public ContentTest {};

TEST_F(TemplateCopyTest, TemplateFromContentIsCopiedAliveWhileItsPrototypeStaysDormant) {
    // The partner numbers are component ids within this template: the crate's 2 names the lid's
    // probe and the lid's 1 names the crate's. They cross over, so the first one read refers to a
    // component further down the text.
    folder.write("templates/Crate.json", R"({"root": {
        "name": "Crate", "position": [1, 2, 3],
        "components": [ { "id": 1, "type": "Probe", "label": "crate", "partner": 2 } ],
        "children": [ { "name": "Lid", "components": [ { "id": 2, "type": "Probe", "label": "lid", "partner": 1 } ] } ]
    }})");
    engine::Runtime& rt = start();
    auto crate = lib.loadTemplate("templates/Crate.json");
    ASSERT_TRUE(crate && crate->root());
    EXPECT_TRUE(crate->root()->isDormant());
    EXPECT_TRUE(hookLog().empty()) << "a prototype gets no hooks";

    SceneObject& a = rt.instantiate(*crate->root());
    SceneObject& b = rt.instantiate(*crate->root());
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"crate.created", "crate.enabled", "lid.created", "lid.enabled",
                                                  "crate.created", "crate.enabled", "lid.created", "lid.enabled"}));
    // Both copies must be linked within themselves; a partner leading to the prototype or to the
    // other copy fails here. The height of 2 is the middle number of the template's position.
    for (SceneObject* copy : {&a, &b}) {
        Probe* crateProbe = copy->getComponent<Probe>();
        Probe* lidProbe = copy->children()[0]->getComponent<Probe>();
        EXPECT_EQ(crateProbe->partner.get(), lidProbe);
        EXPECT_EQ(lidProbe->partner.get(), crateProbe);
        EXPECT_FALSE(copy->isDormant());
        EXPECT_FLOAT_EQ(copy->transform().position().y, 2.0f);
    }
    EXPECT_NE(a.getComponent<Probe>(), b.getComponent<Probe>());
    rt.frame(0.02f);
    // Two copies give two entries; a third would mean that the prototype had started too.
    EXPECT_EQ(entriesOf("crate.started").size(), 2u);
    // After two copies the prototype's own reference still leads to its own lid.
    EXPECT_EQ(crate->root()->getComponent<Probe>()->partner.get(), crate->root()->children()[0]->getComponent<Probe>());
}

}  // namespace
}  // namespace enginetest
