// What the data-source and driver enumerations share: the section each one
// lists, the walk of a cursor, and the wide forms' narrow buffers.
#pragma once

#include <sql.h>

#include <type_traits>

#include "dm_enum.h"
#include "dm_frame.h"

namespace yarvo::enumeration {

// One enumeration: the section and file it lists, the entries it takes, and
// whether it accepts SQL_FETCH_FIRST_USER and SQL_FETCH_FIRST_SYSTEM.
struct Source {
  const char* section;
  const char* file;
  bool (*takes)(const char* value);
  bool user_system_directions;
};

// No name or text of an entry is longer than this (the key list a pass reads).
inline constexpr int kMaxEntryBytes = 4096;

// The worker of both enumerations on its cursor (the caller holds the
// global mutex and the frame has checked the environment).
SQLRETURN fetch(dm_enum_cursor& cursor, const Source& source, SQLHENV henv, SQLUSMALLINT direction, SQLCHAR* name,
                SQLSMALLINT name_max, SQLSMALLINT* name_len, SQLCHAR* text, SQLSMALLINT text_max,
                SQLSMALLINT* text_len);

// A worker's signature (SQLDataSources_Internal, SQLDrivers_Internal).
using NarrowWorker = SQLRETURN (*)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT,
                                   SQLSMALLINT*);

// The body of a wide form inside its frame: narrow buffers that hold any
// entry whole, the worker, and the results decoded from UTF-8, cut to the
// wide buffers with their whole lengths in characters.
SQLRETURN wide_call(NarrowWorker worker, SQLHENV henv, SQLUSMALLINT direction, SQLWCHAR* name, SQLSMALLINT name_max,
                    SQLSMALLINT* name_len, SQLWCHAR* text, SQLSMALLINT text_max, SQLSMALLINT* text_len);

// The body of the plain and W forms of an enumeration: the environment frame
// with the form's trace writer around Worker, through wide_call for the W form.
template <NarrowWorker Worker, class Trace, class Text>
SQLRETURN entry(Trace trace, SQLHENV henv, SQLUSMALLINT direction, Text* name, SQLSMALLINT name_max,
                SQLSMALLINT* name_len, Text* text, SQLSMALLINT text_max, SQLSMALLINT* text_len) {
  using namespace yarvo::frame;
  return run<kEnvironment>(
      henv, writer(trace, henv, direction, name, name_max, name_len, text, text_max, text_len), [&] {
        if constexpr (std::is_same_v<Text, SQLWCHAR>) {
          return wide_call(Worker, henv, direction, name, name_max, name_len, text, text_max, text_len);
        } else {
          return Worker(henv, direction, name, name_max, name_len, text, text_max, text_len);
        }
      });
}

}  // namespace yarvo::enumeration
