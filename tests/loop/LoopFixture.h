#pragma once
// The game run headless with its real UI: pointer scripts tap where the report says a button
// is, the way a player's finger (or a recorded run) would.

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/content/PointerScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/Window_Gameplay.h"
#include "src/ui/Window_Menu.h"
#include "src/ui/Window_Result.h"
#include "tests/game/GameFixture.h"

namespace looptest {

using Orbin::WindowsManager::Windows;
using Orbin::WindowsManager::WindowStates;

class LoopFixture : public tarvex_test::GameFixture {
protected:
    // The loop is played through the gameplay window's WIN and LOSE buttons, as in ./play --debug.
    LoopFixture() { debugButtons = true; }

    void TearDown() override {
        GameFixture::TearDown();
        engine::Screen::setSize(1280, 720);
    }

    /// Starts the game and runs until the first level has loaded under the menu.
    void startToMenu() {
        startGame();
        runUntilLevelRegistered();
        ASSERT_TRUE(runUntil([] { return shown(Windows::Menu); })) << "the menu never came up";
    }

    /// Replaces one piece of text in the copied content's main scene (see copyContent()).
    void editMainScene(const std::string& from, const std::string& to) {
        if (contentCopy.empty()) copyContent();
        const auto file = contentCopy / "scenes/Main.json";
        std::string text = tarvex_test::readFile(file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << "the main scene no longer holds " << from;
        text.replace(at, from.size(), to);
        std::ofstream(file) << text;
    }

    nlohmann::json report() const { return nlohmann::json::parse(session->report()); }

    /// The report's entry of the visible button with that object name; null when not listed.
    nlohmann::json button(const std::string& name) const {
        const nlohmann::json all = report();
        for (const auto& b : all["buttons"]) {
            if (b["name"] == name) return b;
        }
        return nullptr;
    }

    static engine::Vec2 centreOf(const nlohmann::json& reported) {
        const auto& r = reported["rect"];
        return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    }

    /// Plays pointer events whose times count from now, and runs until every one is delivered
    /// and handled, plus one frame.
    void play(std::vector<engine::TimedPointerEvent> events) {
        const double now = session->backend().elapsed();
        double last = 0;
        for (auto& e : events) {
            last = std::max(last, e.time);
            e.time += now;
        }
        session->backend().setScript(std::move(events));
        const auto frames = static_cast<std::int64_t>(std::ceil(last * 60.0)) + 2;
        session->backend().runFrames(frames);
    }

    static engine::TimedPointerEvent at(double t, engine::PointerEvent::Type type, const engine::Vec2& p, int id = 1) {
        return {t, engine::PointerEvent{type, id, p}};
    }

    /// A finger down and up again a frame later, at the same place.
    void tap(const engine::Vec2& p, int id = 1) {
        using T = engine::PointerEvent::Type;
        play({at(0.5 / 60, T::down, p, id), at(1.5 / 60, T::up, p, id)});
    }

    /// Taps the centre of a visible button found in the report; fails the test when not listed.
    void tapButton(const std::string& name) {
        const auto b = button(name);
        ASSERT_FALSE(b.is_null()) << name << " is not a visible button: " << session->report();
        tap(centreOf(b));
    }

    static Window_Gameplay& gameplayWindow() { return dynamic_cast<Window_Gameplay&>(window(Windows::Gameplay)); }
    static Window_Result& resultWindow() { return dynamic_cast<Window_Result&>(window(Windows::Result)); }
    static Window_Menu& menuWindow() { return dynamic_cast<Window_Menu&>(window(Windows::Menu)); }

    std::vector<nlohmann::json> analytics() const {
        std::vector<nlohmann::json> out;
        for (const auto& line : tarvex_test::readLines(analyticsFile())) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<std::string> analyticsNames() const {
        std::vector<std::string> out;
        for (const auto& e : analytics()) out.push_back(e["name"]);
        return out;
    }
};

}  // namespace looptest
