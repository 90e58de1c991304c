// Component lookups on an object, in its children and in its parents.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTest.h"

namespace enginetest {
namespace {

using engine::SceneObject;

/// Something that can be hurt; components implement it next to their own base.
struct Damageable {
    virtual ~Damageable() = default;
    virtual int health() const = 0;
};

/// A component that implements the interface.
struct Armor : engine::Component, Damageable {
    int health() const override { return 7; }
};

/// A probe of a more specific kind.
struct BossProbe : Probe {};

class LookupTest : public EngineTest {};

TEST_F(LookupTest, GetComponentFindsDerivedTypesAndInterfaces) {
    SceneObject& obj = runtime.createObject("Obj");
    Armor& armor = obj.addComponent<Armor>();
    BossProbe& boss = obj.addComponent<BossProbe>();

    EXPECT_EQ(obj.getComponent<Probe>(), &boss) << "a lookup for the base finds the derived one";
    EXPECT_EQ(obj.getComponent<BossProbe>(), &boss);
    // Damageable is no engine::Component and Armor has it as a second base, so the lookup has to
    // go by the object's real type. The call to health() then checks that the pointer leads to the
    // right part of Armor.
    ASSERT_NE(obj.getComponent<Damageable>(), nullptr);
    EXPECT_EQ(obj.getComponent<Damageable>()->health(), 7);
    EXPECT_EQ(obj.getComponent<engine::Component>(), &armor) << "the first in component order";
    EXPECT_EQ(armor.getComponent<Probe>(), &boss) << "the same lookups from a component";
    EXPECT_EQ(runtime.createObject("Empty").getComponent<Probe>(), nullptr);
}

// Supplies a tree in which the order of the search matters: the first child is inactive, the
// second has its probe one level further down, and the last has one directly. Depth-first,
// breadth-first and active-only searches thus give different answers.
class LookupTreeTest : public LookupTest {
protected:
    // Root(r) / Sleeping(inactive, s) / Arm / Hand(h) ; Root / Leg(l)
    LookupTreeTest()
        : root(runtime.createObject("Root")),
          sleeping(runtime.createObject("Sleeping", &root.transform())),
          arm(runtime.createObject("Arm", &root.transform())),
          hand(runtime.createObject("Hand", &arm.transform())),
          leg(runtime.createObject("Leg", &root.transform())) {
        addProbe(sleeping, "s");
        addProbe(hand, "h");
        addProbe(leg, "l");
        sleeping.setActive(false);
    }

    // Turns found probes into their labels, so that one comparison checks number and order
    // together. The pointers must not be null.
    static std::vector<std::string> labels(const std::vector<Probe*>& probes) {
        std::vector<std::string> out;
        for (const Probe* p : probes) out.push_back(p->label);
        return out;
    }

    // Members are initialised in the order declared here, whatever the constructor's list says. A
    // parent must stand before its children, and siblings stand in the order they take below Root.
    SceneObject& root;      ///< no probe of its own at first
    SceneObject& sleeping;  ///< inactive, first child
    SceneObject& arm;       ///< no probe, a child below
    SceneObject& hand;      ///< deepest probe
    SceneObject& leg;       ///< last child
};

TEST_F(LookupTreeTest, InChildrenIsDepthFirstAndSkipsInactiveUnlessAsked) {
    // Sleeping is passed over and Arm has no probe, so the search goes down to Hand before it
    // turns to Leg.
    EXPECT_EQ(root.getComponentInChildren<Probe>()->label, "h") << "depth first: the hand before the leg";
    EXPECT_EQ(root.getComponentInChildren<Probe>(true)->label, "s");
    EXPECT_EQ(sleeping.getComponentInChildren<Probe>(), nullptr) << "an inactive object itself is skipped";

    std::vector<Probe*> found;
    root.getComponentsInChildren(found);
    EXPECT_EQ(labels(found), (std::vector<std::string>{"h", "l"}));
    // Empties the list so that the second set of labels comes from the second search alone.
    found.clear();
    root.getComponentsInChildren(found, true);
    EXPECT_EQ(labels(found), (std::vector<std::string>{"s", "h", "l"}));

    // Added last, since a probe on Root would have come first in the searches above and hidden the
    // order of the children.
    addProbe(root, "r");
    EXPECT_EQ(root.getComponentInChildren<Probe>()->label, "r") << "the object itself comes first";
}

TEST_F(LookupTreeTest, InParentIsTheObjectItselfFirstThenTheNearestAncestor) {
    addProbe(root, "r");
    EXPECT_EQ(hand.getComponentInParent<Probe>()->label, "h");
    SceneObject& finger = runtime.createObject("Finger", &hand.transform());
    // Finger has no probe, and both Hand and Root above it do; the nearer one wins.
    EXPECT_EQ(finger.getComponentInParent<Probe>()->label, "h");
    EXPECT_EQ(arm.getComponentInParent<Probe>()->label, "r");
    // Neither Arm nor Root has an Armor, so the walk ends above the root with null.
    EXPECT_EQ(arm.getComponentInParent<Armor>(), nullptr);
}

TEST_F(LookupTest, FindObjectNamedSearchesEveryDepthFirstMatchFirst) {
    SceneObject& root = runtime.createObject("Root");
    SceneObject& arm = runtime.createObject("Arm", &root.transform());
    SceneObject& hand = runtime.createObject("Hand", &arm.transform());
    // Shares its name with the other hand but sits one level higher, directly below Root. A
    // breadth-first search would return this one; depth first, Arm's branch is finished before it
    // is reached.
    SceneObject& later = runtime.createObject("Hand", &root.transform());

    EXPECT_EQ(runtime.findObjectNamed("Root"), &root);
    EXPECT_EQ(runtime.findObjectNamed("Hand"), &hand) << "depth first: the arm's hand before the root's later child";
    EXPECT_NE(runtime.findObjectNamed("Hand"), &later);
    EXPECT_EQ(runtime.findObjectNamed("Foot"), nullptr);
    EXPECT_EQ(runtime.findObject("Hand"), nullptr) << "findObject names roots only";
}

}  // namespace
}  // namespace enginetest
