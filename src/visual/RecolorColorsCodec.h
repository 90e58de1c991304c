#pragma once
// Reading one per-submesh colour entry of the recolouring components from content:
// {"name": "Skin", "baseColor": [r, g, b, a], "specularColor": "#80808080"}; members left out
// keep the entry's defaults.

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldReader.h"

namespace Orbin::Runtime::MeshUtility::detail {

/// Fails (naming the place) unless `r` is an object.
inline void expectColorsRecord(const engine::FieldReader& r) {
    if (r.kind() != engine::FieldReader::Kind::object) {
        r.fail("expects a colour entry {\"baseColor\": ..., \"specularColor\": ...}, got " + r.kindName());
    }
}

/// Reads member `name` into `out` when it is there.
inline void readColorMember(const engine::FieldReader& r, const char* name, engine::Color& out) {
    if (auto m = r.member(name)) engine::FieldCodec<engine::Color>::read(out, *m);
}

}  // namespace Orbin::Runtime::MeshUtility::detail
