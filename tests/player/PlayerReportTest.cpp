// The run report's "player" member: null until a level's character has registered, then where
// the player stands, which way it faces, its health and the gameplay camera's field of view.

#include <nlohmann/json.hpp>

#include "engine/math/Mathf.h"
#include "tests/character/PlayerFixture.h"

namespace playertest {
namespace {

class PlayerReportTest : public charactertest::PlayerFixture {
protected:
    nlohmann::json report() const { return nlohmann::json::parse(session->report()); }
};

TEST_F(PlayerReportTest, IsNullBeforeTheLevelAndDescribesThePlayerOnceItHasRegistered) {
    startGame();
    ASSERT_TRUE(report().contains("player"));
    EXPECT_TRUE(report()["player"].is_null());

    ASSERT_TRUE(runUntil([] { return player() != nullptr; }));
    frames(1);
    const nlohmann::json p = report()["player"];
    ASSERT_TRUE(p.is_object()) << session->report();
    const engine::Vec3 at = player()->transform().position();
    ASSERT_EQ(p["position"].size(), 3u);
    EXPECT_NEAR(p["position"][0].get<float>(), at.x, 1e-4f);
    EXPECT_NEAR(p["position"][1].get<float>(), at.y, 1e-4f);
    EXPECT_NEAR(p["position"][2].get<float>(), at.z, 1e-4f);
    EXPECT_NEAR(p["position"][1].get<float>(), 0.9f, 0.1f) << "the capsule's centre, standing on the floor";
    EXPECT_NEAR(engine::mathf::deltaAngle(p["heading"].get<float>(), 0.0f), 0.0f, 1.0f) << "the first level starts facing +z";
    EXPECT_EQ(p["health"].get<float>(), 300.0f);
    EXPECT_TRUE(p["isAlive"].get<bool>());
    EXPECT_FLOAT_EQ(p["fov"].get<float>(), 90.0f);

    player()->ReceiveDamage(120.0f);
    EXPECT_EQ(report()["player"]["health"].get<float>(), 180.0f);
}

}  // namespace
}  // namespace playertest
