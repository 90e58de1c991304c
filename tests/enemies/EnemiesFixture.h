#pragma once
// The fixture of the enemy tests: the game's types, a runtime with its navigation, physics and
// animation worlds (made in the game's order), a 30 × 30 floor, and builders for the pieces of
// a level: a zone with its trigger volume, enemies with their capsule, body, agent, material and
// a frozen pistol, the player (a tagged walking capsule that the test level registers), and a
// test double of the game flow that counts finishes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Template.h"
#include "src/GameTypes.h"
#include "src/character/Character.h"
#include "src/enemies/Enemy.h"
#include "src/enemies/GameZone.h"
#include "src/enemies/RangedEnemy.h"
#include "src/items/Bullet.h"
#include "src/items/Weapon.h"
#include "src/shared/IGameFlow.h"
#include "src/shared/IPlayerLevel.h"
#include "src/visual/CameraManager.h"

namespace enemiestest {

using engine::Quat;
using engine::Vec3;
using Tarvex::Runtime::CharacterSystem::Character;
using Tarvex::Runtime::CharacterSystem::Enemy;
using Tarvex::Runtime::CharacterSystem::EnemyData;
using Tarvex::Runtime::CharacterSystem::RangedEnemy;
using Tarvex::Runtime::CharacterSystem::Weapon;
using Tarvex::Runtime::LevelSystem::GameZone;

/// The level as the enemies see it: it takes the player's registration and hands it out.
class TestLevel final : public engine::Component, public Tarvex::Runtime::LevelSystem::IPlayerLevel {
public:
    void RegisterPlayer(Character& c) override { character.reset(&c); }
    engine::Transform* AimTarget() const override { return nullptr; }
    Character* GetCharacter() const override { return character.get(); }
    engine::Ref<Character> character;  ///< the registered player

protected:
    void created() override { current.reset(this); }
};

/// Counts the finishes the level asks for.
class TestGameFlow final : public engine::Component, public Tarvex::IGameFlow {
public:
    void GoToResult(bool win, int place) override { results.push_back({win, place}); }
    struct Result {
        bool win;
        int place;
    };
    std::vector<Result> results;  ///< every call, in order

protected:
    void created() override { current.reset(this); }
};

/// The shipped project's settings: its tags, layers ("Corpse" among them) and collision matrix.
inline engine::ProjectSettings projectSettings() {
    engine::ContentLibrary library(TARVEX_CONTENT_DIR);
    const auto settings = library.loadProjectSettings();
    return settings ? *settings : engine::ProjectSettings{};
}

class EnemiesFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  ///< a frame of this at time scale 1 runs one physics step

    EnemiesFixture() {
        Tarvex::registerGameTypes();
        engine::Screen::setSize(1000, 1000);
        runtime.time().setTimeScale(1.0f);
        engine::SceneObject& game = runtime.createObject("Game");
        cameras = &game.addComponent<Orbin::CameraSystem::CameraManager>();
        cameras->gameplayCamera.reset(&runtime.createObject("Camera").addComponent<engine::Camera>());
        level = &game.addComponent<TestLevel>();
        flow = &game.addComponent<TestGameFlow>();
        wall("Floor", {0, -0.5f, 0}, {30, 1, 30});
    }

    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.frame(kStep);
    }
    /// Bakes the navigation mesh from the static boxes made so far.
    void bake() { ASSERT_TRUE(nav.bake()); }

    engine::SceneObject& object(std::string name, const Vec3& position, engine::Transform* parent = nullptr) {
        engine::SceneObject& o = runtime.createObject(std::move(name), parent);
        o.transform().setPosition(position);
        return o;
    }
    engine::SceneObject& wall(std::string name, const Vec3& position, const Vec3& size) {
        engine::SceneObject& o = object(std::move(name), position);
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }
    /// Adds a T set up by `setup` before it comes to life (its created() reads the fields).
    template <class T, class F>
    static T& attach(engine::SceneObject& o, F&& setup) {
        auto c = std::make_unique<T>();
        T& ref = *c;
        setup(ref);
        o.attach(std::move(c));
        return ref;
    }

    /// A zone: a 6 × 3 × 6 trigger volume on the ignore-raycast layer centred at `position`.
    GameZone& zone(const Vec3& position = {0, 1.5f, 0}) {
        engine::SceneObject& o = object("Zone", position);
        o.setLayer(runtime.settings().layerIndex("Ignore Raycast"));
        auto& volume = o.addComponent<engine::BoxCollider>();
        volume.setSize({6, 3, 6});
        volume.setTrigger(true);
        return o.addComponent<GameZone>();
    }

    std::shared_ptr<EnemyData> enemyData(float health = 100, float attackRange = 10) {
        auto d = std::make_shared<EnemyData>();
        d->maxHealth = health;
        d->attackRange = attackRange;
        d->idleMaterial = std::make_shared<engine::Material>();
        d->deadMaterial = std::make_shared<engine::Material>();
        return d;
    }
    std::shared_ptr<Tarvex::Runtime::CharacterSystem::WeaponData> weaponData() {
        auto d = std::make_shared<Tarvex::Runtime::CharacterSystem::WeaponData>();
        d->bulletSpeed = 20;
        d->bulletRadius = 0.05f;
        d->recoilTime = 0.1f;
        d->returnTime = 0.1f;
        auto bullet = std::make_unique<engine::SceneObject>("Bullet");
        bullet->setTag("Bullet");
        engine::SceneObject& render = bullet->addChild(std::make_unique<engine::SceneObject>("BulletRender"));
        bullet->addComponent<Tarvex::Runtime::CharacterSystem::Bullet>().bulletRenderer.reset(&render.transform());
        d->bulletPrefab = std::make_shared<engine::Template>("templates/test/Bullet.json");
        d->bulletPrefab->setRoot(std::move(bullet));
        return d;
    }
    /// A pistol held 1.4 m up and 0.6 m ahead of `holder`, its muzzle along the holder's forward.
    Weapon& pistol(engine::SceneObject& holder) {
        const Vec3 at = holder.transform().position() + Vec3{0, 1.4f, 0.6f};
        engine::SceneObject& o = object("Pistol", at, &holder.transform());
        o.setTag("Item");
        o.addComponent<engine::BoxCollider>().setSize({0.05f, 0.15f, 0.25f});
        o.addComponent<engine::Rigidbody>();
        engine::SceneObject& idle = object("IdleAnchor", at, &o.transform());
        engine::SceneObject& kicked = object("CooldownAnchor", at + Vec3{0, 0.05f, -0.1f}, &o.transform());
        engine::SceneObject& model = object("Model", at, &o.transform());
        engine::SceneObject& muzzle = object("Muzzle", at + Vec3{0, 0, 0.2f}, &o.transform());
        return attach<Weapon>(o, [&](Weapon& w) {
            w.itemData = std::make_shared<Tarvex::Runtime::CharacterSystem::ItemData>();
            w.data = weaponData();
            w.idleAnchor.reset(&idle.transform());
            w.cooldownAnchor.reset(&kicked.transform());
            w.pistol.reset(&model.transform());
            w.muzzle.reset(&muzzle.transform());
        });
    }
    /// The root of an enemy facing +z at `position` (on the floor) below `parent`: tag "Enemy", a
    /// capsule enclosing it, a kinematic body, an agent, a body renderer child and a pistol.
    engine::SceneObject& enemyRoot(GameZone& parent, const Vec3& position, const std::string& name = "Enemy") {
        engine::SceneObject& o = object(name, position, &parent.transform());
        o.setTag("Enemy");
        auto& capsule = o.addComponent<engine::CapsuleCollider>();
        capsule.setCenter({0, 0.9f, 0});
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        o.addComponent<engine::Rigidbody>().setKinematic(true);
        auto& agent = o.addComponent<engine::NavMeshAgent>();
        agent.setSpeed(3.0f);
        agent.setStoppingDistance(0.3f);
        agent.setAngularSpeed(720.0f);
        object("Body", position, &o.transform()).addComponent<engine::MeshRenderer>();
        pistol(o);
        return o;
    }
    Enemy& enemy(GameZone& parent, const Vec3& position, std::shared_ptr<EnemyData> data = nullptr) {
        engine::SceneObject& o = enemyRoot(parent, position);
        return attach<Enemy>(o, [&](Enemy& e) {
            e.enemyData = data ? data : enemyData();
            e.renderer.reset(o.transform().find("Body")->object().getComponent<engine::Renderer>());
        });
    }
    /// A ranged enemy whose fire point is `toFirePoint` from it.
    RangedEnemy& ranged(GameZone& parent, const Vec3& position, const Vec3& toFirePoint = {0, 0, 0},
                        std::shared_ptr<EnemyData> data = nullptr) {
        engine::SceneObject& o = enemyRoot(parent, position, "Ranged");
        engine::SceneObject& fire = object("FirePoint", position + toFirePoint, &o.transform());
        return attach<RangedEnemy>(o, [&](RangedEnemy& e) {
            e.enemyData = data ? data : enemyData();
            e.renderer.reset(o.transform().find("Body")->object().getComponent<engine::Renderer>());
            e.firePoint.reset(&fire.transform());
        });
    }
    /// The player: a walking capsule tagged "Player" with a character of `health`, standing on
    /// the floor at `position` and registered with the test level at its start.
    Character& player(const Vec3& position, float health = 300) {
        engine::SceneObject& o = object("Player", position + Vec3{0, 0.95f, 0});
        o.setTag("Player");
        o.setLayer(runtime.settings().layerIndex("Player"));
        auto& capsule = o.addComponent<engine::CharacterController>();
        capsule.setRadius(0.4f);
        capsule.setHeight(1.8f);
        engine::SceneObject& anchor = object("CameraAnchor", position + Vec3{0, 1.6f, 0}, &o.transform());
        return attach<Character>(o, [&](Character& c) {
            c.cameraAnchor.reset(&anchor.transform());
            c.characterData = std::make_shared<Tarvex::Runtime::CharacterSystem::CharacterData>();
            c.characterData->maxHealth = health;
        });
    }
    /// Puts the player's capsule at a floor point at once.
    static void teleport(Character& c, const Vec3& floorPoint) { c.transform().setPosition(floorPoint + Vec3{0, 0.95f, 0}); }

    int shots() const { return static_cast<int>(Weapon::ShotsFired() - shotsAtStart); }

    engine::log::Capture log;                          ///< what the test wrote to the log
    engine::Runtime runtime{projectSettings()};        ///< the engine under test, with the project's layers
    engine::NavWorld nav{runtime};                     ///< before the physics world, as the game makes them
    engine::PhysicsWorld physics{runtime};             ///< made before any object
    engine::AnimationSystem animation{runtime};        ///< the animation slot
    Orbin::CameraSystem::CameraManager* cameras = nullptr;  ///< holds the gameplay camera
    TestLevel* level = nullptr;                        ///< the level the player registers with
    TestGameFlow* flow = nullptr;                      ///< the game manager's stand-in
    const std::int64_t shotsAtStart = Weapon::ShotsFired();  ///< to count this test's shots
};

}  // namespace enemiestest
