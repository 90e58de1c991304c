#pragma once
// Lines up the children's RectTransforms left to right inside this element's rectangle. With
// fitWidth on, the element's own width follows the row (its size delta's x is not used): the
// padding on both sides, the children's widths and the spacing between them, so a row that
// gains children grows about its pivot.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class HorizontalLayoutGroup : public Component {
public:
    float spacing = 8.0f;   ///< canvas units between children
    float padding = 0.0f;   ///< canvas units before the first child
    bool centered = true;   ///< centre the row (false: start at the left)
    bool fitWidth = false;  ///< the element is as wide as its row

    static void describe(Fields<HorizontalLayoutGroup>& f) {
        f.add("spacing", &HorizontalLayoutGroup::spacing);
        f.add("padding", &HorizontalLayoutGroup::padding);
        f.add("centered", &HorizontalLayoutGroup::centered);
        f.add("fitWidth", &HorizontalLayoutGroup::fitWidth);
    }
};

}  // namespace engine
