// The ranged enemy as the shipped levels hold it, standing at its post: whatever part of it a
// tap's ray meets first, from any side, belongs to the enemy's root (the capsule enclosing the
// body, the one collider whose body carries the Enemy), hand and pistol included; and its pistol
// points the sight ray level along the enemy's forward, at a height where the player's capsule
// is at its widest.

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "src/enemies/RangedEnemy.h"
#include "src/items/Weapon.h"
#include "tests/character/PlayerFixture.h"

namespace enemiestest {
namespace {

using Tarvex::Runtime::CharacterSystem::RangedEnemy;
using engine::Vec3;

class EnemyBodyTest : public charactertest::PlayerFixture {
protected:
    void SetUp() override {
        startLevel();
        for (const char* name : {"EnemyLeft", "EnemyRight"}) {
            engine::SceneObject* o = session->runtime().findObjectNamed(name);
            ASSERT_NE(o, nullptr) << name;
            enemies.push_back(o->getComponent<RangedEnemy>());
            ASSERT_NE(enemies.back(), nullptr) << name;
        }
    }

    /// What a ray from `from` toward `to` meets first, as a tap sees it: the body's object.
    static const engine::SceneObject* firstHit(const Vec3& from, const Vec3& to) {
        const auto hit = engine::Physics::raycast(from, engine::normalized(to - from), 10.0f);
        return hit ? hit->object : nullptr;
    }

    std::vector<RangedEnemy*> enemies;  ///< the first level's two
};

TEST_F(EnemyBodyTest, EveryRayAtTheBodyMeetsTheEnemysRootFirst) {
    for (RangedEnemy* enemy : enemies) {
        const engine::SceneObject& root = enemy->object();
        const engine::Transform& t = root.transform();
        std::vector<Vec3> aims;
        for (float height : {0.15f, 0.5f, 0.9f, 1.25f, 1.5f, 1.75f}) aims.push_back(t.transformPoint(Vec3{0, height, 0}));
        for (const char* part : {"Head", "Hand.R", "Hand.L", "LowerArm.R", "LowerLeg.L"}) {
            const engine::Transform* bone = t.find(part);
            ASSERT_NE(bone, nullptr) << part;
            aims.push_back(bone->position());
        }
        aims.push_back(enemy->GetWeapon()->GrabAnchor()->position());
        for (const Vec3& aim : aims) {
            for (int side = 0; side < 8; ++side) {
                // From 1.2 m away and a little above: clear of the capsule, short of the walls.
                const Vec3 away = engine::Quat::angleAxis(45.0f * side, Vec3::up()) * Vec3{0, 0, 1.2f};
                const Vec3 from{aim.x + away.x, aim.y + 0.3f, aim.z + away.z};
                const engine::SceneObject* hit = firstHit(from, aim);
                EXPECT_EQ(hit, &root) << root.name() << ": a ray from the side " << side << " at (" << aim.x << ", " << aim.y << ", "
                                      << aim.z << ") met " << (hit ? hit->path() : std::string("nothing"));
            }
        }
    }
}

TEST_F(EnemyBodyTest, TheSightRayRunsLevelAlongTheEnemysForwardThroughThePlayersWidestPart) {
    for (RangedEnemy* enemy : enemies) {
        const engine::Transform& muzzle = *enemy->GetWeapon()->Muzzle();
        const engine::Transform& t = enemy->transform();
        EXPECT_GT(engine::dot(muzzle.forward(), t.forward()), 0.999f) << enemy->object().name();
        // The player's capsule (height 1.8, radius 0.4) stands with its centre 0.95 m up: full
        // width from 0.45 to 1.45 m.
        const float height = muzzle.position().y - t.position().y;
        EXPECT_GT(height, 0.6f) << enemy->object().name();
        EXPECT_LT(height, 1.3f) << enemy->object().name() << ": low walls of 1.4 m must hide a player from it";
        // A player 8 m ahead is met by the ray.
        const Vec3 ahead = t.position() + t.forward() * 8.0f;
        EXPECT_LT(std::abs(engine::dot(ahead - muzzle.position(), t.right())), 0.4f) << "the ray passes within the player's radius";
    }
}

}  // namespace
}  // namespace enemiestest
