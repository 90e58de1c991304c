#pragma once
// Anything that deals damage by touching; the amount is read at the moment of contact.

namespace Tarvex::Runtime::CharacterSystem {

class IDamageProvider {
public:
    virtual float Damage() const = 0;

protected:
    ~IDamageProvider() = default;
};

}  // namespace Tarvex::Runtime::CharacterSystem
