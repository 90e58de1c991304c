// The input components as designers author them: field names and enum names in scene files,
// the trigger's authored entries, and the references the manager follows.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "InputTest.h"
#include "engine/content/ContentLibrary.h"
#include "src/input/InputManager.h"
#include "src/input/PointerEventTrigger.h"
#include "src/input/TouchPad.h"

namespace {

using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::PointerEventTrigger;
using Orbin::InputSystem::TouchPad;
using Type = Orbin::InputSystem::PointerEventTriggerType;

// Writes scene JSON to a temporary content folder, loads it through the content library and checks
// the components that come out. A scene is inspected before it joins the runtime, while it still
// holds the authored values, and again afterwards, once the input manager has come to life and
// changed them. Each test has its own folder, removed at the end, and the extra axis name "Steer"
// is cleared from the static registry at both ends.
class InputContent : public inputtest::InputTest {
protected:
    InputContent() { alsoForget({"Steer"}); }
    ~InputContent() override {
        // The error-code overload keeps a failed removal from throwing, which inside a destructor
        // would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    /// Builds scenes/Touch.json (its objects not yet alive); null when the load failed.
    std::unique_ptr<engine::Scene> build(const std::string& json) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before buildScene reads the file.
        std::ofstream(root / "scenes" / "Touch.json", std::ios::trunc) << json;
        return library.buildScene("Touch", -1);
    }

    /// A fresh content folder with an empty scenes/ folder.
    static std::filesystem::path freshRoot() {
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one process.
        static std::atomic<int> counter{0};
        auto dir = std::filesystem::temp_directory_path() /
                   ("tarvex-input-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir / "scenes");
        return dir;
    }

    // Must stay declared before library: members are initialised in declaration order, and library
    // is built from this path.
    std::filesystem::path root = freshRoot();  ///< this test's content folder
    engine::ContentLibrary library{root};      ///< loads from it
};

// The JSON writes one event by name and one by number, and lets the manager refer to components by
// their ids, 3 for the pad and 2 for the trigger.
TEST_F(InputContent, AuthoredTriggerEntriesLoadAndTheManagerReplacesThem) {
    auto scene = build(R"({"objects": [
        {"id": 1, "name": "Touch", "components": [
            {"type": "NonDrawingGraphic", "raycastTarget": true},
            {"type": "PointerEventTrigger", "id": 2, "m_Delegates": [{"eventID": "PointerDown"}, {"eventID": 7}]},
            {"type": "TouchPad", "id": 3, "axesToUse": "OnlyHorizontal", "controlStyle": "Swipe",
             "horizontalAxisName": "Steer", "Xsensitivity": 2.5}]},
        {"id": 4, "name": "Input", "components": [
            {"type": "InputManager", "mainTouchPad": 3, "mainJoystick": null, "eventTrigger": 2}]}]})");
    ASSERT_TRUE(scene);
    engine::SceneObject* touch = scene->find("Touch");
    ASSERT_TRUE(touch);
    auto* trigger = touch->getComponent<PointerEventTrigger>();
    ASSERT_TRUE(trigger);
    // Has to be checked before addScene, after which the manager has replaced these entries.
    ASSERT_EQ(trigger->triggers().size(), 2u);
    EXPECT_EQ(trigger->triggers()[0].eventID, Type::PointerDown);
    EXPECT_EQ(trigger->triggers()[1].eventID, Type::Scroll);

    auto* pad = touch->getComponent<TouchPad>();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->axesToUse, TouchPad::AxisOption::OnlyHorizontal);
    EXPECT_EQ(pad->controlStyle, TouchPad::ControlStyle::Swipe);
    EXPECT_EQ(pad->horizontalAxisName, "Steer");
    EXPECT_EQ(pad->verticalAxisName, "Vertical") << "code default";
    EXPECT_FLOAT_EQ(pad->Xsensitivity, 2.5f);

    // Moving the pointer hands over ownership without moving the scene itself, so pad and trigger
    // can still be used below.
    runtime.addScene(std::move(scene));
    ASSERT_TRUE(InputManager::Instance());
    EXPECT_EQ(InputManager::Instance()->MainTouchPad(), pad);
    EXPECT_EQ(InputManager::Instance()->MainJoystick(), nullptr);
    // Eleven shows replacement: entries appended to the two authored ones would make 13.
    EXPECT_EQ(trigger->triggers().size(), 11u);
    EXPECT_TRUE(Orbin::InputSystem::CrossPlatformInputManager::AxisExists("Steer"));
    // The pad still carries the name "Vertical", but OnlyHorizontal keeps it from registering that
    // axis. The check needs the registry cleared beforehand, as the fixture does.
    EXPECT_FALSE(Orbin::InputSystem::CrossPlatformInputManager::AxisExists("Vertical"));
}

// One bad name rejects the whole scene. The valid entry in front of it makes the reported index
// meaningful: positions count from 0, so "Tap" is at 1.
TEST_F(InputContent, AnUnknownEventTypeIsAContentErrorNamingThePlace) {
    auto scene = build(R"({"objects": [
        {"id": 1, "name": "Touch", "components": [
            {"type": "PointerEventTrigger", "m_Delegates": [{"eventID": "PointerDown"}, {"eventID": "Tap"}]}]}]})");
    EXPECT_FALSE(scene);
    EXPECT_TRUE(log.contains("scenes/Touch.json", engine::log::Level::error));
    EXPECT_TRUE(log.contains("m_Delegates/1/eventID", engine::log::Level::error));
    EXPECT_TRUE(log.contains("unknown value \"Tap\"", engine::log::Level::error));
}

}  // namespace
