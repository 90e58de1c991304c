#pragma once
// Fields<Owner>: the one place a component or data asset names its fields for content.
//
//   static void describe(Fields<Blinker>& f) {
//       f.add("period", &Blinker::period);
//       f.add("lamp", &Blinker::lamp);
//   }
// A derived type lists its base's fields first with f.inherit<Base>().

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/FieldCodec.h"

namespace engine {

/// One reflected field, type-erased.
struct FieldInfo {
    std::string name;                                                       ///< as in content
    std::function<void(void* owner, const FieldReader&)> read;              ///< content → field
    std::function<void(const void* from, void* to, const CloneMap&)> copy;  ///< for copies
};

template <class O>
class Fields {
public:
    template <class V, class B>
        requires std::is_base_of_v<B, O>
    Fields& add(std::string name, V B::*member) {
        list_.push_back(FieldInfo{
            std::move(name),
            [member](void* owner, const FieldReader& r) {
                FieldCodec<V>::read(static_cast<B*>(static_cast<O*>(owner))->*member, r);
            },
            [member](const void* from, void* to, const CloneMap& map) {
                FieldCodec<V>::copy(static_cast<const B*>(static_cast<const O*>(from))->*member,
                                    static_cast<B*>(static_cast<O*>(to))->*member, map);
            }});
        return *this;
    }

    /// Lists the fields of a base type (its own describe()).
    template <class B>
        requires std::is_base_of_v<B, O>
    Fields& inherit() {
        if constexpr (requires(Fields<B>& f) { B::describe(f); }) {
            Fields<B> base;
            B::describe(base);
            for (FieldInfo& info : base.list()) {
                list_.push_back(FieldInfo{
                    info.name,
                    [read = info.read](void* owner, const FieldReader& r) {
                        read(static_cast<B*>(static_cast<O*>(owner)), r);
                    },
                    [copy = info.copy](const void* from, void* to, const CloneMap& map) {
                        copy(static_cast<const B*>(static_cast<const O*>(from)), static_cast<B*>(static_cast<O*>(to)), map);
                    }});
            }
        }
        return *this;
    }

    std::vector<FieldInfo>& list() { return list_; }

private:
    std::vector<FieldInfo> list_;  ///< in describe order
};

}  // namespace engine
