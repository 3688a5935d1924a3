#pragma once

#include <exception>
#include <string>

#include <picojson.h>

namespace engine {

// Parses one JSON value from [begin, end) with picojson. picojson throws where it meets a
// number beyond a double (and when memory runs out); that becomes an error text like any
// syntax error, so a reader of outside input only ever sees a failure result.
// Returns the position after the value; `error` is empty on success.
template <typename Iter>
Iter parseJson(picojson::value& out, Iter begin, Iter end, std::string& error) {
    error.clear();
    try {
        return picojson::parse(out, begin, end, &error);
    } catch (const std::exception&) {
        out = picojson::value();
        error = "number out of range";
        return begin;
    }
}

// Whole-text form; returns the error text, empty on success.
inline std::string parseJson(picojson::value& out, const std::string& text) {
    std::string error;
    parseJson(out, text.begin(), text.end(), error);
    return error;
}

}  // namespace engine
