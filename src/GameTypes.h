#pragma once

namespace Tarvex {
/// Registers every engine and game type that content can name.
void registerGameTypes();
}  // namespace Tarvex
