#pragma once
// The player's movement: walks the character capsule at a constant speed from the pad's virtual
// axes, jumps on the "Jump" button, falls with the world's gravity, plays footsteps, bobs and
// dips the camera, pushes loose bodies it runs into, and turns the player toward the heading of
// the level's aim target. It never changes the camera's field of view.
//
// Clocks: everything runs in scaled time. Movement, footsteps and the camera position happen
// in physicsStep() (the fixed step), the landing check in update(), the turn in afterUpdate()
// (the scaled frame time). Requires a CharacterController and an AudioSource on its object.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/motion/FovKick.h"
#include "engine/motion/HeadBob.h"
#include "engine/motion/LandingDip.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/LayerMask.h"
#include "src/character/TargetLook.h"

namespace engine {
class AudioSource;
class Camera;
class CharacterController;
}  // namespace engine

namespace Tarvex::Runtime::CharacterSystem {

class FirstPersonController : public engine::Component {
public:
    bool m_IsWalking = false;                ///< walking speed and stride (true) or running ones
    float m_WalkSpeed = 0.0f;                ///< metres per second of scaled time
    float m_RunSpeed = 0.0f;                 ///< metres per second of scaled time
    float m_RunstepLenghten = 0.0f;          ///< stride factor when not walking
    float m_JumpSpeed = 0.0f;                ///< upward speed a jump gives, metres / s
    float m_StickToGroundForce = 0.0f;       ///< carried for authors; no stick-to-ground force is applied
    float m_GravityMultiplier = 0.0f;        ///< factor on the world's gravity
    engine::LayerMask groundMask;            ///< layers the ground probe considers
    TargetLook targetLook;                   ///< turns the player toward the aim target's heading
    bool m_UseFovKick = false;               ///< carried for authors; the kick is set up, never started
    std::shared_ptr<engine::FovKickSettings> m_FovKick;       ///< the kick's shape
    bool m_UseHeadBob = false;               ///< the camera sways and dips while walking
    std::shared_ptr<engine::HeadBobSettings> m_HeadBob;       ///< the sway
    std::shared_ptr<engine::LandingDipSettings> m_JumpBob;    ///< the dip at landing
    float m_StepInterval = 0.0f;             ///< stride between footsteps; the head bob's period
    std::vector<std::shared_ptr<engine::AudioClip>> m_FootstepSounds;  ///< at least two
    std::shared_ptr<engine::AudioClip> m_JumpSound;  ///< played when a jump starts
    std::shared_ptr<engine::AudioClip> m_LandSound;  ///< played at landing

    static void describe(engine::Fields<FirstPersonController>& f) {
        f.add("m_IsWalking", &FirstPersonController::m_IsWalking);
        f.add("m_WalkSpeed", &FirstPersonController::m_WalkSpeed);
        f.add("m_RunSpeed", &FirstPersonController::m_RunSpeed);
        f.add("m_RunstepLenghten", &FirstPersonController::m_RunstepLenghten);
        f.add("m_JumpSpeed", &FirstPersonController::m_JumpSpeed);
        f.add("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce);
        f.add("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier);
        f.add("groundMask", &FirstPersonController::groundMask);
        f.add("targetLook", &FirstPersonController::targetLook);
        f.add("m_UseFovKick", &FirstPersonController::m_UseFovKick);
        f.add("m_FovKick", &FirstPersonController::m_FovKick);
        f.add("m_UseHeadBob", &FirstPersonController::m_UseHeadBob);
        f.add("m_HeadBob", &FirstPersonController::m_HeadBob);
        f.add("m_JumpBob", &FirstPersonController::m_JumpBob);
        f.add("m_StepInterval", &FirstPersonController::m_StepInterval);
        f.add("m_FootstepSounds", &FirstPersonController::m_FootstepSounds);
        f.add("m_JumpSound", &FirstPersonController::m_JumpSound);
        f.add("m_LandSound", &FirstPersonController::m_LandSound);
    }

    /// The camera to bob; called by the character at its creation, before the first frame.
    void SetCamera(engine::Camera* camera);
    /// The movement input of the last physics step: x sideways, y forward, length at most 1.
    engine::Vec2 Input() const { return m_Input; }
    /// The velocity the controller asks of the capsule (the vertical part kept between steps).
    const engine::Vec3& MoveDir() const { return m_MoveDir; }
    /// A jump started and the capsule has not landed since.
    bool IsJumping() const { return m_Jumping; }
    /// How far the landing dip lowers the camera now.
    float LandingDipOffset() const { return landingDip_.offset(); }

protected:
    void started() override;
    void update() override;
    void physicsStep() override;
    void afterUpdate() override;
    void disabled() override;
    void controllerHit(const engine::ControllerHit& hit) override;

private:
    /// Reads the virtual axes into m_Input; returns the speed to move at.
    float GetInput();
    void ProgressStepCycle(float speed);
    void PlayFootStepAudio();
    void UpdateCameraPosition(float speed);
    /// Makes `clip` the source's clip and plays it; silent without a clip or a source.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
    /// Stride factor: 1 walking, m_RunstepLenghten running.
    float StrideFactor() const { return m_IsWalking ? 1.0f : m_RunstepLenghten; }

    engine::FovKick fovKick_;            ///< built from m_FovKick
    engine::HeadBob headBob_;            ///< built from m_HeadBob
    engine::LandingDip landingDip_;         ///< built from m_JumpBob
    engine::Ref<engine::Camera> m_Camera;  ///< set by SetCamera
    engine::Ref<engine::CharacterController> m_CharacterController;  ///< on the same object
    engine::Ref<engine::AudioSource> m_AudioSource;                  ///< on the same object
    engine::Vec2 m_Input{0, 0};            ///< see Input()
    engine::Vec3 m_MoveDir{0, 0, 0};       ///< see MoveDir()
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;  ///< of the last move
    engine::Vec3 m_OriginalCameraPosition{0, 0, 0};  ///< camera local position before the first frame
    float m_StepCycle = 0.0f;              ///< distance walked, in stride units
    float m_NextStep = 0.0f;               ///< step cycle of the next footstep
    bool m_Jump = false;                   ///< a jump is requested
    bool m_Jumping = false;                ///< a jump started and has not landed
    bool m_PreviouslyGrounded = false;     ///< grounded at the last update
    bool m_Ready = false;                  ///< camera and capsule were found before the first frame
    bool m_FootstepsReported = false;      ///< the short footstep list was logged once
};

}  // namespace Tarvex::Runtime::CharacterSystem
