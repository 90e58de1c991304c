#pragma once
// A component that writes down the visibility hooks its object gets, and can act in them.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace rendertest {

class VisibilityProbe : public engine::Component {
public:
    std::vector<std::string> heard;      ///< "visible" / "invisible", in order
    std::function<void()> onVisible;     ///< run after recording becameVisible, when set

    /// What was heard since the last call (and forgets it).
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }

    void becameVisible() override {
        heard.push_back("visible");
        if (onVisible) onVisible();
    }
    void becameInvisible() override { heard.push_back("invisible"); }
};

}  // namespace rendertest
