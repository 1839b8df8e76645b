#pragma once

// Plain records as JSON text, by field name: the saved-data format.

#include "engine/scene/Field.h"

#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

// Compact JSON (no white space), members in declaration order. Numbers, booleans, strings, vectors and
// colours (as arrays), nested records and arrays of these; references, assets and curves are left out.
std::string recordToJson(const RecordInfo& info, const void* record);

// Reads members by name into `record`: a member that is missing or refused (of the wrong type, a whole number
// its field's type cannot hold, a number beyond the float range, a value outside the field's FieldRange, an
// array with such an element) leaves its field as it was, and is listed in `problems` by its name ("'Speed':
// expected a number, got a string (float)"); members the record does not have are ignored. False when the
// text is not a JSON object at all; the record is then untouched.
bool recordFromJson(const RecordInfo& info, void* record, std::string_view text,
                    std::vector<std::string>& problems);

template <class R> std::string toJson(const R& record) {
    return recordToJson(*detail::recordInfoOf<R>(), &record);
}
template <class R> bool fromJson(R& record, std::string_view text, std::vector<std::string>& problems) {
    return recordFromJson(*detail::recordInfoOf<R>(), &record, text, problems);
}

} // namespace Brackenfold::Engine
