// The catalog functions in all their forms, on one path: the argument checks
// the manager can judge, the state check, the names in the driver's width,
// the driver's call and the move to an open result.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_catalog.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_stmt_state.h"
#include "dm_stmt_width.h"
#include "dm_typecodes.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;

// The range of values an option argument may take, and the diagnostic for any other.
struct OptionRule {
  // Both bounds belong to the permitted range. They are unsigned, so a negative number from the
  // caller arrives as a large value and fails the upper bound: -1 becomes 65535.
  uint16_t lowest;
  uint16_t highest;
  // Posted on the statement when the value falls outside the range, so each option argument can
  // report a state of its own.
  dm_sqlerr_code code;
};

// Unique comes first and Accuracy second, each allowed 0 or 1. Unique = 2 is above SQL_INDEX_ALL
// and fails with en_S1100 before Accuracy is looked at.
constexpr OptionRule kStatisticsOptions[] = {{SQL_INDEX_UNIQUE, SQL_INDEX_ALL, en_S1100},
                                             {SQL_QUICK, SQL_ENSURE, en_S1101}};
// The rules follow the order identifier type, scope, nullable, the same order in which
// SQLSpecialColumns_Internal lists its values. The first range starts at 1, so an identifier type
// of 0 is refused with en_S1097, while 0 is a valid scope and a valid nullable.
constexpr OptionRule kSpecialColumnsOptions[] = {{SQL_BEST_ROWID, SQL_ROWVER, en_S1097},
                                                 {SQL_SCOPE_CURROW, SQL_SCOPE_SESSION, en_S1098},
                                                 {SQL_NO_NULLS, SQL_NULLABLE, en_S1099}};

// One member of the family: its plain identifier, its forms and the rules of
// its option arguments, in the order they are checked.
struct Family {
  // Handed to the state check before the call and to the state move after it. It names the
  // function whatever form the driver is entered by.
  int32_t id;
  // The identifiers by which the driver's entry point is looked up.
  drv::FuncIds forms;
  // A view that owns nothing, so the rules it points to must live as long as the family; the
  // arrays above are constants at namespace scope. An empty span means the function has no option
  // arguments to check.
  std::span<const OptionRule> options;
};

// In each of these constants the identifier and the forms must name the same function. A mixed
// pair would call one function in the driver and check and move the statement's state for another.
constexpr Family kTables{en_SQLTables, drv::ids::SQLTables, {}};
constexpr Family kColumns{en_SQLColumns, drv::ids::SQLColumns, {}};
constexpr Family kColumnPrivileges{en_SQLColumnPrivileges, drv::ids::SQLColumnPrivileges, {}};
constexpr Family kProcedureColumns{en_SQLProcedureColumns, drv::ids::SQLProcedureColumns, {}};
constexpr Family kPrimaryKeys{en_SQLPrimaryKeys, drv::ids::SQLPrimaryKeys, {}};
constexpr Family kProcedures{en_SQLProcedures, drv::ids::SQLProcedures, {}};
constexpr Family kTablePrivileges{en_SQLTablePrivileges, drv::ids::SQLTablePrivileges, {}};
constexpr Family kForeignKeys{en_SQLForeignKeys, drv::ids::SQLForeignKeys, {}};
// One of the two families with option rules. Its callers must pass a value for every rule, because
// catalog_call steps through both lists together.
constexpr Family kStatistics{en_SQLStatistics, drv::ids::SQLStatistics, kStatisticsOptions};
constexpr Family kSpecialColumns{en_SQLSpecialColumns, drv::ids::SQLSpecialColumns, kSpecialColumnsOptions};

// The name arguments of a call: the caller's text and lengths, replaced by
// converted copies (in the statement's scratch slots, one per argument in
// order) when the widths differ.
template <size_t N>
struct Names {
  // The text is untyped because the same field holds a narrow or a wide name, and its width can
  // change when convert runs. Nothing here records the width: the pointers have the caller's width
  // before convert and the driver's after it.
  struct Arg {
    void* text;
    // The caller's length, or SQL_NTS for a text that ends with a terminator. convert turns it
    // into SQL_NTS.
    int16_t length;
  };
  // The position of an argument is also its scratch slot number and the index the driver call
  // uses, so the order in the initialisers matters.
  std::array<Arg, N> args;

  // These two only cast and do not convert. The narrow one is right only when the driver is called
  // by its narrow signature, the wide one only for the wide signature.
  SQLCHAR* a(size_t i) const { return static_cast<SQLCHAR*>(args[i].text); }
  SQLWCHAR* w(size_t i) const { return static_cast<SQLWCHAR*>(args[i].text); }
  // Read at the moment of the driver call, so it gives the length that belongs to the current text
  // and not the one the caller passed before a conversion.
  SQLSMALLINT len(size_t i) const { return args[i].length; }

  // SQL_NTS is -3, the one negative length that passes. A length of 0 is accepted, while -1 or -2
  // makes the whole call fail with en_S1090. The pointers are not looked at, so a NULL name needs
  // a valid length as well.
  bool lengths_valid() const {
    return std::all_of(args.begin(), args.end(), [](const Arg& x) { return x.length >= 0 || x.length == SQL_NTS; });
  }
  // Converts every name into its slot; false when a copy could not be made
  // (a name that was given never becomes a NULL one for the driver).
  bool convert(dm_stmt* stmt, char width) {
    // Stops at the first failure. By then the earlier arguments already point at their copies and
    // the later ones still have the caller's width, so after a false the names must not reach the
    // driver.
    for (size_t i = 0; i < N; ++i) {
      Arg& x = args[i];
      // The converter object lasts for one pass of the loop, but the pointer taken from it is used
      // later by the driver call. That works because the copy sits in the statement's slot, where
      // it stays until the release.
      const yarvo::stmt::SlotIn in(stmt, static_cast<int>(i), width, x.text, x.length);
      if (!in.ok()) return false;
      // The pointer serves both directions in spite of the method's name: when the driver is wide,
      // w() hands this same pointer on as wide text.
      x.text = in.narrow();
      // The old length counted units of the caller's text and would not fit the copy. An accented
      // letter, for instance, is one wide character but two bytes in UTF-8.
      x.length = SQL_NTS;  // a NULL name too
    }
    return true;
  }
};

// Fails the call with code after giving back the statement's scratch copies.
yarvo::rc_t fail_released(dm_stmt* stmt, dm_sqlerr_code code) {
  // The diagnostic is posted first, as the inner call, and its return code then passes through
  // release. It serves exits before any conversion as well as those after one.
  return yarvo::stmt::release(stmt, yarvo::fail(stmt, code));
}

// The common path of the catalog functions that take names. names is taken by reference because
// invoke, a lambda of the caller, captured the same object: the copies made here are what it
// reads. invoke runs at most once, after every check has passed, and gets the connection, the
// entry point and the driver's width.
template <size_t N, class Invoke>
int16_t catalog_call(dm_stmt* stmt, const Family& f, Names<N>& names, std::initializer_list<uint16_t> options,
                     char width, Invoke&& invoke) {
  // Lengths are judged before options, so a call with a bad length and a bad option reports
  // en_S1090.
  if (!names.lengths_valid()) return fail_released(stmt, en_S1090);
  // Compared as 16-bit unsigned values: anything outside the range is refused.
  const uint16_t* value = options.begin();
  // Rules and values are walked side by side, and only the rules set the end of the loop. The
  // caller must therefore give at least as many values as the family has rules, in the same order.
  for (const OptionRule& rule : f.options) {
    const uint16_t v = *value++;
    // The first value out of range ends the call, so one diagnostic is posted even if several
    // options are bad.
    if (v < rule.lowest || v > rule.highest) return fail_released(stmt, rule.code);
  }
  // The state is checked before any name is converted, so a refused call leaves the scratch slots
  // as they were and goes out without a release.
  if (_yarvodm_cata_state_ok(stmt, f.id) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  // Worked out once and used both for the conversion and for the choice of signature in invoke.
  // The two must agree, or the driver would read text of the wrong width.
  const bool wide = drv::unicode(dbc);
  // With equal widths the right side is not evaluated, and the caller's own pointers and lengths
  // go to the driver without a copy. A failed conversion is reported as a lack of memory,
  // en_S1001.
  if (drv::width_mismatch(width, wide) && !names.convert(stmt, width)) return fail_released(stmt, en_S1001);
  // The lookup comes after the conversion, so a driver without the function can leave copies
  // behind; the failing exit below gives them back.
  void* entry = drv::lookup(dbc, f.forms);
  if (entry == nullptr) return fail_released(stmt, en_IM001);
  // Read from the inside out: the driver is called, its return code drives the state move, and
  // only then are the scratch copies released. Releasing earlier would take the converted names
  // away before the driver has read them.
  return yarvo::stmt::release(stmt, _yarvodm_cata_state_tr(stmt, f.id, invoke(dbc, entry, wide)));
}

}  // namespace

// Has its own short path, because there are no names to convert and no scratch copies to release.
// The width is ignored for the same reason, so both forms do the same work and differ only in
// their trace.
extern "C" int16_t SQLGetTypeInfo_Internal(dm_stmt* stmt, int16_t data_type, char /*width*/) {
  if (_yarvodm_cata_state_ok(stmt, en_SQLGetTypeInfo) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  // The date and time codes in the driver's version, as everywhere a type goes to the driver.
  const int16_t mapped = _yarvodm_map_sql_type(data_type, drv::driver_version(dbc));
  // The call helper does the lookup as well as the call, so a missing function shows up in the
  // result and not as a NULL entry point. The mapping matters because ODBC 3 numbers a date 91
  // where ODBC 2 uses 9.
  const drv::Result r =
      drv::call<decltype(SQLGetTypeInfo)>(dbc, stmt, drv::ids::SQLGetTypeInfo, stmt->driver_hstmt, mapped);
  // The driver was not called, so no result can be open and the statement must keep its state.
  if (r.missing) return r.rc;
  return _yarvodm_cata_state_tr(stmt, en_SQLGetTypeInfo, r.rc);
}

using namespace yarvo::frame;

// The frame is given the handle, the trace writer and the work. The handle is turned into a
// statement record inside the lambda, which means only when the frame gets to running the worker.
extern "C" SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT hstmt, SQLSMALLINT DataType) {
  return run<kStatement>(hstmt, writer(trace_SQLGetTypeInfo, hstmt, DataType),
                         [&] { return SQLGetTypeInfo_Internal(dm_record<dm_stmt>(hstmt), DataType, 'A'); });
}

// Calls the plain form and not the worker, so the call passes through one frame and is traced
// once, under the plain name.
extern "C" SQLRETURN SQL_API SQLGetTypeInfoA(SQLHSTMT hstmt, SQLSMALLINT DataType) {
  return SQLGetTypeInfo(hstmt, DataType);
}

// Has a frame of its own because the trace writer differs; there is no wide text in this call.
extern "C" SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT hstmt, SQLSMALLINT DataType) {
  return run<kStatement>(hstmt, writer(trace_SQLGetTypeInfoW, hstmt, DataType),
                         [&] { return SQLGetTypeInfo_Internal(dm_record<dm_stmt>(hstmt), DataType, 'W'); });
}

// The names take slots 0 to 3 in the order catalog, schema, table, table type. The table type is a
// text like the others, so it is converted with them and needs no option rule.
extern "C" int16_t SQLTables_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength, void* SchemaName,
                                      int16_t SchemaNameLength, void* TableName, int16_t TableNameLength,
                                      void* TableType, int16_t TableTypeLength, char width) {
  Names<4> n{{{{CatalogName, CatalogNameLength},
               {SchemaName, SchemaNameLength},
               {TableName, TableNameLength},
               {TableType, TableTypeLength}}}};
  // The lambda captures n by reference and reads it only when catalog_call invokes it, after a
  // possible conversion. Capturing by value would hand the driver the caller's unconverted names.
  return catalog_call(stmt, kTables, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    // The function type given to invoke is the signature the entry point is called with. It has to
    // follow the driver's width, not the caller's: a wide caller on a narrow driver ends in the
    // narrow call below.
    if (wide)
      return drv::invoke<decltype(SQLTablesW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1), n.len(1),
                                               n.w(2), n.len(2), n.w(3), n.len(3));
    return drv::invoke<decltype(SQLTables)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1), n.len(1),
                                            n.a(2), n.len(2), n.a(3), n.len(3));
  });
}

// Differs from the tables worker in its family and its fourth name, here the column. The empty
// option list matches the family's empty rules.
extern "C" int16_t SQLColumns_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength, void* SchemaName,
                                       int16_t SchemaNameLength, void* TableName, int16_t TableNameLength,
                                       void* ColumnName, int16_t ColumnNameLength, char width) {
  Names<4> n{{{{CatalogName, CatalogNameLength},
               {SchemaName, SchemaNameLength},
               {TableName, TableNameLength},
               {ColumnName, ColumnNameLength}}}};
  // kColumns decides both the entry point looked up and the state rules, while the lambda decides
  // the signature. All three must stay with the same function when this block is copied for
  // another one.
  return catalog_call(stmt, kColumns, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    if (wide)
      return drv::invoke<decltype(SQLColumnsW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                n.len(1), n.w(2), n.len(2), n.w(3), n.len(3));
    return drv::invoke<decltype(SQLColumns)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1), n.len(1),
                                             n.a(2), n.len(2), n.a(3), n.len(3));
  });
}

// The parameter list has the shape of SQLColumns_Internal, so a call to the wrong one of the two
// would still compile; the family constant and the two signatures set them apart.
extern "C" int16_t SQLColumnPrivileges_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength,
                                                void* SchemaName, int16_t SchemaNameLength, void* TableName,
                                                int16_t TableNameLength, void* ColumnName, int16_t ColumnNameLength,
                                                char width) {
  Names<4> n{{{{CatalogName, CatalogNameLength},
               {SchemaName, SchemaNameLength},
               {TableName, TableNameLength},
               {ColumnName, ColumnNameLength}}}};
  return catalog_call(stmt, kColumnPrivileges, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    // Both branches pass the arguments in the same index order, 0 to 3, each text followed by its
    // own length. A change to one branch has to be made in the other as well.
    if (wide)
      return drv::invoke<decltype(SQLColumnPrivilegesW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                         n.len(1), n.w(2), n.len(2), n.w(3), n.len(3));
    return drv::invoke<decltype(SQLColumnPrivileges)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1),
                                                      n.len(1), n.a(2), n.len(2), n.a(3), n.len(3));
  });
}

// The third name is a procedure and not a table; the column name stays fourth. The shared path
// does not care what a name stands for, only its position.
extern "C" int16_t SQLProcedureColumns_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength,
                                                void* SchemaName, int16_t SchemaNameLength, void* ProcName,
                                                int16_t ProcNameLength, void* ColumnName, int16_t ColumnNameLength,
                                                char width) {
  Names<4> n{{{{CatalogName, CatalogNameLength},
               {SchemaName, SchemaNameLength},
               {ProcName, ProcNameLength},
               {ColumnName, ColumnNameLength}}}};
  // The return code of invoke goes back into catalog_call for the state move, so the lambda should
  // return the driver's code unchanged and not act on it.
  return catalog_call(stmt, kProcedureColumns, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    if (wide)
      return drv::invoke<decltype(SQLProcedureColumnsW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                         n.len(1), n.w(2), n.len(2), n.w(3), n.len(3));
    return drv::invoke<decltype(SQLProcedureColumns)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1),
                                                      n.len(1), n.a(2), n.len(2), n.a(3), n.len(3));
  });
}

// Three names instead of four, so N is 3 and the conversion uses slots 0 to 2. The number must
// cover each index the lambda reads, since the accessors do not check it.
extern "C" int16_t SQLPrimaryKeys_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength,
                                           void* SchemaName, int16_t SchemaNameLength, void* TableName,
                                           int16_t TableNameLength, char width) {
  Names<3> n{{{{CatalogName, CatalogNameLength}, {SchemaName, SchemaNameLength}, {TableName, TableNameLength}}}};
  // Nothing here tests for a missing table name. The manager judges the lengths, and a NULL
  // pointer with a valid length is left to the driver.
  return catalog_call(stmt, kPrimaryKeys, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    if (wide)
      return drv::invoke<decltype(SQLPrimaryKeysW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                    n.len(1), n.w(2), n.len(2));
    return drv::invoke<decltype(SQLPrimaryKeys)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1),
                                                 n.len(1), n.a(2), n.len(2));
  });
}

// Lists procedures by catalog, schema and procedure name. The last one lies at index 2, where the
// table workers with three names keep the table.
extern "C" int16_t SQLProcedures_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength, void* SchemaName,
                                          int16_t SchemaNameLength, void* ProcName, int16_t ProcNameLength,
                                          char width) {
  Names<3> n{{{{CatalogName, CatalogNameLength}, {SchemaName, SchemaNameLength}, {ProcName, ProcNameLength}}}};
  // stmt is captured together with the names, because the driver's statement handle is read from
  // it when the call is made.
  return catalog_call(stmt, kProcedures, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    if (wide)
      return drv::invoke<decltype(SQLProceduresW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                   n.len(1), n.w(2), n.len(2));
    return drv::invoke<decltype(SQLProcedures)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1),
                                                n.len(1), n.a(2), n.len(2));
  });
}

// Same shape as the primary keys worker, with its own family and signatures.
extern "C" int16_t SQLTablePrivileges_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength,
                                               void* SchemaName, int16_t SchemaNameLength, void* TableName,
                                               int16_t TableNameLength, char width) {
  Names<3> n{{{{CatalogName, CatalogNameLength}, {SchemaName, SchemaNameLength}, {TableName, TableNameLength}}}};
  return catalog_call(stmt, kTablePrivileges, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    if (wide)
      return drv::invoke<decltype(SQLTablePrivilegesW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                        n.len(1), n.w(2), n.len(2));
    return drv::invoke<decltype(SQLTablePrivileges)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1),
                                                     n.len(1), n.a(2), n.len(2));
  });
}

// The only three-name worker here whose numeric arguments come after the names. They are plain
// numbers with no width, so they stay out of Names and reach the driver as the caller gave them.
extern "C" int16_t SQLStatistics_Internal(dm_stmt* stmt, void* CatalogName, int16_t CatalogNameLength, void* SchemaName,
                                          int16_t SchemaNameLength, void* TableName, int16_t TableNameLength,
                                          uint16_t Unique, uint16_t Accuracy, char width) {
  Names<3> n{{{{CatalogName, CatalogNameLength}, {SchemaName, SchemaNameLength}, {TableName, TableNameLength}}}};
  // The order of the list is tied to kStatisticsOptions: swapping the two would report a bad
  // Unique as a bad Accuracy, en_S1101 instead of en_S1100.
  return catalog_call(stmt, kStatistics, n, {Unique, Accuracy}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    if (wide)
      return drv::invoke<decltype(SQLStatisticsW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                   n.len(1), n.w(2), n.len(2), Unique, Accuracy);
    return drv::invoke<decltype(SQLStatistics)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1),
                                                n.len(1), n.a(2), n.len(2), Unique, Accuracy);
  });
}

// The identifier type stands before the names in the signature, but the names still take indexes 0
// to 2, because the slots count only the texts.
extern "C" int16_t SQLSpecialColumns_Internal(dm_stmt* stmt, uint16_t IdentifierType, void* CatalogName,
                                              int16_t CatalogNameLength, void* SchemaName, int16_t SchemaNameLength,
                                              void* TableName, int16_t TableNameLength, uint16_t Scope,
                                              uint16_t Nullable, char width) {
  Names<3> n{{{{CatalogName, CatalogNameLength}, {SchemaName, SchemaNameLength}, {TableName, TableNameLength}}}};
  // The three values are gathered for checking in rule order, although the identifier type is
  // separated from the other two in the argument list. A scope of 3, above SQL_SCOPE_SESSION,
  // gives en_S1098 if the identifier type is valid.
  return catalog_call(
      stmt, kSpecialColumns, n, {IdentifierType, Scope, Nullable}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
        if (wide)
          return drv::invoke<decltype(SQLSpecialColumnsW)>(dbc, stmt, entry, stmt->driver_hstmt, IdentifierType, n.w(0),
                                                           n.len(0), n.w(1), n.len(1), n.w(2), n.len(2), Scope,
                                                           Nullable);
        return drv::invoke<decltype(SQLSpecialColumns)>(dbc, stmt, entry, stmt->driver_hstmt, IdentifierType, n.a(0),
                                                        n.len(0), n.a(1), n.len(1), n.a(2), n.len(2), Scope, Nullable);
      });
}

// Takes two tables, the one with the primary key at indexes 0 to 2 and the one with the foreign
// key at 3 to 5. Exchanging the halves would still compile and would turn the question round.
extern "C" int16_t SQLForeignKeys_Internal(dm_stmt* stmt, void* PkCatalogName, int16_t PkCatalogNameLength,
                                           void* PkSchemaName, int16_t PkSchemaNameLength, void* PkTableName,
                                           int16_t PkTableNameLength, void* FkCatalogName, int16_t FkCatalogNameLength,
                                           void* FkSchemaName, int16_t FkSchemaNameLength, void* FkTableName,
                                           int16_t FkTableNameLength, char width) {
  // Six names are the most in this family, so a statement needs at least six scratch slots. A
  // conversion that fails at the fifth leaves four copies behind, which the failing exit releases.
  Names<6> n{{{{PkCatalogName, PkCatalogNameLength},
               {PkSchemaName, PkSchemaNameLength},
               {PkTableName, PkTableNameLength},
               {FkCatalogName, FkCatalogNameLength},
               {FkSchemaName, FkSchemaNameLength},
               {FkTableName, FkTableNameLength}}}};
  // Nothing here requires one of the two tables to be named; both halves go on to the driver as
  // given.
  return catalog_call(stmt, kForeignKeys, n, {}, width, [&](dm_dbc* dbc, void* entry, bool wide) {
    if (wide)
      return drv::invoke<decltype(SQLForeignKeysW)>(dbc, stmt, entry, stmt->driver_hstmt, n.w(0), n.len(0), n.w(1),
                                                    n.len(1), n.w(2), n.len(2), n.w(3), n.len(3), n.w(4), n.len(4),
                                                    n.w(5), n.len(5));
    return drv::invoke<decltype(SQLForeignKeys)>(dbc, stmt, entry, stmt->driver_hstmt, n.a(0), n.len(0), n.a(1),
                                                 n.len(1), n.a(2), n.len(2), n.a(3), n.len(3), n.a(4), n.len(4), n.a(5),
                                                 n.len(5));
  });
}

// ---- entry points ----------------------------------------------------------
//
// Each function's three forms: the plain form and the W form run the frame
// around the worker with 'A' and 'W'; the A form is the plain one.

extern "C" SQLRETURN SQL_API SQLTables(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                       SQLCHAR* t, SQLSMALLINT tl, SQLCHAR* y, SQLSMALLINT yl) {
  // The trace writer gets the caller's own pointers and lengths, not the converted copies, which
  // do not exist until the worker runs.
  return run<kStatement>(hstmt, writer(trace_SQLTables, hstmt, c, cl, s, sl, t, tl, y, yl), [&] {
    // The 'A' tells the worker that the untyped pointers are narrow. It must match the parameter
    // types of this form, because the compiler cannot check it once they have become void
    // pointers.
    return SQLTables_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, y, yl, 'A');
  });
}

// Adds no frame of its own; a second one around the plain form would trace the same call twice.
extern "C" SQLRETURN SQL_API SQLTablesA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                        SQLCHAR* t, SQLSMALLINT tl, SQLCHAR* y, SQLSMALLINT yl) {
  return SQLTables(hstmt, c, cl, s, sl, t, tl, y, yl);
}

extern "C" SQLRETURN SQL_API SQLTablesW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s, SQLSMALLINT sl,
                                        SQLWCHAR* t, SQLSMALLINT tl, SQLWCHAR* y, SQLSMALLINT yl) {
  // The wide form needs its own trace writer because the text arguments have another type, not
  // only another name.
  return run<kStatement>(hstmt, writer(trace_SQLTablesW, hstmt, c, cl, s, sl, t, tl, y, yl), [&] {
    // The 'W' marks the pointers as wide. With a wide driver the names then go through untouched,
    // with a narrow one they are converted.
    return SQLTables_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, y, yl, 'W');
  });
}

// The last pair, k and kl, reaches the worker as the column name and its length.
extern "C" SQLRETURN SQL_API SQLColumns(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                        SQLCHAR* t, SQLSMALLINT tl, SQLCHAR* k, SQLSMALLINT kl) {
  return run<kStatement>(hstmt, writer(trace_SQLColumns, hstmt, c, cl, s, sl, t, tl, k, kl), [&] {
    return SQLColumns_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, k, kl, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLColumnsA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                         SQLCHAR* t, SQLSMALLINT tl, SQLCHAR* k, SQLSMALLINT kl) {
  return SQLColumns(hstmt, c, cl, s, sl, t, tl, k, kl);
}

extern "C" SQLRETURN SQL_API SQLColumnsW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s, SQLSMALLINT sl,
                                         SQLWCHAR* t, SQLSMALLINT tl, SQLWCHAR* k, SQLSMALLINT kl) {
  // The record is the same whichever form is called, so a program may mix narrow and wide calls on
  // one statement.
  return run<kStatement>(hstmt, writer(trace_SQLColumnsW, hstmt, c, cl, s, sl, t, tl, k, kl), [&] {
    return SQLColumns_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, k, kl, 'W');
  });
}

extern "C" SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                                 SQLCHAR* t, SQLSMALLINT tl, SQLCHAR* k, SQLSMALLINT kl) {
  // Writer, worker and width letter have to name the same function and form; SQLColumns takes the
  // same argument types, so a wrong worker here would not be caught by the compiler.
  return run<kStatement>(hstmt, writer(trace_SQLColumnPrivileges, hstmt, c, cl, s, sl, t, tl, k, kl), [&] {
    return SQLColumnPrivileges_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, k, kl, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLColumnPrivilegesA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s,
                                                  SQLSMALLINT sl, SQLCHAR* t, SQLSMALLINT tl, SQLCHAR* k,
                                                  SQLSMALLINT kl) {
  return SQLColumnPrivileges(hstmt, c, cl, s, sl, t, tl, k, kl);
}

extern "C" SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s,
                                                  SQLSMALLINT sl, SQLWCHAR* t, SQLSMALLINT tl, SQLWCHAR* k,
                                                  SQLSMALLINT kl) {
  return run<kStatement>(hstmt, writer(trace_SQLColumnPrivilegesW, hstmt, c, cl, s, sl, t, tl, k, kl), [&] {
    return SQLColumnPrivileges_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, k, kl, 'W');
  });
}

// p and pl carry the procedure name, in the third place, where the table functions have t and tl.
extern "C" SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                                 SQLCHAR* p, SQLSMALLINT pl, SQLCHAR* k, SQLSMALLINT kl) {
  return run<kStatement>(hstmt, writer(trace_SQLProcedureColumns, hstmt, c, cl, s, sl, p, pl, k, kl), [&] {
    return SQLProcedureColumns_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, p, pl, k, kl, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLProcedureColumnsA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s,
                                                  SQLSMALLINT sl, SQLCHAR* p, SQLSMALLINT pl, SQLCHAR* k,
                                                  SQLSMALLINT kl) {
  return SQLProcedureColumns(hstmt, c, cl, s, sl, p, pl, k, kl);
}

extern "C" SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s,
                                                  SQLSMALLINT sl, SQLWCHAR* p, SQLSMALLINT pl, SQLWCHAR* k,
                                                  SQLSMALLINT kl) {
  // Only the worker's return code comes back through the frame; the diagnostics stay on the
  // statement, where the caller reads them.
  return run<kStatement>(hstmt, writer(trace_SQLProcedureColumnsW, hstmt, c, cl, s, sl, p, pl, k, kl), [&] {
    return SQLProcedureColumns_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, p, pl, k, kl, 'W');
  });
}

extern "C" SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                            SQLCHAR* t, SQLSMALLINT tl) {
  // The lambda captures the arguments by reference, which is enough because they live until run
  // has returned.
  return run<kStatement>(hstmt, writer(trace_SQLPrimaryKeys, hstmt, c, cl, s, sl, t, tl),
                         [&] { return SQLPrimaryKeys_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, 'A'); });
}

extern "C" SQLRETURN SQL_API SQLPrimaryKeysA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                             SQLCHAR* t, SQLSMALLINT tl) {
  return SQLPrimaryKeys(hstmt, c, cl, s, sl, t, tl);
}

extern "C" SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s, SQLSMALLINT sl,
                                             SQLWCHAR* t, SQLSMALLINT tl) {
  return run<kStatement>(hstmt, writer(trace_SQLPrimaryKeysW, hstmt, c, cl, s, sl, t, tl),
                         [&] { return SQLPrimaryKeys_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, 'W'); });
}

extern "C" SQLRETURN SQL_API SQLProcedures(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                           SQLCHAR* p, SQLSMALLINT pl) {
  // The procedure name goes third to the worker. Pointers and lengths alternate throughout, so a
  // dropped argument would no longer match the parameter list.
  return run<kStatement>(hstmt, writer(trace_SQLProcedures, hstmt, c, cl, s, sl, p, pl),
                         [&] { return SQLProcedures_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, p, pl, 'A'); });
}

extern "C" SQLRETURN SQL_API SQLProceduresA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                            SQLCHAR* p, SQLSMALLINT pl) {
  return SQLProcedures(hstmt, c, cl, s, sl, p, pl);
}

extern "C" SQLRETURN SQL_API SQLProceduresW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s, SQLSMALLINT sl,
                                            SQLWCHAR* p, SQLSMALLINT pl) {
  return run<kStatement>(hstmt, writer(trace_SQLProceduresW, hstmt, c, cl, s, sl, p, pl),
                         [&] { return SQLProcedures_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, p, pl, 'W'); });
}

// The rows describe rights on whole tables, so there is no column argument as in
// SQLColumnPrivileges.
extern "C" SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                                SQLCHAR* t, SQLSMALLINT tl) {
  return run<kStatement>(hstmt, writer(trace_SQLTablePrivileges, hstmt, c, cl, s, sl, t, tl), [&] {
    return SQLTablePrivileges_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLTablePrivilegesA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                                 SQLCHAR* t, SQLSMALLINT tl) {
  return SQLTablePrivileges(hstmt, c, cl, s, sl, t, tl);
}

extern "C" SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s,
                                                 SQLSMALLINT sl, SQLWCHAR* t, SQLSMALLINT tl) {
  return run<kStatement>(hstmt, writer(trace_SQLTablePrivilegesW, hstmt, c, cl, s, sl, t, tl), [&] {
    return SQLTablePrivileges_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, 'W');
  });
}

// unique and accuracy are unsigned here already; the worker checks their ranges, so this entry
// passes on whatever arrives.
extern "C" SQLRETURN SQL_API SQLStatistics(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                           SQLCHAR* t, SQLSMALLINT tl, SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  return run<kStatement>(hstmt, writer(trace_SQLStatistics, hstmt, c, cl, s, sl, t, tl, unique, accuracy), [&] {
    return SQLStatistics_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, unique, accuracy, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLStatisticsA(SQLHSTMT hstmt, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s, SQLSMALLINT sl,
                                            SQLCHAR* t, SQLSMALLINT tl, SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  return SQLStatistics(hstmt, c, cl, s, sl, t, tl, unique, accuracy);
}

extern "C" SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT hstmt, SQLWCHAR* c, SQLSMALLINT cl, SQLWCHAR* s, SQLSMALLINT sl,
                                            SQLWCHAR* t, SQLSMALLINT tl, SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  // The two options are the same for both widths and go to the same checks; only the three names
  // depend on the 'W'.
  return run<kStatement>(hstmt, writer(trace_SQLStatisticsW, hstmt, c, cl, s, sl, t, tl, unique, accuracy), [&] {
    return SQLStatistics_Internal(dm_record<dm_stmt>(hstmt), c, cl, s, sl, t, tl, unique, accuracy, 'W');
  });
}

extern "C" SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT hstmt, SQLUSMALLINT id, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s,
                                               SQLSMALLINT sl, SQLCHAR* t, SQLSMALLINT tl, SQLUSMALLINT scope,
                                               SQLUSMALLINT nullable) {
  // id comes before the names and scope and nullable after them, both in the trace and in the
  // worker call. All three have one type, so a swapped pair would compile and be judged by the
  // wrong rule.
  return run<kStatement>(hstmt, writer(trace_SQLSpecialColumns, hstmt, id, c, cl, s, sl, t, tl, scope, nullable), [&] {
    return SQLSpecialColumns_Internal(dm_record<dm_stmt>(hstmt), id, c, cl, s, sl, t, tl, scope, nullable, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLSpecialColumnsA(SQLHSTMT hstmt, SQLUSMALLINT id, SQLCHAR* c, SQLSMALLINT cl, SQLCHAR* s,
                                                SQLSMALLINT sl, SQLCHAR* t, SQLSMALLINT tl, SQLUSMALLINT scope,
                                                SQLUSMALLINT nullable) {
  return SQLSpecialColumns(hstmt, id, c, cl, s, sl, t, tl, scope, nullable);
}

extern "C" SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT hstmt, SQLUSMALLINT id, SQLWCHAR* c, SQLSMALLINT cl,
                                                SQLWCHAR* s, SQLSMALLINT sl, SQLWCHAR* t, SQLSMALLINT tl,
                                                SQLUSMALLINT scope, SQLUSMALLINT nullable) {
  // The numbers need no wide variant, so the wide form differs from the plain one only in its
  // texts, its trace writer and its width letter.
  return run<kStatement>(hstmt, writer(trace_SQLSpecialColumnsW, hstmt, id, c, cl, s, sl, t, tl, scope, nullable), [&] {
    return SQLSpecialColumns_Internal(dm_record<dm_stmt>(hstmt), id, c, cl, s, sl, t, tl, scope, nullable, 'W');
  });
}

extern "C" SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT hstmt, SQLCHAR* pc, SQLSMALLINT pcl, SQLCHAR* ps, SQLSMALLINT psl,
                                            SQLCHAR* pt, SQLSMALLINT ptl, SQLCHAR* fc, SQLSMALLINT fcl, SQLCHAR* fs,
                                            SQLSMALLINT fsl, SQLCHAR* ft, SQLSMALLINT ftl) {
  // Names beginning with p belong to the primary key table and those with f to the foreign key
  // table. The worker expects the p group first.
  return run<kStatement>(
      hstmt, writer(trace_SQLForeignKeys, hstmt, pc, pcl, ps, psl, pt, ptl, fc, fcl, fs, fsl, ft, ftl), [&] {
        return SQLForeignKeys_Internal(dm_record<dm_stmt>(hstmt), pc, pcl, ps, psl, pt, ptl, fc, fcl, fs, fsl, ft, ftl,
                                       'A');
      });
}

extern "C" SQLRETURN SQL_API SQLForeignKeysA(SQLHSTMT hstmt, SQLCHAR* pc, SQLSMALLINT pcl, SQLCHAR* ps, SQLSMALLINT psl,
                                             SQLCHAR* pt, SQLSMALLINT ptl, SQLCHAR* fc, SQLSMALLINT fcl, SQLCHAR* fs,
                                             SQLSMALLINT fsl, SQLCHAR* ft, SQLSMALLINT ftl) {
  return SQLForeignKeys(hstmt, pc, pcl, ps, psl, pt, ptl, fc, fcl, fs, fsl, ft, ftl);
}

extern "C" SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT hstmt, SQLWCHAR* pc, SQLSMALLINT pcl, SQLWCHAR* ps,
                                             SQLSMALLINT psl, SQLWCHAR* pt, SQLSMALLINT ptl, SQLWCHAR* fc,
                                             SQLSMALLINT fcl, SQLWCHAR* fs, SQLSMALLINT fsl, SQLWCHAR* ft,
                                             SQLSMALLINT ftl) {
  return run<kStatement>(
      hstmt, writer(trace_SQLForeignKeysW, hstmt, pc, pcl, ps, psl, pt, ptl, fc, fcl, fs, fsl, ft, ftl), [&] {
        // The twelve arguments are six pairs of text and length in the worker's slot order,
        // catalog, schema and table for each side.
        return SQLForeignKeys_Internal(dm_record<dm_stmt>(hstmt), pc, pcl, ps, psl, pt, ptl, fc, fcl, fs, fsl, ft, ftl,
                                       'W');
      });
}
