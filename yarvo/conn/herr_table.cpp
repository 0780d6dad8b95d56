// The table of the driver manager's own errors (code, SQLSTATE, message) and
// the prefix of their messages.
#include "dm_diag.h"

extern "C" {

const dm_sqlerrmsg sqlerrmsg_tab[en_sqlerr_end + 1] = {
#define DM_SQLERR_ROW_(code, state, msg) {code, #state, msg},
    DM_SQLERR_ROWS(DM_SQLERR_ROW_)
#undef DM_SQLERR_ROW_
        {en_sqlerr_end, nullptr, nullptr},
};

const char* sqlerrhd = "[Yarvo][Driver Manager]";

}  // extern "C"

namespace {
// Lookups index the table by code: every row must sit at its own position.
constexpr bool rows_in_place() {
  int pos = 0;
#define DM_SQLERR_CHECK_(code, state, msg) \
  if ((code) != pos++) return false;
  DM_SQLERR_ROWS(DM_SQLERR_CHECK_)
#undef DM_SQLERR_CHECK_
  return pos == en_sqlerr_end;
}
static_assert(rows_in_place(), "sqlerrmsg_tab rows must be in code order");
}  // namespace
