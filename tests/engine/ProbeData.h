#pragma once
// ProbeData: a small data asset for content tests.

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace enginetest {

struct ProbeData : engine::DataAsset {
    int amount = 0;  ///< any number a designer writes

    static void describe(engine::Fields<ProbeData>& f) { f.add("amount", &ProbeData::amount); }
};

}  // namespace enginetest
