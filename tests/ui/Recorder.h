#pragma once
// Test components that write down the pointer callbacks they get, as "<name>:<callback>", with
// a '*' when the record says dragging.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace uitest {

using CallLog = std::vector<std::string>;

/// Takes all eleven callbacks.
class Recorder : public engine::Component,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::InitializePotentialDragHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler,
                 public engine::DropHandler,
                 public engine::ScrollHandler {
public:
    CallLog* log = nullptr;               ///< where calls are written
    std::string name;                     ///< prefix of its lines
    std::function<void(const std::string&)> onCall;  ///< runs after writing, with the callback's name

    void pointerEnter(engine::PointerEventData& e) override { note("enter", e); }
    void pointerExit(engine::PointerEventData& e) override { note("exit", e); }
    void pointerDown(engine::PointerEventData& e) override { note("down", e); }
    void pointerUp(engine::PointerEventData& e) override { note("up", e); }
    void pointerClick(engine::PointerEventData& e) override { note("click", e); }
    void initializePotentialDrag(engine::PointerEventData& e) override { note("ipd", e); }
    void beginDrag(engine::PointerEventData& e) override { note("beginDrag", e); }
    void drag(engine::PointerEventData& e) override { note("drag", e); }
    void endDrag(engine::PointerEventData& e) override { note("endDrag", e); }
    void drop(engine::PointerEventData& e) override { note("drop", e); }
    void scroll(engine::PointerEventData& e) override { note("scroll", e); }

private:
    void note(const std::string& what, const engine::PointerEventData& e) {
        if (log) log->push_back(name + ":" + what + (e.dragging ? "*" : ""));
        if (onCall) onCall(what);
    }
};

/// Takes presses only (down, up, click), like a button.
class PressRecorder : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::PointerClickHandler {
public:
    CallLog* log = nullptr;  ///< where calls are written
    std::string name;        ///< prefix of its lines

    void pointerDown(engine::PointerEventData&) override { log->push_back(name + ":down"); }
    void pointerUp(engine::PointerEventData&) override { log->push_back(name + ":up"); }
    void pointerClick(engine::PointerEventData&) override { log->push_back(name + ":click"); }
};

}  // namespace uitest
