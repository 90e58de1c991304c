#pragma once
// One heart of the HUD's health row, coloured alive or dead.

#include <memory>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Graphic.h"
#include "src/ui/HeartData.h"

namespace Tarvex::Runtime::InterfaceSystem {

class HeartInterface : public engine::Component {
public:
    engine::Ref<engine::Graphic> graphic;  ///< the heart image
    std::shared_ptr<HeartData> data;       ///< its two colours

    static void describe(engine::Fields<HeartInterface>& f) {
        f.add("graphic", &HeartInterface::graphic);
        f.add("data", &HeartInterface::data);
    }

    void Show();
    void Hide();
    bool IsActive() const { return isActive_; }

private:
    void paint(bool alive);

    bool isActive_ = false;  ///< shown alive
};

}  // namespace Tarvex::Runtime::InterfaceSystem
