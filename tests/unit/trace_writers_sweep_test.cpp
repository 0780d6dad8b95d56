// Every per-call trace writer called with null, typical and hostile arguments
// in both phases: nothing is read outside the buffers given (the sanitizer
// builds check), and each record names the writer's own function.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../yarvo/trace/trace_writers.h"
#include "dm_funcid.h"
#include "trace_test_util.h"

namespace {

// How the arguments are filled.
enum class Mode {
  // Null-mode handles, buffers and length places are all null together, so a writer that
  // dereferences a pointer without checking it first crashes here.
  Null,      // every pointer null, every number 0
  Typical,   // terminated texts, small lengths, places holding small values
  Long,      // unterminated buffers of 8 units, lengths 8, places far beyond the buffers
  Nts,       // unterminated buffers of 8 units, lengths 8, places holding SQL_NTS
  Negative,  // lengths -5, places far beyond the buffers
};

// "typical" is 7 letters and a terminator, so it fills the 8 units exactly; changing this number
// means changing that text as well.
constexpr size_t kUnits = 8;

// Buffers sized exactly, so that a read past one is caught by the address sanitizer.
class Pool {
 public:
  // The mode is fixed for the pool's lifetime, and the buffers are freed only with the pool, so
  // pointers from arg() must not outlive it.
  explicit Pool(Mode mode) : mode_(mode) {}

  template <class T>
  T arg() {
    if constexpr (std::is_pointer_v<T>) {
      if (mode_ == Mode::Null) return nullptr;
      return pointer<std::remove_cv_t<std::remove_pointer_t<T>>>();
    } else {
      switch (mode_) {
        case Mode::Null: return T{};
        case Mode::Typical: return static_cast<T>(5);
        case Mode::Negative: return static_cast<T>(-5);
        default: return static_cast<T>(kUnits);
      }
    }
  }

 private:
  template <class E>
  E* pointer() {
    // The pointee type is all that tells a text from a length place. The branches run from special
    // to general, and the last one must stay last because it takes whatever is left, writing a
    // number into it.
    if constexpr (std::is_same_v<E, void>) {
      // An untyped buffer stays zero-filled in all the non-null modes, since bytes()
      // value-initialises its block.
      return bytes(kUnits);
    } else if constexpr (std::is_same_v<E, SQLCHAR>) {
      auto* t = static_cast<SQLCHAR*>(bytes(kUnits));
      // The copy of 8 bytes includes the terminator. In the other modes the block is all 'x', so a
      // writer looking for a terminator runs off the end and the sanitizer stops it.
      if (mode_ == Mode::Typical)
        std::memcpy(t, "typical", kUnits);
      else
        std::memset(t, 'x', kUnits);
      return t;
    } else if constexpr (std::is_same_v<E, SQLWCHAR>) {
      // Sized in characters times the width of SQLWCHAR, so the block ends right after the eighth
      // character.
      auto* t = static_cast<SQLWCHAR*>(bytes(kUnits * sizeof(SQLWCHAR)));
      for (size_t i = 0; i < kUnits; ++i) t[i] = mode_ == Mode::Typical ? L"typical"[i] : L'x';
      return t;
    } else if constexpr (std::is_same_v<E, SQLUSMALLINT>) {
      // SQLGetFunctions' bitmap, also the row-status array of SQLExtendedFetch.
      auto* t = static_cast<SQLUSMALLINT*>(bytes(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * sizeof(SQLUSMALLINT)));
      t[0] = 0x0006;
      return t;
    } else if constexpr (std::is_pointer_v<E>) {
      // A pointer to a pointer gets a place holding the address of a second block, so a writer may
      // follow both levels.
      auto* t = static_cast<E*>(bytes(sizeof(E)));
      *t = bytes(kUnits);
      return t;
    } else {
      auto* t = static_cast<E*>(bytes(sizeof(E)));
      *t = place_value<E>();
      return t;
    }
  }

  template <class E>
  E place_value() const {
    switch (mode_) {
      case Mode::Typical: return static_cast<E>(3);
      case Mode::Nts: return static_cast<E>(SQL_NTS);
      default: return static_cast<E>(sizeof(E) == 2 ? 32767 : 70000);
    }
  }

  void* bytes(size_t n) {
    // Growing the vector moves the owning pointers but not the blocks, so addresses handed out
    // earlier stay valid.
    buffers_.push_back(std::make_unique<unsigned char[]>(n));
    return buffers_.back().get();
  }

  Mode mode_;
  std::vector<std::unique_ptr<unsigned char[]>> buffers_;
};

// Erases a writer's signature: P is deduced from the function pointer, and each call draws one
// fresh argument per parameter from the pool. Phase and return code are passed through, as they
// come first in all the writers.
template <class... P>
std::function<void(int, int, Pool&)> caller(void (*fn)(int, int, P...)) {
  return [fn](int phase, int rc, Pool& pool) { fn(phase, rc, pool.arg<P>()...); };
}

struct Writer {
  // Used only to label failures, which matters where two writers share one function name.
  const char* writer;
  const char* function;  // the name its records carry
  int32_t id;
  std::function<void(int, int, Pool&)> call;
};

// One name yields the label, the expected function, the id constant and the function to call, so
// these cannot drift apart.
#define W(name) \
  Writer { "trace_" #name, #name, en_##name, caller(trace_##name) }
// For a writer whose records carry another function's name: AS(SQLSetParam, SQLBindParameter)
// calls trace_SQLSetParam but expects SQLBindParameter's name and id.
#define AS(writer, name) \
  Writer { "trace_" #writer, #name, en_##name, caller(trace_##writer) }

// Listed by hand, so a new writer is swept only once it is added here, and the expected count
// below must change with it.
const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      W(SQLAllocEnv),
      W(SQLFreeEnv),
      W(SQLAllocConnect),
      W(SQLFreeConnect),
      W(SQLAllocHandle),
      AS(SQLAllocHandleStd, SQLAllocHandle),
      W(SQLFreeHandle),
      W(SQLSetEnvAttr),
      W(SQLGetEnvAttr),
      W(SQLError),
      W(SQLErrorW),
      W(SQLGetDiagRec),
      W(SQLGetDiagRecW),
      W(SQLGetDiagField),
      W(SQLGetDiagFieldW),
      W(SQLDataSources),
      W(SQLDataSourcesW),
      W(SQLDrivers),
      W(SQLDriversW),
      W(SQLSetConnectOption),
      W(SQLSetConnectOptionW),
      W(SQLGetConnectOption),
      W(SQLGetConnectOptionW),
      W(SQLSetConnectAttr),
      W(SQLSetConnectAttrW),
      W(SQLGetConnectAttr),
      W(SQLGetConnectAttrW),
      W(SQLGetInfo),
      W(SQLGetInfoW),
      W(SQLGetFunctions),
      W(SQLConnect),
      W(SQLConnectW),
      W(SQLDisconnect),
      W(SQLDriverConnect),
      W(SQLDriverConnectW),
      W(SQLNativeSql),
      W(SQLNativeSqlW),
      W(SQLAllocStmt),
      W(SQLBindCol),
      AS(SQLBindParam, SQLBindParameter),
      W(SQLCancel),
      W(SQLCloseCursor),
      W(SQLColAttribute),
      W(SQLColumns),
      W(SQLCopyDesc),
      W(SQLDescribeCol),
      W(SQLEndTran),
      W(SQLExecDirect),
      W(SQLExecute),
      W(SQLFetch),
      W(SQLFetchScroll),
      W(SQLFreeStmt),
      W(SQLGetCursorName),
      W(SQLGetData),
      W(SQLGetDescField),
      W(SQLGetDescRec),
      W(SQLGetStmtAttr),
      W(SQLGetStmtOption),
      W(SQLGetTypeInfo),
      W(SQLNumResultCols),
      W(SQLParamData),
      W(SQLPrepare),
      W(SQLPutData),
      W(SQLRowCount),
      W(SQLSetCursorName),
      W(SQLSetDescField),
      W(SQLSetDescRec),
      AS(SQLSetParam, SQLBindParameter),
      W(SQLSetStmtAttr),
      W(SQLSetStmtOption),
      W(SQLSpecialColumns),
      W(SQLStatistics),
      W(SQLTables),
      W(SQLTransact),
      W(SQLBrowseConnect),
      W(SQLBulkOperations),
      W(SQLColAttributes),
      W(SQLColumnPrivileges),
      W(SQLDescribeParam),
      W(SQLExtendedFetch),
      W(SQLForeignKeys),
      W(SQLMoreResults),
      W(SQLNumParams),
      W(SQLParamOptions),
      W(SQLPrimaryKeys),
      W(SQLProcedureColumns),
      W(SQLProcedures),
      W(SQLSetPos),
      W(SQLTablePrivileges),
      W(SQLBindParameter),
      W(SQLSetScrollOptions),
      W(SQLColAttributeW),
      W(SQLColAttributesW),
      W(SQLDescribeColW),
      W(SQLExecDirectW),
      W(SQLGetCursorNameW),
      W(SQLSetDescFieldW),
      W(SQLGetDescFieldW),
      W(SQLGetDescRecW),
      W(SQLPrepareW),
      W(SQLSetCursorNameW),
      W(SQLColumnsW),
      W(SQLGetTypeInfoW),
      W(SQLSpecialColumnsW),
      W(SQLStatisticsW),
      W(SQLTablesW),
      W(SQLBrowseConnectW),
      W(SQLColumnPrivilegesW),
      W(SQLGetStmtAttrW),
      W(SQLSetStmtAttrW),
      W(SQLForeignKeysW),
      W(SQLPrimaryKeysW),
      W(SQLProcedureColumnsW),
      W(SQLProceduresW),
      W(SQLTablePrivilegesW),
  };
  return all;
}

class TraceWritersSweep : public trace_test::TraceTest {};

TEST_F(TraceWritersSweep, EveryTracedFunctionHasAWriter) {
  // 112 writers for the traced functions, plus the three entry points traced as another.
  EXPECT_EQ(writers().size(), 115u);
}

TEST_F(TraceWritersSweep, EveryRecordNamesItsFunctionAndReadsOnlyWhatItWasGiven) {
  // One entry and four exits, run in this order for each mode; the search below relies on the
  // records appearing in the same order.
  const struct {
    int phase, rc;
    const char* head;
  } phases[] = {
      {TRACE_PHASE_ENTER, 0, "ENTER "},
      {TRACE_PHASE_EXIT, SQL_SUCCESS, "EXIT  "},
      {TRACE_PHASE_EXIT, SQL_SUCCESS_WITH_INFO, "EXIT  "},
      {TRACE_PHASE_EXIT, SQL_ERROR, "EXIT  "},
      {TRACE_PHASE_EXIT, SQL_NO_DATA_FOUND, "EXIT  "},
  };
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.writer);
    // Both bounds are assertions because the id indexes odbcapi_symtab right after; a bad id must
    // end the test before that read.
    ASSERT_GT(w.id, 0);
    ASSERT_LT(w.id, DM_FUNCID_COUNT);
    EXPECT_STREQ(odbcapi_symtab[w.id], w.function);
    for (const Mode mode : {Mode::Null, Mode::Typical, Mode::Long, Mode::Nts, Mode::Negative}) {
      SCOPED_TRACE(static_cast<int>(mode));
      Pool pool(mode);
      // The five calls share one pool, but each still gets newly allocated arguments, so nothing a
      // writer changed carries over to the next call.
      const std::string records = capture([&] {
        for (const auto& p : phases) w.call(p.phase, p.rc, pool);
      });
      size_t from = 0;
      for (const auto& p : phases) {
        // For SQLFetch this gives "00ABCDEF ENTER SQLFetch" with a newline, then "00ABCDEF EXIT
        // SQLFetch with return code 0". The exit head stops at the number, leaving open what
        // follows it.
        const std::string head = "00ABCDEF " + std::string(p.head) + odbcapi_symtab[w.id] +
                                 (p.phase == TRACE_PHASE_ENTER ? "\n" : " with return code " + std::to_string(p.rc));
        const size_t at = records.find(head, from);
        ASSERT_NE(at, std::string::npos) << head << "\n" << records;
        // Searching on from the end of the last match enforces the order and keeps one record from
        // satisfying two phases.
        from = at + head.size();
      }
      // Every line is a record's time or head line, an argument line or a box line.
      for (size_t at = 0, next; at < records.size(); at = next + 1) {
        next = records.find('\n', at);
        // Output must end in a newline. Without this stop, next would be npos, next + 1 would wrap
        // to 0 and the loop would start over for good.
        ASSERT_NE(next, std::string::npos) << records;
        const std::string line = records.substr(at, next - at);
        // rfind with position 0 is a prefix test. Text that leaked a raw line break into the trace
        // would start a line that fits none of these forms.
        EXPECT_TRUE(line.empty() || line[0] == '[' || line.rfind("Application", 0) == 0 || line.rfind("\t\t", 0) == 0)
            << line;
      }
    }
  }
}

}  // namespace
