#pragma once
// A folder the floors file does not name.
