#pragma once
// The shipped game with the first level's player standing still (its movement controller off,
// so the view and the anchors stay put), things placed on the ray through the screen's centre,
// and scripted taps. TestItem stands in for the game's items: it records its taps and, when
// asked, throws itself the way an item does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "src/character/FirstPersonController.h"
#include "src/character/InteractionController.h"
#include "src/shared/IDamageable.h"
#include "src/shared/IInteractable.h"
#include "tests/character/PlayerFixture.h"

namespace interactiontest {

using Tarvex::Runtime::CharacterSystem::IDamageable;
using Tarvex::Runtime::CharacterSystem::IInteractable;
using Tarvex::Runtime::CharacterSystem::InteractionController;
using Tarvex::Runtime::CharacterSystem::ItemAnimationType;
using Type = engine::PointerEvent::Type;

/// A grabbable thing. Records each Interact; with `throws` set it leaves the hand on a tap
/// (like an empty weapon or a plain item): released, simulated again and pushed along the ray.
class TestItem : public engine::Component, public IInteractable {
public:
    int pose = 1;         ///< ItemAnimationType as an integer
    bool throws = false;  ///< a tap throws it

    static void describe(engine::Fields<TestItem>& f) {
        f.add("pose", &TestItem::pose);
        f.add("throws", &TestItem::throws);
    }

    engine::Transform& ItemTransform() const override { return transform(); }
    engine::Transform* GrabAnchor() const override { return &transform(); }
    ItemAnimationType Type() const override { return static_cast<ItemAnimationType>(pose); }
    void Interact(InteractionController& sender) override {
        taps.push_back({engine::Time::current().timeScale(), sender.InteractEventData()->position});
        if (!throws) return;
        sender.ThrowInteractable();
        if (auto* body = getComponent<engine::Rigidbody>()) {
            body->setKinematic(false);
            body->setUseGravity(true);
        }
        if (auto* collider = getComponent<engine::Collider>()) collider->setEnabled(true);
    }

    struct Tap {
        float timeScale;        ///< when Interact ran
        engine::Vec2 position;  ///< the tap it read
    };
    std::vector<Tap> taps;  ///< every Interact, in order
};

/// Takes damage and counts it.
class TestDamageable : public engine::Component, public IDamageable {
public:
    void ReceiveDamage(float damage) override { received.push_back(damage); }
    std::vector<float> received;  ///< every hit, in order
};

class InteractionFixture : public charactertest::PlayerFixture {
protected:
    static void registerDoubles() {
        engine::ComponentRegistry::instance().addComponent<TestItem>("TestItem");
        engine::ComponentRegistry::instance().addComponent<TestDamageable>("TestDamageable");
    }

    /// Starts the level and stills the player; with `emptyHand` its starting pistol is taken
    /// away (thrown out of the hand and destroyed) first.
    void startStill(bool emptyHand = true) {
        registerDoubles();
        startLevel();
        player()->GetFirstPersonController()->setEnabled(false);
        if (emptyHand) putAwayStartingItem();
        frames(1);
    }

    static InteractionController& interaction() { return *player()->GetInteractionController(); }
    static engine::Camera& camera() { return *Orbin::CameraSystem::CameraManager::Instance()->GameplayCamera(); }
    static engine::Vec2 centre() {
        return {static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
    }
    static engine::Ray centreRay() { return camera().screenPointToRay(centre()); }

    /// A box of edge `size` facing the camera, its near face `distance` along the centre ray.
    engine::SceneObject& place(const std::string& name, const std::string& tag, float distance, float size = 0.4f) {
        const engine::Ray ray = centreRay();
        engine::SceneObject& o = session->runtime().createObject(name);
        o.setTag(tag);
        o.transform().setPositionAndRotation(ray.point(distance + size / 2), engine::Quat::lookRotation(ray.direction));
        o.addComponent<engine::BoxCollider>().setSize(engine::Vec3{size, size, size});
        return o;
    }
    /// A floating grabbable box.
    TestItem& placeItem(float distance, bool throws = false) {
        engine::SceneObject& o = place("TestItem", "Item", distance);
        auto& body = o.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        auto& item = o.addComponent<TestItem>();
        item.throws = throws;
        return item;
    }

    /// A tap (down and up one frame apart) at `at`, or a drag of 40 pixels when `drag`.
    void tap(engine::Vec2 at, bool drag = false) {
        std::vector<engine::TimedPointerEvent> events{{0.5 / 60, {Type::down, 1, at}}};
        if (drag) events.push_back({1.0 / 60, {Type::move, 1, at + engine::Vec2{40, 0}}});
        events.push_back({1.5 / 60, {Type::up, 1, drag ? at + engine::Vec2{40, 0} : at}});
        fingers(std::move(events));
        frames(2);
    }
    void tapCentre(bool drag = false) { tap(centre(), drag); }

    /// Runs frames until no pull-in is under way (false if one still is after `maxFrames`).
    bool untilArrived(int maxFrames = 600) {
        return runUntil([] { return !interaction().IsPulling(); }, maxFrames);
    }
};

}  // namespace interactiontest
