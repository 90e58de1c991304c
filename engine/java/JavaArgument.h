#pragma once
// One argument of a Java call. Its alternative picks the Java parameter type: std::int64_t is
// `long`, std::int32_t `int`, bool `boolean`, the vectors `long[]` and `int[]` (an empty vector
// is still one array argument), and a JavaObject pointer an object (null passes Java's null).

#include <cstdint>
#include <variant>
#include <vector>

namespace engine {

class JavaObject;

using JavaArgument = std::variant<std::int64_t, std::int32_t, bool, std::vector<std::int64_t>,
                                  std::vector<std::int32_t>, const JavaObject*>;
using JavaArguments = std::vector<JavaArgument>;

}  // namespace engine
