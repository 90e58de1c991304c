// Items: the first contact only lands them; later contacts deal and take damage by the tag of
// what they touch; at no health they leave one explosion and go; a tap while held throws them
// along the tap's camera ray with the item's own time lock.

#include <gtest/gtest.h>

#include "ItemsTest.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Contact.h"

namespace itemstest {
namespace {

// Most rules are tested by feeding contacts in by hand through touch(), which needs no physics
// step; the tests of falling, flying and throwing run real frames instead.
class ItemTest : public ItemsTest {
protected:
    /// Runs the item's contact step as the physics world does, with `other` as the toucher.
    static void touch(Item& it, engine::SceneObject* other) {
        // Only the other object is filled in, so the outcome rests on the toucher's tag and
        // components. A null toucher is accepted too and still uses up the landing contact.
        engine::Contact c;
        c.otherObject = other;
        static_cast<engine::Component&>(it).contactBegan(c);
    }
};

// No frame runs here and the objects stand far apart, so the two touch() calls per case are the
// only contacts. The first must change nothing but the landed state; the second carries the
// damage.
TEST_F(ItemTest, ALandedItemsContactDealsAndTakesDamageByTheOthersTag) {
    struct Case {
        const char* what;
        const char* tag;     ///< the toucher's tag
        // Doubles as a switch: above 0 the toucher gets an Item with this damage, at 0 it gets
        // none.
        float provides;      ///< the toucher's Damage when it is an item (0: no item on it)
        float itemTakes;     ///< expected loss of the item's health
        float otherTakes;    ///< expected damage on the toucher's IDamageable
    };
    const Case cases[] = {
        {"the player: hurt first, then the item, each by the item's damage", "Player", 0, 30, 30},
        {"another item: its collision damage", "Item", 25, 25, 0},
        {"an enemy: only the item, by its own damage", "Enemy", 0, 30, 0},
        {"untagged level geometry: the item's own damage", "Untagged", 0, 30, 0},
    };
    for (const Case& c : cases) {
        Item& it = item({0, 5, 0}, itemData(100, 30));
        engine::SceneObject& other = object(c.what, {10, 0, 0});
        other.setTag(c.tag);
        auto& counter = other.addComponent<DamageCounter>();
        if (c.provides > 0) attach<Item>(other, [&](Item& o) { o.itemData = itemData(100, c.provides); });

        touch(it, &other);
        EXPECT_TRUE(it.IsLanded()) << c.what;
        EXPECT_EQ(it.Health(), 100.0f) << c.what << ": the first contact only lands it";
        EXPECT_EQ(counter.hits, 0) << c.what;

        // For the "Item" case the toucher's 25 counts and not this item's own 30, leaving 100 - 25
        // = 75. For the player both sides lose 30, leaving the item at 70.
        touch(it, &other);
        EXPECT_EQ(it.Health(), 100.0f - c.itemTakes) << c.what;
        EXPECT_EQ(counter.taken, c.otherTakes) << c.what;
    }
    // A bullet touching an item hurts it by the bullet's damage.
    Item& it = item({0, 5, 0}, itemData(100, 30));
    engine::SceneObject& shot = object("Bullet", {0, 9, 0});
    shot.setTag("Bullet");
    auto bulletData = std::make_shared<WeaponData>();
    // Differs from the item's own damage of 30 so the source shows: 100 - 12 = 88, where the
    // item's own damage would leave 70.
    bulletData->bulletDamage = 12;
    attach<Bullet>(shot, [&](Bullet& b) { b.Init(bulletData); });
    touch(it, &shot);
    touch(it, &shot);
    EXPECT_EQ(it.Health(), 88.0f);
}

TEST_F(ItemTest, HealthAtOrBelowZeroBreaksOnceAndLaterDamageIsIgnored) {
    struct Case {
        const char* what;
        std::vector<float> damage;  ///< in order, in one physics step
        bool broken;
        // A broken item's health stays where the break left it: 100 then 100 ends at 0, not -100.
        // Negative damage is subtracted like any other, so 100 - (-50) = 150.
        float health;               ///< left at the end
    };
    const Case cases[] = {
        {"100 of 100: breaks", {100}, true, 0},
        {"60 then 40: exactly 0 breaks", {60, 40}, true, 0},
        {"two hits before the end of the frame: the second finds it broken", {100, 100}, true, 0},
        {"99: survives with 1", {99}, false, 1},
        {"negative damage heals past the maximum", {-50}, false, 150},
    };
    for (const Case& c : cases) {
        // Explosions of earlier cases may still be in the scene, so each case checks the increase
        // and not the total.
        const int before = count("Boom");
        Item& it = item({0, 5, 0}, itemData());
        frame();
        for (float d : c.damage) it.ReceiveDamage(d);
        EXPECT_EQ(it.IsAlive(), !c.broken) << c.what;
        EXPECT_EQ(it.Health(), c.health) << c.what;
        EXPECT_EQ(count("Boom"), before + (c.broken ? 1 : 0)) << c.what << ": one explosion for a break";
        // Checked before the next frame: the break only marks the object, which stays readable
        // until the frame ends.
        EXPECT_EQ(it.object().isDoomed(), c.broken) << c.what;
        frame();
    }
}

TEST_F(ItemTest, TwoContactsInOneStepBreakItOnceWithOneExplosion) {
    Item& it = item({0, 5, 0}, itemData());
    engine::SceneObject& wallA = wall("WallA", {3, 0, 0}, {1, 1, 1});
    engine::SceneObject& wallB = wall("WallB", {-3, 0, 0}, {1, 1, 1});
    frame();
    touch(it, &wallA);  // lands
    touch(it, &wallA);  // 100 on 100: breaks
    // Were this contact counted, health would fall to -100 and a second explosion could appear.
    touch(it, &wallB);  // the same step's next contact
    EXPECT_FALSE(it.IsAlive());
    EXPECT_EQ(it.Health(), 0.0f) << "the second contact is ignored";
    EXPECT_EQ(count("Boom"), 1);
}

TEST_F(ItemTest, ADroppedItemLandsOnTheFloorAndBreaksOnItsNextImpact) {
    // One unit thick and centred at -0.5, so its top is at y = 0; the item's centre then rests at
    // 0.2.
    wall("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Item& it = item({0, 1, 0}, itemData());
    // The item may be destroyed while the loops below run, after which `it` must not be used. The
    // Ref turns false instead, so it is tested first.
    engine::Ref<engine::SceneObject> crate(it.object());
    for (int i = 0; i < 60 && !it.IsLanded(); ++i) frame();
    ASSERT_TRUE(it.IsLanded()) << "fell onto the floor";
    EXPECT_EQ(it.Health(), 100.0f);
    frames(30);
    ASSERT_TRUE(crate) << "resting on the floor raises no new contact";
    EXPECT_NEAR(it.transform().position().y, 0.2f, 0.05f) << "resting on the floor";

    // Lifting the item off the floor ends the resting contact, so the fall back raises a new one,
    // this time with the item already landed.
    it.rigidbody()->movePosition({0, 1.5f, 0});
    for (int i = 0; i < 80 && crate && !crate->isDoomed(); ++i) frame();
    EXPECT_FALSE(crate && !crate->isDoomed()) << "the second impact breaks it (100 damage on 100 health)";
    EXPECT_EQ(count("Boom"), 1);
}

TEST_F(ItemTest, ALandedItemThrownAtThePlayerHurtsThePlayerThenBreaks) {
    engine::SceneObject& player = object("Player", {0, 1, 3});
    player.setTag("Player");
    auto& capsule = player.addComponent<engine::CharacterController>();
    (void)capsule;
    auto& health = player.addComponent<DamageCounter>();

    Item& it = item({0, 1, 0}, itemData(100, 100), 1.0f);
    it.rigidbody()->setUseGravity(false);
    // Without this the hit on the player would be the first contact, which only lands the item and
    // hurts nobody.
    touch(it, nullptr);  // landed earlier
    frame();
    engine::Ref<engine::SceneObject> crate(it.object());
    // With gravity off it flies level: 40 frames of 0.02 s at speed 8 cover 6.4 units, enough for
    // the 3 to the player.
    it.rigidbody()->setVelocity({0, 0, 8});
    for (int i = 0; i < 40 && crate && !crate->isDoomed(); ++i) frame();
    EXPECT_EQ(health.hits, 1);
    EXPECT_EQ(health.taken, 100.0f);
    EXPECT_FALSE(crate && !crate->isDoomed()) << "it broke on the player";
    EXPECT_EQ(count("Boom"), 1);
}

TEST_F(ItemTest, ATapWhileHeldThrowsItAlongTheTapsRayWithItsOwnTimeLock) {
    engine::SceneObject& holder = object("Player", {0, 0, 0});
    auto& time = holder.addComponent<Tarvex::Runtime::CharacterSystem::TimeController>();
    auto& hand = holder.addComponent<InteractionController>();
    int throws = 0;
    hand.onThrow.subscribe([&] { ++throws; });
    Item& it = item({0, 0, 1}, itemData(), 2.0f);
    frame();
    hand.Hold(it);
    // Holding must have switched physics off first, or the checks after the throw would pass
    // without the throw restoring anything.
    ASSERT_TRUE(it.rigidbody()->isKinematic());
    ASSERT_FALSE(it.collider()->isEnabled());

    engine::PointerEventData tap;
    tap.position = {950, 500};  // near the right edge
    // The handler is called directly, without a canvas, and the throw completes inside the call:
    // the checks up to the next frame run before any physics step.
    hand.PointerClickHandler(tap);
    EXPECT_EQ(hand.Held(), nullptr);
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(it.transform().parent(), nullptr);
    EXPECT_FALSE(it.rigidbody()->isKinematic());
    EXPECT_TRUE(it.rigidbody()->useGravity());
    EXPECT_TRUE(it.collider()->isEnabled());
    EXPECT_TRUE(time.IsLocked());
    EXPECT_EQ(runtime.time().timeScale(), 1.0f) << "the action burst";

    // The push is a force, so it shows in the velocity only after a physics step.
    frame();
    const Vec3 along = engine::normalized(camera->screenPointToRay(tap.position).direction);
    const Vec3 v = it.rigidbody()->velocity();
    // With a step of 0.02 s and mass 2 this is 100 × 0.02 ÷ 2 = 1 unit per second. Only x and z
    // are compared, since gravity is back on and also changes y.
    const float gained = 100.0f * kStep / 2.0f;  // force × step ÷ mass
    EXPECT_NEAR(v.x, along.x * gained, 1e-3f);
    EXPECT_NEAR(v.z, along.z * gained, 1e-3f);
    EXPECT_GT(v.x, 0.5f * gained) << "toward the tapped edge, not the camera's forward";
}

}  // namespace
}  // namespace itemstest
