#pragma once
// The registration at the top of src/.
