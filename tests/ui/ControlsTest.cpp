// The controls: a button's click and tint, a toggle's state, and a text field's edit from the
// first click to the end of the edit.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTest.h"
#include "engine/core/Log.h"
#include "engine/core/TextInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;

constexpr Vec2 kOn{50, 50};
constexpr Vec2 kOff{900, 600};

class Controls : public UiTest {
protected:
    Controls() : root(canvas().object()) {}

    engine::Button& button(engine::Image** graphic = nullptr) {
        engine::Image& image = box(root, "Button", Rect{0, 0, 100, 100});
        image.color = engine::Color{0.5f, 1.0f, 1.0f, 1.0f};
        if (graphic) *graphic = &image;
        auto& b = image.object().addComponent<engine::Button>();
        b.onClick.subscribe([this] { ++clicks; });
        return b;
    }

    engine::SceneObject& root;  ///< the canvas's object
    int clicks = 0;             ///< onClick raises
};

TEST_F(Controls, AButtonClicksAndTintsItsGraphicWhileHeld) {
    engine::Image* image = nullptr;
    engine::Button& b = button(&image);
    frames(1);
    EXPECT_EQ(image->tint(), b.normalColor);

    frameWith({down(kOn)});
    EXPECT_EQ(b.currentTint(), b.pressedColor);
    EXPECT_EQ(image->tint(), b.pressedColor);
    EXPECT_EQ(image->drawColor(1.0f), (engine::Color{0.5f, 1.0f, 1.0f, 1.0f} * b.pressedColor));  // its own colour is kept
    EXPECT_EQ(clicks, 0);

    frameWith({up(kOn)});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), b.normalColor);

    // Pressed on, released off: no click.
    frameWith({down(kOn), up(kOff)});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ANonInteractableButtonIgnoresPressesAndShowsTheDisabledTint) {
    engine::Image* image = nullptr;
    engine::Button& b = button(&image);
    b.interactable = false;
    frames(1);
    EXPECT_EQ(image->tint(), b.disabledColor);
    frameWith({down(kOn)});
    EXPECT_EQ(image->tint(), b.disabledColor);
    frameWith({up(kOn)});
    EXPECT_EQ(clicks, 0);

    // Made interactable again by game code: looks and answers normally.
    b.interactable = true;
    frames(1);
    EXPECT_EQ(image->tint(), b.normalColor);
    tap(kOn);
    EXPECT_EQ(clicks, 1);

    // Switched off while held: released untinted, no click.
    frameWith({down(kOn)});
    b.setEnabled(false);
    EXPECT_EQ(image->tint(), engine::Color::white());
    frameWith({up(kOn)});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, AButtonTintsItsTargetGraphicAndListenersComeAndGo) {
    engine::Button& b = button();
    engine::Image& icon = box(b.object(), "Icon", Rect{10, 10, 20, 20});
    b.targetGraphic = &icon;
    int second = 0;
    const engine::SubscriptionToken token = b.onClick.subscribe([&] { ++second; });

    frameWith({down(kOn)});
    EXPECT_EQ(icon.tint(), b.pressedColor);
    EXPECT_EQ(b.getComponent<engine::Image>()->tint(), engine::Color::white());
    frameWith({up(kOn)});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(second, 1);

    b.onClick.unsubscribe(token);
    tap(kOn);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(Controls, AToggleFlipsOnEachClickAndShowsItsCheckmark) {
    engine::SceneObject& o = box(root, "Toggle", Rect{0, 0, 100, 100}).object();
    engine::Image& mark = box(o, "Checkmark", Rect{10, 10, 80, 80});
    auto& t = o.addComponent<engine::Toggle>();
    t.checkmark = &mark;
    t.setEnabled(false);  // as content sets it up: the state shows once it is enabled
    t.setEnabled(true);
    std::vector<bool> changes;
    t.onValueChanged.subscribe([&](bool on) { changes.push_back(on); });
    EXPECT_FALSE(mark.isEnabled());

    tap(kOn);  // on the checkmark's place: the toggle takes the click from below it
    EXPECT_TRUE(t.isOn);
    EXPECT_TRUE(mark.isEnabled());
    tap(Vec2{95, 95});
    EXPECT_FALSE(t.isOn);
    EXPECT_FALSE(mark.isEnabled());

    t.setIsOn(false);  // no change, no event
    t.interactable = false;
    tap(kOn);
    EXPECT_FALSE(t.isOn);
    EXPECT_THAT(changes, ElementsAre(true, false));
}

class Field : public Controls {
protected:
    Field() {
        engine::SceneObject& o = box(root, "Field", Rect{0, 0, 300, 60}).object();
        engine::SceneObject& label = element(o, "Label", Rect{0, 0, 300, 60}).object();
        shown = &label.addComponent<engine::Text>();
        field = &o.addComponent<engine::InputField>();
        field->textComponent = shown;
        field->text = "Al";
        field->onEndEdit.subscribe([this](const std::string& t) { ended.push_back(t); });
        frames(1);
    }
    ~Field() override { engine::TextInput::setWanted(false); }

    void type(const std::string& text, bool backspace = false, bool submit = false) {
        runtime.queueText(engine::TextInputEvent{text, backspace, submit});
    }

    engine::InputField* field = nullptr;  ///< under test
    engine::Text* shown = nullptr;        ///< its text component
    std::vector<std::string> ended;       ///< onEndEdit texts
};

TEST_F(Field, AClickStartsTheEditAndEnterEndsIt) {
    EXPECT_EQ(shown->getText(), "Al");
    type("x");  // not focused yet: dropped
    frames(1);
    EXPECT_EQ(field->text, "Al");

    // Text typed in the frame of the click arrives after the pointer events: the field has it.
    runtime.queuePointer(down(kOn));
    runtime.queuePointer(up(kOn));
    type("ex\n\t");  // control characters are dropped
    frames(1);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(engine::TextInput::wanted());
    EXPECT_EQ(engine::EventSystem::current()->focusedField(), field);
    EXPECT_EQ(field->text, "Alex");

    type("\xC3\xA9");  // é, two bytes
    frames(1);
    EXPECT_EQ(shown->getText(), "Alex\xC3\xA9");
    type("", true);
    frames(1);
    EXPECT_EQ(field->text, "Alex");  // the whole character went

    tap(kOn);  // clicking the field again keeps the edit going
    EXPECT_TRUE(field->isFocused());
    type("", false, true);
    frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::TextInput::wanted());
    EXPECT_THAT(ended, ElementsAre("Alex"));
}

TEST_F(Field, APressElsewhereEndsTheEditAndSoDoesSwitchingItOff) {
    tap(kOn);
    frameWith({down(kOff)});
    EXPECT_FALSE(field->isFocused());
    EXPECT_THAT(ended, ElementsAre("Al"));
    frameWith({up(kOff)});

    tap(kOn);
    field->object().setActive(false);
    EXPECT_FALSE(engine::TextInput::wanted());
    EXPECT_THAT(ended, ElementsAre("Al", "Al"));
}

TEST_F(Field, ANonInteractableFieldDoesNotFocus) {
    field->interactable = false;
    tap(kOn);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::TextInput::wanted());
}

TEST_F(UiTest, AFieldWithoutATextComponentSaysSoOnce) {
    engine::log::Capture log;
    box(canvas().object(), "NameEntry", Rect{0, 0, 300, 60}).object().addComponent<engine::InputField>();
    frames(3);
    ASSERT_EQ(log.count(engine::log::Level::error), 1);
    EXPECT_TRUE(log.contains("Canvas/NameEntry", engine::log::Level::error));
    EXPECT_TRUE(log.contains("textComponent", engine::log::Level::error));
}

}  // namespace
}  // namespace uitest
