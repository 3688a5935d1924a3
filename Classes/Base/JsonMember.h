#pragma once

// Reading members of parsed replies (see engine/base/Json.h for the parse itself): a missing
// member or one of another type is a plain false or null, never an exception.

#include <string>

#include <picojson.h>

namespace jsonmember {

// The member `name` of `object`, or null.
inline const picojson::value* member(const picojson::object& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &it->second;
}

// The member `name` of `value`; null too when `value` is not an object.
inline const picojson::value* member(const picojson::value& value, const char* name) {
    return value.is<picojson::object>() ? member(value.get<picojson::object>(), name) : nullptr;
}

// The text member `name` into `out`; false (and `out` untouched) when it is missing or not a text.
template <typename Holder>
bool textMember(const Holder& holder, const char* name, std::string& out) {
    const picojson::value* v = member(holder, name);
    if (v == nullptr || !v->is<std::string>()) return false;
    out = v->get<std::string>();
    return true;
}

}  // namespace jsonmember
