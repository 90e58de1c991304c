#pragma once
// A model file that cannot be read: the message names the file and what is wrong with it
// ("models/Enemy.glb: mesh \"Body\" primitive 0: index 40 is out of range of the 24 vertices").

#include <stdexcept>
#include <string>

namespace engine {

class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
