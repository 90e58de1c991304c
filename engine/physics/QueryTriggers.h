#pragma once
// Whether a query reports trigger volumes.

namespace engine {

enum class QueryTriggers {
    UseGlobal,  ///< as the project's queriesHitTriggers says
    Ignore,     ///< never
    Collide     ///< always
};

}  // namespace engine
