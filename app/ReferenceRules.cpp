/*
 * Checks a built object tree against two tables, one of fields that must not be null and one of
 * components that must be present on or below an object. Each row pairs a test with the words for
 * its message, and the templates required and companion wrap that test so that it ignores
 * components of other types. checkReferences walks the tree and puts every component through every
 * row of both tables, adding a problem for each row that fails. Nothing is changed or brought to
 * life, so a whole tree can be reported in one pass. A new requirement normally needs just a new
 * row.
 */
#include "app/ReferenceRules.h"

#include <functional>
#include <vector>

#include "app/ContentPlace.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/shared/IInteractable.h"
#include "src/character/Character.h"
#include "src/character/InteractionController.h"
#include "src/character/TimeController.h"
#include "src/enemies/Enemy.h"
#include "src/enemies/EnemyAnimatorController.h"
#include "src/enemies/HostageController.h"
#include "src/enemies/RangedEnemy.h"
#include "src/items/Bullet.h"
#include "src/items/Item.h"
#include "src/items/Weapon.h"
#include "src/items/WeaponIdleAnimator.h"
#include "src/items/WeaponRecoilAnimator.h"
#include "src/level/ElevatorController.h"
#include "src/level/LevelController.h"
#include "src/ui/HealthInterface.h"
#include "src/ui/HeartInterface.h"
#include "src/ui/WindowBase.h"
#include "src/ui/Window_Gameplay.h"
#include "src/ui/Window_Result.h"
#include "src/visual/CameraManager.h"

namespace tarvex_app {
namespace {

using namespace Tarvex::Runtime::CharacterSystem;
using namespace Tarvex::Runtime::LevelSystem;
using namespace Tarvex::Runtime::InterfaceSystem;

/// One field a component needs set, and what goes wrong without it.
struct RequiredField {
    const char* field;                                    ///< as content writes it
    // Taking the base Component lets rows for unrelated types sit in one vector. The concrete type
    // is known only inside the stored function.
    std::function<bool(const engine::Component&)> unset;  ///< true when the component is of the type and the field is null
    const char* without;                                  ///< what the game does without it
};

/// A reference or asset member of C (or of a base of C) that must not be null.
template <class C, class B, class M>
RequiredField required(const char* field, M B::*member, const char* without) {
    // C is named by the row, while B and M are deduced from the member pointer. B is the class
    // that declares the member, which may be a base of C, so a row can ask for an inherited field
    // on C alone. The lambda captures the member pointer by value and stays valid after this
    // function returns.
    return {field,
            [member](const engine::Component& c) {
                // The cast gives null for a component of another type and succeeds for C and any
                // class derived from it, so a row for a base class also covers its subclasses.
                const auto* typed = dynamic_cast<const C*>(&c);
                // A null cast ends the test with false before the member is read, meaning the row
                // has nothing to say about this component. Otherwise the member is judged by its
                // conversion to bool, which lets one template serve every reference type that has
                // such a conversion.
                return typed && !(static_cast<const B&>(*typed).*member);
            },
            without};
}

/// The fields the game's components require when they run (their require() calls): each
/// stops what the component does, with an error in the log, only when it is first needed,
/// often deep into a level.
const std::vector<RequiredField>& requiredFields() {
    // Built on the first call and shared by later ones, since checkReferences asks for the table
    // again for every component. The text in brackets in the final message is the third argument,
    // so it should read as a consequence, as in "the pistol cannot shoot".
    static const std::vector<RequiredField> fields = {
        required<Enemy>("enemyData", &Enemy::enemyData, "the enemy cannot start"),
        required<Enemy>("renderer", &Enemy::renderer, "the enemy cannot start"),
        required<RangedEnemy>("firePoint", &RangedEnemy::firePoint, "the enemy never walks to its post nor shoots"),
        required<HostageController>("data", &HostageController::data, "the hostage cannot start"),
        required<HostageController>("smile", &HostageController::smile, "the hostage cannot start"),
        required<HostageController>("renderer", &HostageController::renderer, "the hostage cannot start"),
        required<ElevatorController>("particleSystem", &ElevatorController::particleSystem, "the elevator fails when its zone clears"),
        required<EnemyAnimatorController>("data", &EnemyAnimatorController::data, "the enemy's walk is not animated"),
        required<Item>("itemData", &Item::itemData, "the item cannot start"),
        required<Weapon>("data", &Weapon::data, "the pistol cannot start"),
        required<Weapon>("muzzle", &Weapon::muzzle, "the pistol cannot shoot"),
        required<Weapon>("pistol", &Weapon::pistol, "the pistol's kick after a shot fails"),
        required<Weapon>("idleAnchor", &Weapon::idleAnchor, "the pistol's kick after a shot fails"),
        required<Weapon>("cooldownAnchor", &Weapon::cooldownAnchor, "the pistol's kick after a shot fails"),
        required<Bullet>("bulletRenderer", &Bullet::bulletRenderer, "the bullet cannot start"),
        required<WeaponIdleAnimator>("data", &WeaponIdleAnimator::data, "the pistol does not sway"),
        required<WeaponIdleAnimator>("pistol", &WeaponIdleAnimator::pistol, "the pistol does not sway"),
        required<WeaponIdleAnimator>("mainAnchor", &WeaponIdleAnimator::mainAnchor, "the pistol does not sway"),
        required<WeaponIdleAnimator>("startAnchor", &WeaponIdleAnimator::startAnchor, "the pistol does not sway"),
        required<WeaponIdleAnimator>("endAnchor", &WeaponIdleAnimator::endAnchor, "the pistol does not sway"),
        required<WeaponRecoilAnimator>("data", &WeaponRecoilAnimator::data, "the pistol's slide and trigger do not move"),
        required<Character>("cameraAnchor", &Character::cameraAnchor, "the gameplay camera has nowhere to sit"),
        required<Character>("characterData", &Character::characterData, "the player has no health"),
        required<InteractionController>("grabAnchor", &InteractionController::grabAnchor, "grabbed items stay where they are"),
        required<InteractionController>("data", &InteractionController::data, "taps do nothing"),
        required<TimeController>("data", &TimeController::data, "time does not follow the finger"),
        required<LevelController>("path", &LevelController::path, "the level cannot start"),
        required<LevelController>("cart", &LevelController::cart, "the view does not follow the guide path"),
        required<HealthInterface>("heartPrefab", &HealthInterface::heartPrefab, "no hearts are shown"),
        required<HealthInterface>("container", &HealthInterface::container, "no hearts are shown"),
        required<HeartInterface>("graphic", &HeartInterface::graphic, "the heart is not drawn"),
        required<HeartInterface>("data", &HeartInterface::data, "the heart has no colours"),
        required<Orbin::WindowsManager::WindowBase>("windowCanvas", &Orbin::WindowsManager::WindowBase::windowCanvas, "the window cannot be shown"),
        required<Window_Gameplay>("debugWinLevel", &Window_Gameplay::debugWinLevel, "the window cannot start"),
        required<Window_Gameplay>("debugLoseLevel", &Window_Gameplay::debugLoseLevel, "the window cannot start"),
        required<Window_Gameplay>("_levelText", &Window_Gameplay::_levelText, "the level number is not shown"),
        required<Window_Result>("_winHolder", &Window_Result::_winHolder, "the result cannot be shown"),
        required<Window_Result>("_loseHolder", &Window_Result::_loseHolder, "the result cannot be shown"),
        required<Window_Result>("_scoreTextHolder", &Window_Result::_scoreTextHolder, "the result cannot be shown"),
        required<Orbin::CameraSystem::CameraManager>("gameplayCamera", &Orbin::CameraSystem::CameraManager::gameplayCamera, "the level has no camera"),
        required<Orbin::CameraSystem::CameraManager>("resultCamera", &Orbin::CameraSystem::CameraManager::resultCamera, "the result cannot be shown"),
    };
    return fields;
}

/// A component another one needs beside it (or below it), which nothing names in a field.
struct Companion {
    // Completes the phrase "needs ..." in the message, so it begins with an article and says where
    // the component is looked for.
    const char* needs;                                      ///< for the message
    std::function<bool(const engine::Component&)> missing;  ///< true when the component is of the type and lacks it
    const char* without;                                    ///< what the game does without it
};

// Counterpart of required() for conditions that no single field can express. C must be given
// explicitly; F is deduced from the lambda, which receives a C already cast and so never has to
// deal with null or with another type.
template <class C, class F>
Companion companion(const char* needs, F lacks, const char* without) {
    return {needs,
            [lacks](const engine::Component& c) {
                const auto* typed = dynamic_cast<const C*>(&c);
                // Components that are not a C give false here, and the row's own test is not
                // called for them.
                return typed && lacks(*typed);
            },
            without};
}

/// What the components look up on their own object (or below it) when they come to life.
const std::vector<Companion>& companions() {
    // Rows are independent and several can fail for one component: an Enemy with no capsule, body,
    // agent or held item is reported four times, once for each thing to add. The lookups run on
    // objects that are not alive, so they must depend on the tree alone and not on anything a
    // component sets up when it starts.
    static const std::vector<Companion> list = {
        companion<Enemy>("a CapsuleCollider on its object", [](const Enemy& e) { return !e.getComponent<engine::CapsuleCollider>(); },
                         "bullets and punches cannot find it"),
        companion<Enemy>("a Rigidbody on its object", [](const Enemy& e) { return !e.getComponent<engine::Rigidbody>(); },
                         "its capsule is static level geometry"),
        companion<Enemy>("a NavMeshAgent on its object", [](const Enemy& e) { return !e.getComponent<engine::NavMeshAgent>(); },
                         "it cannot start"),
        companion<Enemy>("a held item (an Item or Weapon) on it or below it",
                         [](const Enemy& e) { return !e.getComponentInChildren<IInteractable>(); }, "it cannot start"),
        companion<RangedEnemy>("a Weapon as its held item",
                               [](const RangedEnemy& e) {
                                   // The lookup yields a single item, and that one is judged. A
                                   // Weapon elsewhere below the enemy does not help if another
                                   // item is returned here.
                                   const auto* held = e.getComponentInChildren<IInteractable>();
                                   // With no held item this is false, because absence is the
                                   // subject of the Enemy row above. This row speaks up only for
                                   // an item of the wrong kind: a plain Item gives true, a Weapon
                                   // or a class derived from it gives false.
                                   return held && !dynamic_cast<const Weapon*>(held);
                               },
                               "it never shoots and its fire point is not left in place"),
        companion<EnemyAnimatorController>("an Animator on its object",
                                           [](const EnemyAnimatorController& a) { return !a.getComponent<engine::Animator>(); },
                                           "the enemy's body is not animated and never falls"),
        companion<HostageController>("an Animator on its object", [](const HostageController& h) { return !h.getComponent<engine::Animator>(); },
                                     "it cannot start"),
        companion<Item>("a Rigidbody on its object", [](const Item& i) { return !i.getComponent<engine::Rigidbody>(); },
                        "it cannot fly into the hand or be thrown"),
        companion<Item>("a Collider on its object", [](const Item& i) { return !i.getComponent<engine::Collider>(); },
                        "a tap cannot grab it"),
    };
    return list;
}

}  // namespace

// Problems are added to what the caller's list already holds. They come object by object, then
// component by component, with null fields ahead of missing companions. An Item with no itemData,
// Rigidbody or Collider therefore gives three: one at the field, then two at the component.
void checkReferences(const engine::SceneObject& root, ContentProblems& problems) {
    forEachObject(root, [&](const engine::SceneObject& o) {
        for (const auto& c : o.components()) {
            // There is no early exit after a match, so a component with several null fields has
            // all of them reported in the same run.
            for (const RequiredField& f : requiredFields()) {
                if (f.unset(*c)) {
                    // The place includes the field's name, so the name in the table must match the
                    // one content uses, or the problem points to a field the author cannot find.
                    problems.add(placeOf(*c, f.field), typeOf(*c) + " on \"" + o.name() + "\": field \"" + f.field + "\" is not set (" +
                                                            f.without + ")");
                }
            }
            for (const Companion& m : companions()) {
                // A missing companion has no field to point at, so the place is that of the
                // component that needs it.
                if (m.missing(*c)) problems.add(placeOf(*c), typeOf(*c) + " on \"" + o.name() + "\": needs " + m.needs + " (" + m.without + ")");
            }
        }
    });
}

}  // namespace tarvex_app
