#pragma once
// A screen-space canvas: the root of a set of UI elements. Switching the component off hides
// what it holds and stops it taking pointer hits; its object stays active.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;  ///< higher canvases draw over lower ones and take hits first

    static void describe(Fields<Canvas>& f) { f.add("sortingOrder", &Canvas::sortingOrder); }
};

}  // namespace engine
