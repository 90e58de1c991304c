/*
 * Splits the player's movement between the engine's callbacks, which work together through a few
 * shared fields. update() latches the jump press in m_Jump and detects landings; physicsStep()
 * turns input into m_MoveDir, moves the capsule, then advances the footsteps and the camera;
 * afterUpdate() turns the body, whose axes give the next physics step its direction. m_MoveDir.y
 * carries the vertical speed from step to step, while x and z are set anew each time. SetCamera()
 * has to come before started(), which decides once, in m_Ready, whether movement may run.
 */
#include "src/character/FirstPersonController.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "src/input/CrossPlatformInputManager.h"
#include "src/shared/IPlayerLevel.h"

namespace Tarvex::Runtime::CharacterSystem {

using Orbin::InputSystem::CrossPlatformInputManager;
using Tarvex::Runtime::LevelSystem::IPlayerLevel;

namespace {

// Reads the gravity at each call, so a change in the physics world takes effect on the next step;
// the constant serves only when no world exists.
engine::Vec3 worldGravity() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::current();
    return world ? world->gravity() : engine::Vec3{0.0f, -9.81f, 0.0f};
}

}  // namespace

void FirstPersonController::SetCamera(engine::Camera* camera) { m_Camera.reset(camera); }

void FirstPersonController::started() {
    m_CharacterController.reset(getComponent<engine::CharacterController>());
    if (!m_CharacterController) {
        engine::log::error(displayName() + ": no CharacterController on the object (m_CharacterController); the player will not move");
    }

    engine::Transform* aim = nullptr;
    if (IPlayerLevel* level = IPlayerLevel::current.get()) aim = level->AimTarget();
    if (!aim) engine::log::error(displayName() + ": field \"targetLook\": the level's aim target is missing; the player will not turn");
    targetLook.Init(&transform(), aim);

    if (!m_Camera) {
        engine::log::error(displayName() + ": m_Camera is missing (SetCamera was not called); the player will not move");
    } else {
        // Taken before the first bob moves the camera: UpdateCameraPosition() returns the camera
        // to this height when the player stands still or is in the air.
        m_OriginalCameraPosition = m_Camera->transform().localPosition();
        fovKick_.settings = m_FovKick;
        fovKick_.setup(*m_Camera);
        headBob_.settings = m_HeadBob;
        headBob_.setup(*m_Camera, m_StepInterval);
    }
    landingDip_.settings = m_JumpBob;
    m_StepCycle = 0.0f;
    m_NextStep = 0.0f;
    m_Jumping = false;

    m_AudioSource.reset(getComponent<engine::AudioSource>());
    if (!m_AudioSource) engine::log::error(displayName() + ": no AudioSource on the object (m_AudioSource); the player makes no sound");
    if (!m_JumpSound) engine::log::error(displayName() + ": field \"m_JumpSound\" is missing; jumps are silent");
    if (!m_LandSound) engine::log::error(displayName() + ": field \"m_LandSound\" is missing; landings are silent");
    // Decided once: a camera set after this point does not start the movement. A missing aim
    // target, sound or audio source does not block it.
    m_Ready = m_CharacterController && m_Camera;
}

void FirstPersonController::update() {
    if (!m_Ready || !m_CharacterController) return;
    // The press is latched because a frame may pass without a physics step. Only a grounded
    // physics step clears the flag, so a press in mid-air is kept and starts a jump after the
    // landing.
    if (!m_Jump) m_Jump = CrossPlatformInputManager::GetButtonDown("Jump");

    const bool grounded = m_CharacterController->isGrounded();
    // m_PreviouslyGrounded starts out false, so the first grounded update also counts as a
    // landing, with its sound and dip.
    if (!m_PreviouslyGrounded && grounded) {
        start(landingDip_.run());
        PlaySound(m_LandSound);
        // Puts the next footstep half a stride unit ahead, so it does not coincide with the
        // landing sound. With m_StepCycle at 7.2 the next step is due once the cycle passes 7.7.
        m_NextStep = m_StepCycle + 0.5f;
        m_MoveDir.y = 0.0f;
        m_Jumping = false;
    }
    // Leaving the ground without a jump starts the fall from rest. Two seconds on the ground with
    // gravity 9.81 and a multiplier of 2 would otherwise begin the fall at about 39 metres per
    // second. A jump is exempt, since its upward speed must survive.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0.0f;
    m_PreviouslyGrounded = grounded;
}

void FirstPersonController::physicsStep() {
    if (!m_Ready || !m_CharacterController) return;
    engine::CharacterController& capsule = *m_CharacterController;
    const float dt = engine::Time::current().deltaTime();
    const float speed = GetInput();

    // The player's own axes: the target look turns the whole body, the camera only rides along.
    engine::Vec3 desiredMove = transform().forward() * m_Input.y + transform().right() * m_Input.x;

    // The probe's normal tilts the direction onto a slope; a miss leaves it flat. Normalising
    // afterwards is what makes any input beyond the pad's dead zone move at full speed.
    const auto ground = engine::Physics::sphereCast(transform().position(), capsule.radius(), engine::Vec3::down(),
                                                    capsule.height() / 2.0f, groundMask, engine::QueryTriggers::Ignore);
    const engine::Vec3 normal = ground ? ground->normal : engine::Vec3::zero();
    desiredMove = engine::normalized(engine::projectOnPlane(desiredMove, normal));

    // Only the horizontal part of the tilted unit direction is used, so slopes slow the player:
    // straight up a 30 degree slope it is 0.866 long, and a speed of 5 gives 4.33 horizontally.
    // The vertical part belongs to jumping and gravity.
    m_MoveDir.x = desiredMove.x * speed;
    m_MoveDir.z = desiredMove.z * speed;

    if (capsule.isGrounded() && m_Jump) {
        m_MoveDir.y = m_JumpSpeed;
        PlaySound(m_JumpSound);
        m_Jump = false;
        m_Jumping = true;
    } else {
        // No stick-to-ground force: on the ground the vertical speed keeps growing downwards
        // until a landing or a step off a ledge puts it back to 0.
        m_MoveDir += worldGravity() * m_GravityMultiplier * dt;
    }
    // The move comes before the two calls below because both read the capsule's velocity and
    // grounded state.
    m_CollisionFlags = capsule.move(m_MoveDir * dt);

    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
}

void FirstPersonController::afterUpdate() {
    if (!m_Ready) return;
    targetLook.Smooth(engine::Time::current().deltaTime());
}

void FirstPersonController::disabled() {
    // The dip is the only routine; it stops at its next sample, so nothing keeps running.
    landingDip_.reset();
}

void FirstPersonController::controllerHit(const engine::ControllerHit& hit) {
    // Hits without a rigid body and kinematic bodies get no push.
    if (!hit.body || hit.body->isKinematic() || !m_CharacterController) return;
    // The impulse is a tenth of the capsule's velocity whatever the body's mass: running at 5
    // metres per second gives 0.5, which moves light bodies visibly and heavy ones hardly.
    hit.body->addForceAtPosition(m_CharacterController->velocity() * 0.1f, hit.point, engine::ForceMode::Impulse);
}

float FirstPersonController::GetInput() {
    const float horizontal = CrossPlatformInputManager::GetAxis("Horizontal");
    const float vertical = CrossPlatformInputManager::GetAxis("Vertical");
    const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    // Full deflection on both axes, (1, 1), becomes about (0.71, 0.71). This bounds what Input()
    // reports; the walking speed does not depend on it, as physicsStep() normalises the direction.
    m_Input = engine::clampLength(engine::Vec2{horizontal, vertical}, 1.0f);
    return speed;
}

// Advances the cycle by actual velocity plus the stride-scaled target speed. At velocity 5, speed
// 5 and stride factor 0.7 it grows by 8.5 a second, so an interval of 5 gives a footstep about
// every 0.59 seconds. Without input the cycle stands still, even if the capsule is moving.
void FirstPersonController::ProgressStepCycle(float speed) {
    const engine::Vec3 velocity = m_CharacterController->velocity();
    if (engine::lengthSquared(velocity) > 0.0f && (m_Input.x != 0.0f || m_Input.y != 0.0f)) {
        m_StepCycle += (engine::length(velocity) + speed * StrideFactor()) * engine::Time::current().deltaTime();
    }
    if (!(m_StepCycle > m_NextStep)) return;
    // Counted from the current cycle, not from the old threshold, so one large step of the cycle
    // cannot cause a burst of footsteps. The threshold also moves on in the air, where
    // PlayFootStepAudio() stays silent.
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio() {
    if (!m_CharacterController->isGrounded()) return;
    // The pick below starts at index 1, so a list of one clip would leave nothing to choose from.
    if (m_FootstepSounds.size() < 2) {
        if (!m_FootstepsReported) {
            engine::log::error(displayName() + ": field \"m_FootstepSounds\" needs at least two clips, has " +
                               std::to_string(m_FootstepSounds.size()) + "; footsteps are silent");
            m_FootstepsReported = true;
        }
        return;
    }
    // Index 0 holds the clip heard last, so the same step never sounds twice in a row.
    const int n = engine::Random::range(1, static_cast<int>(m_FootstepSounds.size()));
    const std::shared_ptr<engine::AudioClip> clip = m_FootstepSounds[static_cast<std::size_t>(n)];
    if (clip && m_AudioSource) {
        m_AudioSource->setClip(clip);
        m_AudioSource->playOneShot(*clip);
    } else if (!clip) {
        engine::log::error(displayName() + ": field \"m_FootstepSounds\" entry " + std::to_string(n) + " is missing");
    }
    // With clips A, B, C and n = 2, C plays and the list becomes C, B, A, so the next pick is B or
    // A. The swap also happens for a missing entry, which keeps it from being picked twice
    // running.
    std::swap(m_FootstepSounds[static_cast<std::size_t>(n)], m_FootstepSounds[0]);
}

void FirstPersonController::UpdateCameraPosition(float speed) {
    // This is where the landing dip reaches the camera, so switching the head bob off hides the
    // dip as well.
    if (!m_UseHeadBob || !m_Camera) return;
    engine::Transform& camera = m_Camera->transform();
    const engine::Vec3 velocity = m_CharacterController->velocity();
    engine::Vec3 newCameraPosition;
    if (engine::length(velocity) > 0.0f && m_CharacterController->isGrounded()) {
        camera.setLocalPosition(headBob_.doHeadBob(engine::length(velocity) + speed * StrideFactor()));
        newCameraPosition = camera.localPosition();
        newCameraPosition.y = camera.localPosition().y - landingDip_.offset();
    } else {
        newCameraPosition = camera.localPosition();
        // Only the height is reset; x and z stay where the last bob left them. A rest height of
        // 0.8 with a dip of 0.1 gives 0.7.
        newCameraPosition.y = m_OriginalCameraPosition.y - landingDip_.offset();
    }
    camera.setLocalPosition(newCameraPosition);
}

void FirstPersonController::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!m_AudioSource || !clip) return;  // both reported before the first frame
    m_AudioSource->setClip(clip);
    m_AudioSource->play();
}

}  // namespace Tarvex::Runtime::CharacterSystem
