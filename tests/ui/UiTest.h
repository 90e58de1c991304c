#pragma once
// The fixture of the UI tests: a runtime with a CanvasSystem and an EventSystem on a kept
// object, a 1280 × 720 screen, and helpers that build canvases and elements in code.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

using engine::PointerEvent;
using engine::Rect;
using engine::Vec2;

inline PointerEvent down(Vec2 p, int id = 1) { return {PointerEvent::Type::down, id, p}; }
inline PointerEvent move(Vec2 p, int id = 1) { return {PointerEvent::Type::move, id, p}; }
inline PointerEvent up(Vec2 p, int id = 1) { return {PointerEvent::Type::up, id, p}; }

inline engine::ProjectSettings settingsWithDragThreshold(int pixels) {
    engine::ProjectSettings s;
    s.dragThreshold = pixels;
    return s;
}

class UiTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit UiTest(engine::ProjectSettings settings = {}) : runtime(std::move(settings)) {
        engine::Screen::setSize(1280, 720);
        engine::registerUiTypes();  // the log names components by their content names
        engine::SceneObject& o = runtime.createObject("EventSystem");
        runtime.keepAcrossLoads(o);
        events = &o.addComponent<engine::EventSystem>();
    }
    ~UiTest() override { engine::Screen::setSize(1280, 720); }

    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.frame(kFrame);
    }
    /// One frame with these pointer events in its input phase.
    void frameWith(const std::vector<PointerEvent>& pointerEvents) {
        for (const PointerEvent& e : pointerEvents) runtime.queuePointer(e);
        frames(1);
    }
    void tap(Vec2 p, int id = 1) { frameWith({down(p, id), up(p, id)}); }

    /// A root object holding a canvas with a constant scale.
    engine::Canvas& canvas(const std::string& name = "Canvas", int sortingOrder = 0, float scale = 1.0f) {
        engine::Canvas& c = runtime.createObject(name).addComponent<engine::Canvas>();
        c.sortingOrder = sortingOrder;
        c.constantScale = scale;
        return c;
    }

    /// An element spanning `r` in canvas units from its parent's bottom left corner.
    engine::RectTransform& element(engine::SceneObject& parent, const std::string& name, const Rect& r) {
        engine::SceneObject& o = runtime.createObject(name, &parent.transform());
        auto& rt = o.addComponent<engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vec2{0, 0};
        rt.sizeDelta = Vec2{r.width, r.height};
        rt.anchoredPosition = Vec2{r.x, r.y};
        return rt;
    }
    /// The same with a white image that takes hits.
    engine::Image& box(engine::SceneObject& parent, const std::string& name, const Rect& r) {
        return element(parent, name, r).object().addComponent<engine::Image>();
    }

    engine::Runtime runtime;                  ///< the engine under test
    engine::CanvasSystem canvases{runtime};   ///< lays out, draws, answers hit tests
    engine::EventSystem* events = nullptr;    ///< on a kept object
};

}  // namespace uitest
