/*
 * Turns an effect kind into text by searching the enum's name table, so an unlisted value 7 gives
 * "7".
 */
#include "src/visual/VFXtypes.h"

namespace Orbin::Visual::VFXtypes {

std::string name(VFXTypes type) {
    for (const auto& [value, text] : engine::EnumNames<VFXTypes>::entries) {
        if (value == type) return std::string(text);
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Orbin::Visual::VFXtypes
