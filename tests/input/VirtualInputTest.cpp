// The virtual input registry: registration by name, reads that register, the duplicate-name
// error, and the frames on which a virtual button reads as pressed or released.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "InputTest.h"
#include "src/input/CrossPlatformInputManager.h"

namespace {

using Orbin::InputSystem::CrossPlatformInputManager;
using Orbin::InputSystem::VirtualAxis;

// Exercises the static registry that finds virtual axes and buttons by name, without a pad or any
// UI. The axis tests write through the registry or through the axis object and read back the other
// way, which shows which object a name leads to. The button test runs frames with a probe that
// notes what the registry reports in the physics step and in the update, then presses or releases
// according to a script.
class VirtualInput : public inputtest::InputTest {};

TEST_F(VirtualInput, ReadingOrSettingAnUnknownAxisRegistersOneThatLaterReadsShare) {
    // Has to come first, because the read on the next line registers the name.
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Horizontal"));
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f);
    ASSERT_TRUE(CrossPlatformInputManager::AxisExists("Horizontal"));
    auto axis = CrossPlatformInputManager::VirtualAxisReference("Horizontal");
    ASSERT_TRUE(axis);
    EXPECT_TRUE(axis->matchWithInputManager());

    CrossPlatformInputManager::SetAxis("Horizontal", 0.5f);
    EXPECT_EQ(axis->GetValue(), 0.5f);
    // Writing through the reference shows that it is the registered object itself, and -2 shows
    // that values are not clamped to the range from -1 to 1.
    axis->Update(-2.0f);
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), -2.0f);

    // The first write to an unknown name creates the axis and keeps the value instead of losing
    // it.
    CrossPlatformInputManager::SetAxis("Vertical", 0.25f);
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Vertical"), 0.25f);
    EXPECT_EQ(CrossPlatformInputManager::VirtualAxisReference("Nobody"), nullptr);
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Nobody")) << "a reference lookup does not register";
}

TEST_F(VirtualInput, ADuplicateAxisNameIsLoggedAndTheRegisteredAxisKept) {
    auto first = std::make_shared<VirtualAxis>("Horizontal");
    // Matching is off here and on in the first axis, so AlwaysUsesVirtual can tell below whether
    // the refused axis left a trace.
    auto second = std::make_shared<VirtualAxis>("Horizontal", false);
    CrossPlatformInputManager::RegisterVirtualAxis(first);
    ASSERT_FALSE(log.contains("already", engine::log::Level::error));
    CrossPlatformInputManager::RegisterVirtualAxis(second);

    EXPECT_TRUE(log.contains("There is already a virtual axis named Horizontal registered.", engine::log::Level::error));
    // Compares shared pointers, so it passes only for the same object, not for another axis of
    // that name.
    EXPECT_EQ(CrossPlatformInputManager::VirtualAxisReference("Horizontal"), first);
    second->Update(1.0f);
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f) << "the refused axis reaches no reader";
    EXPECT_FALSE(CrossPlatformInputManager::AlwaysUsesVirtual("Horizontal")) << "a refused axis changes nothing";
}

TEST_F(VirtualInput, AnAxisWithMatchingOffIsAlwaysVirtualAndRemoveUnregistersIt) {
    auto axis = std::make_shared<VirtualAxis>("Vertical", false);
    CrossPlatformInputManager::RegisterVirtualAxis(axis);
    EXPECT_TRUE(CrossPlatformInputManager::AlwaysUsesVirtual("Vertical"));
    EXPECT_FALSE(axis->matchWithInputManager());

    axis->Remove();
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Vertical"));
    // The axis has just removed itself, so this second removal meets a name that is no longer
    // there.
    EXPECT_NO_THROW(CrossPlatformInputManager::UnRegisterVirtualAxis("Vertical")) << "unknown names are harmless";
}

TEST_F(VirtualInput, UnregisteringWithoutANameFailsNamingTheArgument) {
    // The message has to be examined, so the exception is caught by hand; one of another type
    // would pass this handler and fail the test.
    try {
        CrossPlatformInputManager::UnRegisterVirtualAxis("");
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("name"), std::string::npos) << e.what();
    }
}

TEST_F(VirtualInput, AButtonReadsDownAndUpInTheFrameAfterThePressAndTheRelease) {
    // frame index → what gameplay does in that frame's update ('d' press, 'u' release).
    const std::vector<char> script{'d', 'd', '.', 'u', '.', 'd'};
    struct Seen {
        bool downInStep, downInUpdate, upInStep, held;
    };
    std::vector<Seen> seen;
    auto& probe = runtime.createObject("Probe").addComponent<inputtest::FrameProbe>();
    bool downInStep = false;
    bool upInStep = false;
    probe.onPhysicsStep = [&] {
        // Stored outside the handler because the step comes before the update in a frame, and the
        // update files both readings in one record.
        downInStep = CrossPlatformInputManager::GetButtonDown("Jump");
        upInStep = CrossPlatformInputManager::GetButtonUp("Jump");
    };
    std::size_t index = 0;
    probe.onUpdate = [&] {
        // The reading is taken before the script acts, so a press or release first shows in the
        // next frame's record.
        seen.push_back({downInStep, CrossPlatformInputManager::GetButtonDown("Jump"), upInStep,
                        CrossPlatformInputManager::GetButton("Jump")});
        // The guard covers the one extra frame, in which nothing is pressed and only the effect of
        // the last press is read.
        if (index < script.size()) {
            if (script[index] == 'd') CrossPlatformInputManager::SetButtonDown("Jump");
            if (script[index] == 'u') CrossPlatformInputManager::SetButtonUp("Jump");
        }
        ++index;
    };
    // Runs seven frames for six script entries, so the press in frame 5 can still be seen in frame
    // 6.
    for (std::size_t i = 0; i <= script.size(); ++i) frame();

    ASSERT_EQ(seen.size(), script.size() + 1);
    // Frame 0 presses; frame 1 sees it down (its press changes nothing while held); frame 2 no
    // longer; frame 3 releases, frame 4 sees it up; frame 5 presses again, frame 6 sees it.
    const std::vector<bool> down{false, true, false, false, false, false, true};
    const std::vector<bool> up{false, false, false, false, true, false, false};
    // Frame 3 still counts as held because its release comes after the reading; frames 4 and 5
    // read false, and the press in frame 5 shows in frame 6.
    const std::vector<bool> held{false, true, true, true, false, false, true};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(seen[i].downInStep, down[i]);
        EXPECT_EQ(seen[i].downInUpdate, down[i]);
        EXPECT_EQ(seen[i].upInStep, up[i]);
        EXPECT_EQ(seen[i].held, held[i]);
    }
}

}  // namespace
