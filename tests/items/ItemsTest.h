#pragma once
// The fixture of the item tests: the game's types, a runtime with the default settings (fixed
// step 0.02, gravity −9.81) and a physics world, a gameplay camera at the origin looking down +z
// on a 1000 × 1000 screen, and builders for small worlds: walls, items, pistols, a holder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Template.h"
#include "src/GameTypes.h"
#include "src/character/InteractionController.h"
#include "src/character/TimeController.h"
#include "src/items/Bullet.h"
#include "src/items/BulletTrail.h"
#include "src/items/Item.h"
#include "src/items/Weapon.h"
#include "src/visual/CameraManager.h"

namespace itemstest {

using engine::Quat;
using engine::Vec3;
using Tarvex::Runtime::CharacterSystem::Bullet;
using Tarvex::Runtime::CharacterSystem::InteractionController;
using Tarvex::Runtime::CharacterSystem::Item;
using Tarvex::Runtime::CharacterSystem::ItemData;
using Tarvex::Runtime::CharacterSystem::Weapon;
using Tarvex::Runtime::CharacterSystem::WeaponData;

/// Something that counts the damage it takes (a stand-in for the player or an enemy).
class DamageCounter final : public engine::Component, public Tarvex::Runtime::CharacterSystem::IDamageable {
public:
    void ReceiveDamage(float damage) override {
        taken += damage;
        ++hits;
    }
    float taken = 0.0f;  ///< total damage
    int hits = 0;        ///< calls
};

class ItemsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  ///< the fixed step; a frame of this at scale 1 runs one step

    ItemsTest() {
        Tarvex::registerGameTypes();
        engine::Screen::setSize(1000, 1000);
        engine::SceneObject& game = runtime.createObject("Game");
        cameras = &game.addComponent<Orbin::CameraSystem::CameraManager>();
        engine::SceneObject& eye = runtime.createObject("Camera");
        camera = &eye.addComponent<engine::Camera>();
        cameras->gameplayCamera.reset(camera);
        runtime.time().setTimeScale(1.0f);
    }

    void frame(float realDelta = kStep) { runtime.frame(realDelta); }
    void frames(int count, float realDelta = kStep) {
        for (int i = 0; i < count; ++i) runtime.frame(realDelta);
    }

    engine::SceneObject& object(std::string name, const Vec3& position, engine::Transform* parent = nullptr) {
        engine::SceneObject& o = runtime.createObject(std::move(name), parent);
        o.transform().setPosition(position);
        return o;
    }
    /// A static box of `size` at `position`.
    engine::SceneObject& wall(std::string name, const Vec3& position, const Vec3& size, std::string tag = "Untagged") {
        engine::SceneObject& o = object(std::move(name), position);
        o.setTag(tag);
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }
    /// A template whose root is an empty object named `name` (an effect that stays).
    std::shared_ptr<engine::Template> effect(const std::string& name) {
        auto t = std::make_shared<engine::Template>("templates/test/" + name + ".json");
        t->setRoot(std::make_unique<engine::SceneObject>(name));
        return t;
    }
    /// Live root objects of the active scene named `name`.
    int count(const std::string& name) {
        int n = 0;
        for (const auto& o : runtime.activeScene().roots()) {
            if (o->name() == name && !o->isDoomed()) ++n;
        }
        return n;
    }

    std::shared_ptr<ItemData> itemData(float health = 100, float damage = 100, const std::string& boom = "Boom") {
        auto d = std::make_shared<ItemData>();
        d->maxHealth = health;
        d->collisionDamage = damage;
        d->explosionPrefab = effect(boom);
        return d;
    }
    /// A dynamic 0.4 m crate item tagged "Item" at `position`.
    Item& item(const Vec3& position, std::shared_ptr<ItemData> data, float mass = 1.0f) {
        engine::SceneObject& o = object("Crate", position);
        o.setTag("Item");
        o.addComponent<engine::BoxCollider>().setSize({0.4f, 0.4f, 0.4f});
        o.addComponent<engine::Rigidbody>().setMass(mass);
        return attach<Item>(o, [&](Item& it) { it.itemData = std::move(data); });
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

    /// A bullet template: a root tagged "Bullet" with a Bullet, its render object, and under
    /// that a trail of `trailTime` seconds.
    std::shared_ptr<engine::Template> bulletTemplate(float trailTime = 0.3f) {
        auto root = std::make_unique<engine::SceneObject>("Bullet");
        root->setTag("Bullet");
        auto render = std::make_unique<engine::SceneObject>("BulletRender");
        auto trail = std::make_unique<engine::SceneObject>("BulletTrail");
        trail->addComponent<engine::TrailRenderer>().time = trailTime;
        trail->addComponent<Tarvex::Runtime::CharacterSystem::BulletTrail>();
        engine::SceneObject& r = root->addChild(std::move(render));
        r.addChild(std::move(trail));
        root->addComponent<Bullet>().bulletRenderer.reset(&r.transform());
        auto t = std::make_shared<engine::Template>("templates/test/Bullet.json");
        t->setRoot(std::move(root));
        return t;
    }
    std::shared_ptr<WeaponData> weaponData(float speed = 20, float radius = 0.05f) {
        auto d = std::make_shared<WeaponData>();
        d->bulletSpeed = speed;
        d->bulletRadius = radius;
        d->bulletPrefab = bulletTemplate();
        d->bulletExplosion = effect("Puff");
        return d;
    }
    /// A pistol at `position` facing +z: idle anchor at its origin, cooldown anchor 0.1 up,
    /// 0.2 back and pitched up 30°, the model, a muzzle 0.3 ahead. Kinematic, as in a hand.
    Weapon& pistol(const Vec3& position, std::shared_ptr<WeaponData> data) {
        engine::SceneObject& o = object("Pistol", position);
        o.setTag("Item");
        o.addComponent<engine::BoxCollider>().setSize({0.05f, 0.15f, 0.25f});
        auto& body = o.addComponent<engine::Rigidbody>();
        body.setMass(0.8f);
        body.setKinematic(true);
        body.setUseGravity(false);
        engine::SceneObject& idle = object("IdleAnchor", position, &o.transform());
        engine::SceneObject& kicked = object("CooldownAnchor", position + Vec3{0, 0.1f, -0.2f}, &o.transform());
        kicked.transform().setRotation(Quat::fromEuler(-30, 0, 0));
        engine::SceneObject& model = object("Model", position, &o.transform());
        engine::SceneObject& muzzle = object("Muzzle", position + Vec3{0, 0, 0.3f}, &o.transform());
        return attach<Weapon>(o, [&](Weapon& w) {
            w.itemData = itemData();
            w.itemData->animationType = Tarvex::Runtime::CharacterSystem::ItemAnimationType::Pistol;
            w.data = std::move(data);
            w.idleAnchor.reset(&idle.transform());
            w.cooldownAnchor.reset(&kicked.transform());
            w.pistol.reset(&model.transform());
            w.muzzle.reset(&muzzle.transform());
        });
    }
    /// The player's stand-in: an interaction controller and a time controller at `position`.
    InteractionController& holder(const Vec3& position = {0, 0, 0}) {
        engine::SceneObject& o = object("Player", position);
        attach<Tarvex::Runtime::CharacterSystem::TimeController>(o, [](auto& t) {
            t.data = std::make_shared<Tarvex::Runtime::CharacterSystem::TimeControllerData>();
        });
        return o.addComponent<InteractionController>();
    }
    /// A tap at a screen pixel, handled by `hand` as the input manager would.
    static void tap(InteractionController& hand, const engine::Vec2& pixel) {
        engine::PointerEventData e;
        e.position = pixel;
        hand.PointerClickHandler(e);
    }
    /// Bullets flying (their roots, not yet removed).
    std::vector<Bullet*> bullets() {
        std::vector<Bullet*> out;
        for (const auto& o : runtime.activeScene().roots()) {
            if (auto* b = o->getComponent<Bullet>(); b && !o->isDoomed()) out.push_back(b);
        }
        return out;
    }

    engine::log::Capture log;             ///< what the test wrote to the log
    engine::Runtime runtime;              ///< the engine under test
    engine::PhysicsWorld world{runtime};  ///< made before any object, as the game does
    Orbin::CameraSystem::CameraManager* cameras = nullptr;  ///< holds the gameplay camera
    engine::Camera* camera = nullptr;                       ///< at the origin, looking down +z
};

}  // namespace itemstest
