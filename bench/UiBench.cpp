// The UI system's CPU cost over a 200-element menu: one pointer event through the event system
// (raycast, handler lookup up the parent chain, callbacks), and the layout pass plus filling the
// screen batch with every graphic's quads.
//
// Goals (on the benchmark machine): one pointer event in at most 5 µs; layout and drawing of the
// 200 elements in at most 0.3 ms a frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Font.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

/// The full-screen touch pad behind the menu: takes every callback and counts them.
class TouchPad : public engine::Component,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
public:
    long calls = 0;  ///< callbacks taken

    void pointerEnter(engine::PointerEventData&) override { ++calls; }
    void pointerExit(engine::PointerEventData&) override { ++calls; }
    void pointerDown(engine::PointerEventData&) override { ++calls; }
    void pointerUp(engine::PointerEventData&) override { ++calls; }
    void pointerClick(engine::PointerEventData&) override { ++calls; }
    void beginDrag(engine::PointerEventData&) override { ++calls; }
    void drag(engine::PointerEventData&) override { ++calls; }
    void endDrag(engine::PointerEventData&) override { ++calls; }
};

/// A 1080 × 1920 phone menu: a touch pad, then 19 rows, each a panel with a layout group holding
/// four buttons (image + label) and an icon: 1 + 1 + 19 × 10 + 8 = 200 elements.
struct Menu {
    engine::Runtime runtime;
    engine::CanvasSystem canvases{runtime};
    engine::EventSystem* events = nullptr;
    TouchPad* pad = nullptr;
    engine::Button* firstButton = nullptr;
    engine::Button* lastButton = nullptr;
    long clicks = 0;
    int elements = 0;

    engine::RectTransform& element(engine::SceneObject& parent, const std::string& name) {
        ++elements;
        return runtime.createObject(name, &parent.transform()).addComponent<engine::RectTransform>();
    }

    Menu() {
        engine::Screen::setSize(1080, 1920);
        events = &runtime.createObject("EventSystem").addComponent<engine::EventSystem>();
        auto& canvas = runtime.createObject("Canvas").addComponent<engine::Canvas>();
        canvas.referenceResolution = {1080, 1920};
        engine::SceneObject& root = canvas.object();
        ++elements;
        root.addComponent<engine::RectTransform>();

        engine::RectTransform& padRect = element(root, "TouchPad");
        padRect.anchorMin = {0, 0};
        padRect.anchorMax = {1, 1};
        padRect.sizeDelta = {0, 0};
        padRect.object().addComponent<engine::Image>().color = engine::Color::clear();
        pad = &padRect.object().addComponent<TouchPad>();

        for (int r = 0; r < 19; ++r) {
            engine::RectTransform& row = element(root, "Row" + std::to_string(r));
            row.anchorMin = {0, 1};
            row.anchorMax = {1, 1};
            row.pivot = {0.5f, 1};
            row.sizeDelta = {-40, 90};
            row.anchoredPosition = {0, -20.0f - 100.0f * static_cast<float>(r)};
            row.object().addComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.4f};
            row.object().addComponent<engine::HorizontalLayoutGroup>().spacing = 12;
            for (int b = 0; b < 4; ++b) {
                engine::RectTransform& button = element(row.object(), "Button" + std::to_string(b));
                button.sizeDelta = {220, 80};
                button.object().addComponent<engine::Image>();
                auto& control = button.object().addComponent<engine::Button>();
                control.onClick.subscribe([this] { ++clicks; });
                if (!firstButton) firstButton = &control;
                lastButton = &control;
                engine::RectTransform& label = element(button.object(), "Label");
                label.anchorMin = {0, 0};
                label.anchorMax = {1, 1};
                label.sizeDelta = {0, 0};
                auto& text = label.object().addComponent<engine::Text>();
                text.text = "Level " + std::to_string(r * 4 + b + 1);
                text.fontSize = 28;
                text.raycastTarget = false;
            }
            engine::RectTransform& icon = element(row.object(), "Icon");
            icon.sizeDelta = {80, 80};
            icon.object().addComponent<engine::Image>();
        }
        // The last eight: a title bar with a label and a row of six dots.
        engine::RectTransform& title = element(root, "Title");
        title.anchorMin = title.anchorMax = {0.5f, 0};
        title.sizeDelta = {600, 60};
        title.anchoredPosition = {0, 40};
        title.object().addComponent<engine::Text>().text = "Choose a level";
        for (int d = 0; d < 6; ++d) {
            engine::RectTransform& dot = element(title.object(), "Dot" + std::to_string(d));
            dot.sizeDelta = {12, 12};
            dot.anchoredPosition = {-60.0f + 24.0f * static_cast<float>(d), -40};
            dot.object().addComponent<engine::Image>();
        }
        engine::RectTransform& hint = element(root, "Hint");
        hint.object().addComponent<engine::Text>().text = "Tap to play";
        runtime.frame(1.0f / 60.0f);  // everything started and laid out
    }
    ~Menu() { engine::Screen::setSize(1280, 720); }
};

engine::Vec2 centre(const engine::Button& b) {
    const engine::Rect r = b.getComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

/// A finger pressed on the touch pad (in the margin beside the rows) sliding onto the last
/// button and back: every event a raycast, an exit or an enter, and a drag on the pad.
void BM_DispatchPointerMove(benchmark::State& state) {
    Menu menu;
    const engine::Vec2 b = centre(*menu.lastButton);
    const engine::Vec2 a{5.0f, b.y};
    menu.events->processInput({{engine::PointerEvent::Type::down, 1, a}});
    std::vector<engine::PointerEvent> event{{engine::PointerEvent::Type::move, 1, a}};
    bool toB = true;
    for (auto _ : state) {
        event[0].position = toB ? b : a;
        toB = !toB;
        menu.events->processInput(event);
    }
    if (menu.pad->calls == 0) state.SkipWithError("the touch pad took no callbacks");
    state.counters["elements"] = menu.elements;
}
BENCHMARK(BM_DispatchPointerMove);

/// A tap on a button: press and release, two events per iteration; each release clicks.
void BM_DispatchTap(benchmark::State& state) {
    Menu menu;
    const engine::Vec2 at = centre(*menu.lastButton);
    const std::vector<engine::PointerEvent> press{{engine::PointerEvent::Type::down, 1, at}};
    const std::vector<engine::PointerEvent> release{{engine::PointerEvent::Type::up, 1, at}};
    for (auto _ : state) {
        menu.events->processInput(press);
        menu.events->processInput(release);
    }
    if (menu.clicks != static_cast<long>(state.iterations())) state.SkipWithError("not every tap clicked");
    state.counters["per_event"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchTap);

/// One frame's layout pass and screen batch for the whole menu.
void BM_LayoutAndDraw(benchmark::State& state) {
    Menu menu;
    if (!engine::Font::defaultFont()) state.SkipWithError("the default font is not installed");
    engine::Batch2D batch;
    for (auto _ : state) {
        batch.clear();
        menu.canvases.drawScreen(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    // Every image and every label's glyphs: 664 quads for this menu.
    if (batch.vertices().size() / 4 < 600) {
        state.SkipWithError(("drew " + std::to_string(batch.vertices().size() / 4) + " quads, expected 664").c_str());
        return;
    }
    state.counters["quads"] = static_cast<double>(batch.vertices().size() / 4);
    state.counters["elements"] = menu.elements;
}
BENCHMARK(BM_LayoutAndDraw);

/// The layout pass alone (what runs without a render system).
void BM_Layout(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) menu.canvases.layout();
    // Laid out, the rows run from the top of the screen to the bottom.
    if (centre(*menu.firstButton).y - centre(*menu.lastButton).y < 1500.0f) {
        state.SkipWithError("the layout did not spread the rows down the screen");
        return;
    }
    state.counters["elements"] = menu.elements;
}
BENCHMARK(BM_Layout);

}  // namespace
