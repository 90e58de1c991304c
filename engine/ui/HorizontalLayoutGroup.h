#pragma once
// Lines up the children's RectTransforms left to right inside this element's rectangle.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
public:
    float spacing = 8.0f;   ///< canvas units between children
    float padding = 0.0f;   ///< canvas units before the first child
    bool centered = true;   ///< centre the row (false: start at the left)

    static void describe(Fields<HorizontalLayoutGroup>& f) {
        f.add("spacing", &HorizontalLayoutGroup::spacing);
        f.add("padding", &HorizontalLayoutGroup::padding);
        f.add("centered", &HorizontalLayoutGroup::centered);
    }
};

}  // namespace engine
