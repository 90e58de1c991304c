#pragma once
// Anything that takes damage. Every implementation ignores damage once its owner is dead,
// subtracts without clamping and dies at a health of 0 or less.

namespace Tarvex::Runtime::CharacterSystem {

class IDamageable {
public:
    virtual void ReceiveDamage(float damage) = 0;

protected:
    ~IDamageable() = default;
};

}  // namespace Tarvex::Runtime::CharacterSystem
