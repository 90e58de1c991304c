#pragma once
// Plain records to and from compact JSON text ({"level":3}), for saved data.
//
//   struct Data { int level = 0; static void describe(RecordFields<Data>& f) { f.add("level", &Data::level); } };
//   std::string text = toJsonText(data);
//   std::optional<Data> back = fromJsonText<Data>(text, error);   // members missing keep defaults

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One member of a record, type-erased over the value kinds saved data uses.
using RecordValue = std::variant<int, float, bool, std::string>;

template <class T>
class RecordFields {
public:
    struct Member {
        std::string name;                                    ///< JSON member name
        std::function<RecordValue(const T&)> get;            ///< record → value
        std::function<bool(T&, const RecordValue&)> set;     ///< value → record; false on a kind mismatch
    };

    template <class V>
    void add(std::string name, V T::*member) {
        members_.push_back({std::move(name), [member](const T& r) { return RecordValue(r.*member); },
                            [member](T& r, const RecordValue& v) {
                                if (const V* p = std::get_if<V>(&v)) {
                                    r.*member = *p;
                                    return true;
                                }
                                return false;
                            }});
    }
    const std::vector<Member>& members() const { return members_; }

private:
    std::vector<Member> members_;  ///< in describe order
};

namespace detail {
std::string writeRecord(const std::vector<std::pair<std::string, RecordValue>>& members);
/// Parses an object; fills `out` with the members whose kind matches `kinds`; false with `error`.
bool readRecord(std::string_view text, const std::vector<std::pair<std::string, RecordValue>>& kinds,
                std::vector<std::pair<std::string, RecordValue>>& out, std::string& error);
}  // namespace detail

template <class T>
std::string toJsonText(const T& record) {
    RecordFields<T> f;
    T::describe(f);
    std::vector<std::pair<std::string, RecordValue>> members;
    for (const auto& m : f.members()) members.emplace_back(m.name, m.get(record));
    return detail::writeRecord(members);
}

/// Nothing (with `error` saying why) for text that is not a JSON object of this shape.
template <class T>
std::optional<T> fromJsonText(std::string_view text, std::string& error) {
    RecordFields<T> f;
    T::describe(f);
    T record{};
    std::vector<std::pair<std::string, RecordValue>> kinds, values;
    for (const auto& m : f.members()) kinds.emplace_back(m.name, m.get(record));
    if (!detail::readRecord(text, kinds, values, error)) return std::nullopt;
    for (const auto& [name, value] : values) {
        for (const auto& m : f.members()) {
            if (m.name == name) m.set(record, value);
        }
    }
    return record;
}

}  // namespace engine
