#pragma once
// The listener list of a UI control (a button's click, a field's end of edit): listeners are
// added and removed at run time; a raise calls the listeners present when it starts.

#include "engine/core/Event.h"

namespace engine {

template <class... Args>
using UiEvent = Event<Args...>;

}  // namespace engine
