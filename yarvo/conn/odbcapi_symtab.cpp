// The driver API names by function identifier, and each identifier's SQL_API_
// code, generated from the function lists of dm_funcid.h.
#include "dm_funcid.h"

#include <sqlext.h>

namespace {

// The order in which the tables below emit their rows; checked against the
// identifiers so a list edited out of order fails to compile.
constexpr int32_t emitted_ids[] = {
    en_UnknownFunction,
#define DM_ID_PLAIN_(name, id, api) id,
#define DM_ID_W_(name, plain, w, a) w,
#define DM_ID_A_ONLY_(name, plain, a) a,
#define DM_ID_A_(name, plain, w, a) a,
    DM_FUNCS_PLAIN(DM_ID_PLAIN_) DM_FUNCS_TEXT(DM_ID_W_) DM_FUNCS_A_ONLY(DM_ID_A_ONLY_) DM_FUNCS_TEXT(DM_ID_A_)
#undef DM_ID_PLAIN_
#undef DM_ID_W_
#undef DM_ID_A_ONLY_
#undef DM_ID_A_
};

constexpr bool ids_in_order() {
  for (int32_t i = 0; i < DM_FUNCID_COUNT; ++i) {
    if (emitted_ids[i] != i) return false;
  }
  return true;
}

static_assert(sizeof emitted_ids / sizeof emitted_ids[0] == DM_FUNCID_COUNT);
static_assert(ids_in_order());

// SQL_API_ codes of the plain functions, by identifier.
constexpr int32_t plain_codes[] = {0,
#define DM_CODE_PLAIN_(name, id, api) api,
                                   DM_FUNCS_PLAIN(DM_CODE_PLAIN_)
#undef DM_CODE_PLAIN_
};

}  // namespace

extern "C" const char* const odbcapi_symtab[DM_FUNCID_COUNT] = {
    "UNKNOWN FUNCTION",
#define DM_SYM_PLAIN_(name, id, api) #name,
#define DM_SYM_W_(name, plain, w, a) #name "W",
#define DM_SYM_A_(name, plain, ...) #name "A",
    DM_FUNCS_PLAIN(DM_SYM_PLAIN_) DM_FUNCS_TEXT(DM_SYM_W_) DM_FUNCS_A_ONLY(DM_SYM_A_) DM_FUNCS_TEXT(DM_SYM_A_)
#undef DM_SYM_PLAIN_
#undef DM_SYM_W_
#undef DM_SYM_A_
};

// The W and A forms share the code of their plain function.
extern "C" const int32_t FunctionNumbers[DM_FUNCID_COUNT] = {
    0,
#define DM_NUM_PLAIN_(name, id, api) api,
#define DM_NUM_OF_PLAIN_(name, plain, ...) plain_codes[plain],
    DM_FUNCS_PLAIN(DM_NUM_PLAIN_) DM_FUNCS_TEXT(DM_NUM_OF_PLAIN_) DM_FUNCS_A_ONLY(DM_NUM_OF_PLAIN_)
        DM_FUNCS_TEXT(DM_NUM_OF_PLAIN_)
#undef DM_NUM_PLAIN_
#undef DM_NUM_OF_PLAIN_
};
