// The enemy's health, its death and what it leaves, its contact rule and its activation, and the
// animation controller's corpse.

#include "engine/physics/SphereCollider.h"
#include "src/enemies/EnemyAnimatorController.h"
#include "src/items/Item.h"
#include "tests/enemies/EnemiesFixture.h"

namespace enemiestest {
namespace {

using Tarvex::Runtime::CharacterSystem::EnemyAnimatorController;
using Tarvex::Runtime::CharacterSystem::EnemyAnimatorData;

// Drives an enemy through damage, death, zone activation and touch, and its animation controller
// through the change from walking figure to limp corpse. Each test builds a zone, puts an enemy
// below it and runs a frame before acting on it. Death happens in two stages: ReceiveDamage()
// marks things for removal and announces the death at once, while the removal itself waits for the
// frame to run. Checks made before the next frame therefore see a dead enemy that is still
// readable, and those made after it must go through the root object or a Ref.
class EnemyTest : public EnemiesFixture {};

TEST_F(EnemyTest, HealthFallsUnclampedAndTheEnemyDiesAtZeroOrLess) {
    struct Case {
        const char* what;
        std::vector<float> hits;
        float health;
        bool alive;
    };
    // Each enemy starts with the 100 health that enemyData() gives by default. One hit of 150
    // leaves -50, while 100 followed by 50 stays at 0 because the second hit meets an enemy
    // already dead.
    const Case cases[] = {
        {"a wound", {40}, 60, true},
        {"just short of death", {99.5f}, 0.5f, true},
        {"exactly to zero", {60, 40}, 0, false},
        {"past zero", {150}, -50, false},
        {"a negative hit heals past the maximum", {-30}, 130, true},
        {"hits after death are ignored", {100, 50}, 0, false},
    };
    for (const Case& c : cases) {
        GameZone& z = zone();
        Enemy& e = enemy(z, {0, 0, 0});
        frames(1);
        for (float hit : c.hits) e.ReceiveDamage(hit);
        EXPECT_FLOAT_EQ(e.Health(), c.health) << c.what;
        EXPECT_EQ(e.IsAlive(), c.alive) << c.what;
        frames(1);
        // The enemy and its pistol hang below the zone, so destroying the zone clears them too.
        // The frame that follows completes the removal before the next case builds at the same
        // spot.
        runtime.destroy(z.object());
        frames(1);
    }
}

TEST_F(EnemyTest, DeathGoesInOrderAndIsAnnouncedOnceWithEverythingStillReadable) {
    GameZone& z = zone();
    Enemy& e = enemy(z, {0, 0, 0});
    frames(1);
    // A Ref turns empty when its object is destroyed, which lets the test ask about the item after
    // it is gone.
    engine::Ref<engine::SceneObject> item(e.Interactable()->ItemTransform().object());
    // The root object outlives its Enemy component, so the checks after the frame go through root
    // and no longer touch e.
    engine::SceneObject& root = e.object();
    const engine::Renderer& body = *root.transform().find("Body")->object().getComponent<engine::Renderer>();
    EXPECT_EQ(body.materials.front(), e.enemyData->idleMaterial);
    int deaths = 0;
    e.onDeath.subscribe([&](Enemy& dying) {
        ++deaths;
        EXPECT_EQ(&dying, &e);
        EXPECT_FALSE(dying.IsAlive());
        EXPECT_EQ(body.materials.front(), e.enemyData->deadMaterial);
        // Everything is marked, nothing is gone yet.
        EXPECT_TRUE(item->isDoomed());
        EXPECT_TRUE(dying.isDoomed());
        ASSERT_NE(dying.Body(), nullptr);
        EXPECT_TRUE(dying.Body()->isDoomed());
        ASSERT_NE(dying.Capsule(), nullptr);
        EXPECT_TRUE(dying.Capsule()->isDoomed());
        ASSERT_NE(dying.Agent(), nullptr);
        EXPECT_TRUE(dying.Agent()->isDoomed());
    });
    // Two lethal hits in one frame: a bullet and a thrown crate.
    e.ReceiveDamage(100);
    // The component is only marked for removal at this point, so calling it again is still valid;
    // the second hit must not announce another death.
    e.ReceiveDamage(100);
    EXPECT_EQ(deaths, 1);
    frames(1);
    EXPECT_FALSE(item) << "the held item is gone at the end of the frame";
    EXPECT_EQ(root.getComponent<Enemy>(), nullptr);
    EXPECT_EQ(root.getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(root.getComponent<engine::CapsuleCollider>(), nullptr);
    EXPECT_EQ(root.getComponent<engine::NavMeshAgent>(), nullptr);
    // The roster is read through the class and not through an enemy, and its entry stays, marked
    // dead, after the component is gone.
    ASSERT_EQ(Enemy::Roster().size(), 1u);
    EXPECT_FALSE(Enemy::Roster().front().alive) << "the report still lists the dead";
}

TEST_F(EnemyTest, TheHeldItemIsFrozenAndTheAgentOffUntilAnActivationWakesASubclass) {
    GameZone& z = zone();
    Enemy& e = enemy(z, {0, 0, 0});
    frames(1);
    ASSERT_NE(e.Interactable(), nullptr);
    engine::SceneObject& item = e.Interactable()->ItemTransform().object();
    EXPECT_TRUE(item.getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(item.getComponent<engine::Collider>()->isEnabled());
    EXPECT_FALSE(e.Agent()->isEnabled());
    // The zone needs no Character here: a tagged object with a walking capsule is enough to count
    // as the player entering.
    engine::SceneObject& player = object("Player", {0, 0.95f, 8});
    player.setTag("Player");
    player.addComponent<engine::CharacterController>();
    frames(1);
    // The volume reaches from -3 to 3 along z, so z = 1 is inside and z = 8 outside. Two rounds
    // give two separate entries, and so two activations.
    for (int entry = 0; entry < 2; ++entry) {
        player.transform().setPosition({0, 0.95f, 1});
        frames(2);
        player.transform().setPosition({0, 0.95f, 8});
        frames(2);
    }
    EXPECT_EQ(z.Activations(), 2);
    EXPECT_FALSE(e.Agent()->isEnabled()) << "a plain enemy stays where it is";
    EXPECT_EQ(e.GetState(), Enemy::State::Idle);
    EXPECT_FLOAT_EQ(e.transform().position().x, 0.0f);
}

TEST_F(EnemyTest, OnlyItemsAndBulletsHurtByTouching) {
    struct Case {
        const char* what;
        const char* tag;
        bool isItem;
        float health;
    };
    const Case cases[] = {
        {"a thrown crate", "Item", true, 60},
        {"the player's body", "Player", false, 100},
        {"another enemy", "Enemy", false, 100},
    };
    for (const Case& c : cases) {
        GameZone& z = zone();
        Enemy& e = enemy(z, {0, 0, 0});
        engine::SceneObject& thing = object(c.tag, {0, 3, 0});
        thing.setTag(c.tag);
        thing.addComponent<engine::SphereCollider>();
        thing.addComponent<engine::Rigidbody>();
        if (c.isItem) {
            // The item data is set before the component comes to life, because attach() runs its
            // setup first.
            attach<Tarvex::Runtime::CharacterSystem::Item>(thing, [](auto& item) {
                item.itemData = std::make_shared<Tarvex::Runtime::CharacterSystem::ItemData>();
                item.itemData->collisionDamage = 40;
            });
        }
        // Sixty frames of 0.02 s give the thing 1.2 s to drop from 3 m onto the capsule, whose top
        // is at 1.8 m. A health of 60 also shows that the crate's 40 damage was taken only once in
        // that time.
        frames(60);
        EXPECT_FLOAT_EQ(e.Health(), c.health) << c.what;
        runtime.destroy(z.object());
        // Unlike the enemy, the thing is not below the zone and has to be destroyed separately.
        runtime.destroy(thing);
        frames(1);
    }
}

/// The corpse: a model below the enemy with an animator, two body parts tagged "Enemy" on
/// kinematic bodies, an untagged part with a body and one without, and a part tagged "Item".
class CorpseTest : public EnemiesFixture {
protected:
    // Places the part 1 m above the object passed as model, which may itself be another part.
    engine::SceneObject& part(const std::string& name, const std::string& tag, bool withBody, engine::SceneObject& model) {
        engine::SceneObject& o = object(name, model.transform().position() + Vec3{0, 1, 0}, &model.transform());
        o.setTag(tag);
        o.addComponent<engine::BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
        // Untagged bodies start out dynamic, so finding one kinematic later shows that the
        // controller changed it.
        if (withBody) o.addComponent<engine::Rigidbody>().setKinematic(tag != "Untagged");
        return o;
    }
};

TEST_F(CorpseTest, TheBodyGoesLimpOnTheCorpseLayerOnePhysicsStepAfterDeath) {
    GameZone& z = zone();
    // The agent needs a navigation mesh to walk on. Baking before the enemy and its parts exist
    // leaves their colliders out of it.
    bake();
    Enemy& e = enemy(z, {0, 0, 0});
    engine::SceneObject& model = object("Model", {0, 0, 0}, &e.transform());
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    layer.states.push_back(engine::AnimatorState{});
    layer.states.back().name = "Idle";
    controller->layers.push_back(layer);
    controller->parameters.push_back({"Speed", 0.0f, 0});
    controller->loaded();
    model.addComponent<engine::Animator>().controller = controller;
    engine::SceneObject& chest = part("Chest", "Enemy", true, model);
    // The head hangs below the chest and not directly below the model, so the conversion has to
    // reach nested parts.
    engine::SceneObject& head = part("Head", "Enemy", true, chest);
    engine::SceneObject& loose = part("Strap", "Untagged", true, model);
    engine::SceneObject& bare = part("Badge", "Untagged", false, model);
    engine::SceneObject& gun = part("Holster", "Item", false, model);
    gun.getComponent<engine::Collider>()->setTrigger(false);
    // Attached last, when the animator and all the parts are already in place, and given its data
    // before it comes to life.
    auto& animation = attach<EnemyAnimatorController>(model, [](auto& c) { c.data = std::make_shared<EnemyAnimatorData>(); });
    frames(1);

    // Alive: untagged parts are inert, the others untouched.
    EXPECT_TRUE(loose.getComponent<engine::Collider>()->isTrigger());
    EXPECT_TRUE(loose.getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(bare.getComponent<engine::Collider>()->isTrigger());
    EXPECT_FALSE(chest.getComponent<engine::Collider>()->isTrigger());
    EXPECT_FALSE(gun.getComponent<engine::Collider>()->isTrigger());
    engine::Animator& animator = *model.getComponent<engine::Animator>();
    const int speed = engine::Animator::stringToHash("Speed");
    EXPECT_EQ(animator.getFloat(speed), 0.0f) << "the agent is off before the zone wakes the enemy";

    // The agent walking at 2 m/s gives 4.
    e.Agent()->setEnabled(true);
    e.Agent()->setSpeed(2.0f);
    // So high an acceleration brings the agent to full speed within a frame: 1000 × 0.02 s would
    // allow 20 m/s.
    e.Agent()->setAcceleration(1000.0f);
    ASSERT_TRUE(e.Agent()->setDestination({0, 0, 10}));
    // In 0.6 s at 2 m/s the agent covers about 1.2 m of the 10 m, so it is still walking at full
    // speed when the parameter is read.
    frames(30);
    EXPECT_NEAR(animator.getFloat(speed), 4.0f, 0.05f);

    e.ReceiveDamage(1000);
    EXPECT_FALSE(animator.isEnabled()) << "the pose freezes at the death";
    const int corpse = runtime.settings().layerIndex("Corpse");
    // Each frame now advances 0.002 scaled seconds, so a 0.02 s physics step comes about once in
    // ten frames.
    runtime.time().setTimeScale(0.1f);  // a step falls only on some frames
    engine::Ref<EnemyAnimatorController> controllerRef(animation);
    frames(1);
    // The controller is gone after one frame although the bones may convert several frames later,
    // so the conversion must not depend on the component staying alive.
    EXPECT_FALSE(controllerRef) << "the controller removed itself";
    int framesToConversion = 1;
    // The limit of 20 frames is about two physics steps, so a conversion that never comes ends the
    // loop and fails the layer check below. Until it comes, the chest must keep its tag and stay
    // kinematic.
    while (chest.layer() != corpse && framesToConversion < 20) {
        EXPECT_TRUE(chest.compareTag("Enemy"));
        EXPECT_TRUE(chest.getComponent<engine::Rigidbody>()->isKinematic());
        frames(1);
        ++framesToConversion;
    }
    EXPECT_GT(framesToConversion, 1) << "not before a physics step";
    for (engine::SceneObject* bone : {&chest, &head}) {
        EXPECT_EQ(bone->layer(), corpse) << bone->name();
        EXPECT_TRUE(bone->compareTag("Untagged")) << bone->name();
        EXPECT_FALSE(bone->getComponent<engine::Collider>()->isTrigger()) << bone->name();
        EXPECT_FALSE(bone->getComponent<engine::Rigidbody>()->isKinematic()) << bone->name();
    }
    EXPECT_TRUE(gun.compareTag("Item")) << "the held item's tag is not the corpse's";
    EXPECT_NE(gun.layer(), corpse);
    // The height is taken before normal time returns; the 30 frames after that give the dynamic
    // body 0.6 s to fall at least 0.1 m.
    const float before = chest.transform().position().y;
    runtime.time().setTimeScale(1.0f);
    frames(30);
    EXPECT_LT(chest.transform().position().y, before - 0.1f) << "the limp body falls";
}

}  // namespace
}  // namespace enemiestest
