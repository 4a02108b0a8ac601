/*
 * Reads fields of parsed JSON so that a missing member or a wrong type gives a default: the
 * readers by key check for an object, look the key up and test its type before converting.
 */
#include "report/model/records.h"

const Json& json_member(const Json& object, const char* key) {
    // Static, so the reference outlives the call and lookups can be chained through absent
    // members.
    static const Json none;
    if (!object.is_object()) return none;
    auto found = object.find(key);
    return found == object.end() ? none : *found;
}

std::string json_value_text(const Json& value) {
    // With the default handler dump throws on text that is not valid UTF-8; `replace` substitutes
    // the bad bytes.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_text(const Json& object, const char* key, const std::string& fallback) {
    if (!object.is_object()) return fallback;
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return fallback;
    return found->get<std::string>();
}

double json_number(const Json& object, const char* key, double fallback) {
    if (!object.is_object()) return fallback;
    auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return fallback;
    return found->get<double>();
}

int json_has_number(const Json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto found = object.find(key);
    return found != object.end() && found->is_number();
}
