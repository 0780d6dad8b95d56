// Scripted result sets of the fake drivers: the text form tests give, and the
// conversion of a column value into an application buffer of a C type.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fakedrv_state.h"

namespace fd {

// Parses "name:TYPE,...;v1,v2;..." (see fakedrv_set_result); null when malformed.
std::shared_ptr<const Result> parse_result(const std::string& table);

enum class Put { done, truncated, no_more, bad_type, null_without_indicator };

// Writes value (NULL when empty) of a column of sql_type as c_type into buffer.
// offset counts the characters of a text value already returned by earlier
// calls for the same value, and is advanced; it becomes std::string::npos once
// the whole value was returned.
Put put_value(const std::optional<std::string>& value, SQLSMALLINT sql_type, SQLSMALLINT c_type, SQLPOINTER buffer,
              SQLLEN capacity, SQLLEN* indicator, size_t* offset);

}  // namespace fd
