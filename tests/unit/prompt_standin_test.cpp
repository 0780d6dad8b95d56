// The stand-in prompt dialog library that the SQLDriverConnect tests load:
// what its two builds export, and each answer the environment selects.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dm_dll.h"
#include "dm_prompt.h"
#include "odbcinst.h"
#include "prompt_child.h"
#include "prompt_standin.h"
#include "sqlext.h"
#include "yarvo_test.h"

namespace {

using namespace yarvo_prompt;

// ---- the builds as files -------------------------------------------------

struct ElfExports {
  // Stays empty when the library has no SONAME or the file is turned down as unreadable.
  std::string soname;
  std::set<std::string> defined;  // global and weak symbols the library defines
};

// Reads the dynamic symbol table and SONAME straight from the file, so the
// check does not depend on what a loader happens to resolve.
ElfExports read_exports(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ElfExports out;
  if (file.size() < sizeof(Elf64_Ehdr)) return out;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(file.data());
  if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64) return out;
  if (eh->e_shoff + size_t{eh->e_shnum} * sizeof(Elf64_Shdr) > file.size()) return out;
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(file.data() + eh->e_shoff);
  auto str = [&](const Elf64_Shdr& strtab, size_t off) { return std::string(file.data() + strtab.sh_offset + off); };
  for (int i = 0; i < eh->e_shnum; ++i) {
    const Elf64_Shdr& s = sh[i];
    if (s.sh_type == SHT_DYNSYM) {
      const auto* syms = reinterpret_cast<const Elf64_Sym*>(file.data() + s.sh_offset);
      for (size_t k = 0; k < s.sh_size / sizeof(Elf64_Sym); ++k) {
        const int bind = ELF64_ST_BIND(syms[k].st_info);
        if (syms[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK)) {
          out.defined.insert(str(sh[s.sh_link], syms[k].st_name));
        }
      }
    } else if (s.sh_type == SHT_DYNAMIC) {
      const auto* dyn = reinterpret_cast<const Elf64_Dyn*>(file.data() + s.sh_offset);
      for (size_t k = 0; k < s.sh_size / sizeof(Elf64_Dyn) && dyn[k].d_tag != DT_NULL; ++k) {
        if (dyn[k].d_tag == DT_SONAME) out.soname = str(sh[s.sh_link], dyn[k].d_un.d_val);
      }
    }
  }
  return out;
}

struct BuildCase {
  const char* variant;
  std::set<std::string> exports;
};

// Whole sets are compared, so a helper function that leaks out of a build fails the test just as a
// missing entry does.
const BuildCase kBuilds[] = {
    {kFull, {DM_PROMPT_ENTRY_NARROW, DM_PROMPT_ENTRY_WIDE}},
    {kNarrowOnly, {DM_PROMPT_ENTRY_NARROW}},
};

TEST(PromptStandinBuild, ExportsOnlyItsEntriesUnderTheLibraryName) {
  for (const auto& b : kBuilds) {
    SCOPED_TRACE(b.variant);
    const std::string path = standin_path(b.variant);
    // Checked first, since read_exports() returns the same empty result for an absent file as for
    // a bad one.
    ASSERT_TRUE(yarvo_test::file_exists(path)) << path;
    const ElfExports e = read_exports(path);
    EXPECT_EQ(e.soname, DM_PROMPT_LIBRARY);
    EXPECT_EQ(e.defined, b.exports);
  }
}

// Opened by path, each build in this process: the same names resolve to each
// build's own entries.
void* open_build(const char* variant) {
  // RTLD_LOCAL keeps one build's symbols from serving another library's lookups, which matters as
  // both define the narrow entry. The handle is never closed, so the build stays loaded until the
  // process ends.
  void* h = dlopen(standin_path(variant).c_str(), RTLD_NOW | RTLD_LOCAL);
  // Not fatal, because gtest's ASSERT macros cannot be used in a function that returns a value;
  // callers have to check for null.
  EXPECT_NE(h, nullptr) << dlerror();
  return h;
}

TEST(PromptStandinBuild, NarrowOnlyLacksTheWideEntry) {
  void* full = open_build(kFull);
  void* narrow = open_build(kNarrowOnly);
  ASSERT_TRUE(full && narrow);
  EXPECT_NE(full, narrow);
  EXPECT_NE(dlsym(full, DM_PROMPT_ENTRY_NARROW), nullptr);
  EXPECT_NE(dlsym(full, DM_PROMPT_ENTRY_WIDE), nullptr);
  EXPECT_NE(dlsym(narrow, DM_PROMPT_ENTRY_NARROW), nullptr);
  EXPECT_EQ(dlsym(narrow, DM_PROMPT_ENTRY_WIDE), nullptr);
  // If the second open had handed back the first library, both addresses would be the same.
  EXPECT_NE(dlsym(narrow, DM_PROMPT_ENTRY_NARROW), dlsym(full, DM_PROMPT_ENTRY_NARROW));
}

// ---- found by name, as the manager opens it --------------------------------

// In a child whose LD_LIBRARY_PATH leads to the build: the manager's own
// library list finds it by name and the entries are those of that build.
void expect_found_by_name(const char* variant, bool has_wide) {
  void* h = _yarvodm_dllopen(DM_PROMPT_LIBRARY);
  ASSERT_NE(h, nullptr) << _yarvodm_dllerror();
  // The link map tells which file the loader picked. Comparing its path shows that the name led to
  // this build and not to another library of the same name.
  link_map* map = nullptr;
  ASSERT_EQ(dlinfo(h, RTLD_DI_LINKMAP, &map), 0);
  EXPECT_EQ(std::string(map->l_name), standin_path(variant));
  EXPECT_NE(_yarvodm_dllproc(h, DM_PROMPT_ENTRY_NARROW), nullptr);
  EXPECT_EQ(_yarvodm_dllproc(h, DM_PROMPT_ENTRY_WIDE) != nullptr, has_wide);
}

TEST(PromptStandinByName, FullBuildThroughLibraryPath) {
  // The checks run only where in_child() returns true. The loader takes LD_LIBRARY_PATH at program
  // start, so setting it in a running process would not change how the name is found.
  if (!in_child(kFull)) return;
  expect_found_by_name(kFull, true);
}

TEST(PromptStandinByName, NarrowOnlyBuildThroughLibraryPath) {
  if (!in_child(kNarrowOnly)) return;
  expect_found_by_name(kNarrowOnly, false);
}

// The manager goes on without a dialog when the name finds nothing; this
// program opens the builds by path elsewhere, which would make the name
// resolve, so the check runs in a fresh process.
TEST(PromptStandinByName, NotFoundWithoutLibraryPath) {
  // A null variant stands for a child without a library path to either build.
  if (!in_child(nullptr)) return;
  EXPECT_EQ(_yarvodm_dllopen(DM_PROMPT_LIBRARY), nullptr);
}

// ---- the answers -----------------------------------------------------------

struct Narrow {
  using Char = char;
  static constexpr const char* entry = DM_PROMPT_ENTRY_NARROW;
  // Counted in characters, not bytes. The log test below expects 8192 for this width and 2048 for
  // the wide one, the same number of bytes when wchar_t has four.
  static constexpr SQLINTEGER capacity = DM_PROMPT_CAPACITY_NARROW;
};
// Has the same member names as Narrow, so the templates below can take either type as their width.
struct Wide {
  using Char = wchar_t;
  static constexpr const char* entry = DM_PROMPT_ENTRY_WIDE;
  static constexpr SQLINTEGER capacity = DM_PROMPT_CAPACITY_WIDE;
};

// Copies unit by unit and decodes nothing, so it suits ASCII only. The tests with other text spell
// out their wide literals instead.
template <class Char>
std::basic_string<Char> widen(std::string_view ascii) {
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// Start value of the error code; finding it after the call means the dialog stored none.
constexpr SQLINTEGER kUntouchedError = 12345;
constexpr size_t kGuard = 4;
constexpr char kGuardChar = 'G';

// Holds what the caller can see after one call. The defaults describe a failure, so a call that
// could not be made does not pass for a good one.
template <class Char>
struct Outcome {
  int result = 0;
  std::basic_string<Char> text;  // up to the terminator, or the whole capacity
  bool terminated = false;
  bool guard_intact = false;
  SQLINTEGER error = kUntouchedError;
  SQLUSMALLINT mode = 0;
};

// Calls the entry of width W of the full build with a buffer of capacity
// characters (and guard characters behind it) holding input.
template <class W>
Outcome<typename W::Char> call_dialog(const std::basic_string<typename W::Char>& input, SQLINTEGER capacity,
                                      SQLUSMALLINT mode_in = ODBC_USER_DSN, SQLHWND hwnd = nullptr,
                                      SQLUSMALLINT completion = SQL_DRIVER_PROMPT) {
  using Char = typename W::Char;
  static void* lib = open_build(kFull);
  Outcome<Char> out;
  void* sym = lib ? dlsym(lib, W::entry) : nullptr;
  EXPECT_NE(sym, nullptr);
  if (!sym) return out;

  std::vector<Char> buf(static_cast<size_t>(capacity) + kGuard, static_cast<Char>(kGuardChar));
  const size_t n = std::min(input.size(), static_cast<size_t>(capacity) - 1);
  std::copy_n(input.begin(), n, buf.begin());
  buf[n] = Char{};
  out.mode = mode_in;
  if constexpr (std::is_same_v<Char, char>) {
    out.result = reinterpret_cast<dm_prompt_dialbox_fn>(sym)(hwnd, reinterpret_cast<SQLCHAR*>(buf.data()), capacity,
                                                             &out.error, completion, &out.mode);
  } else {
    out.result =
        reinterpret_cast<dm_prompt_dialboxw_fn>(sym)(hwnd, buf.data(), capacity, &out.error, completion, &out.mode);
  }
  const auto end = buf.begin() + capacity;
  const auto nul = std::find(buf.begin(), end, Char{});
  out.terminated = nul != end;
  out.text.assign(buf.begin(), nul);
  out.guard_intact = std::all_of(end, buf.end(), [](Char c) { return c == static_cast<Char>(kGuardChar); });
  return out;
}

// What the dialog hands back for one answer; the fields left out of a case
// are the untouched ones.
struct Answer {
  int result;
  const char* text;
  SQLINTEGER error = kUntouchedError;  // kUntouchedError: not stored
  SQLUSMALLINT mode = ODBC_USER_DSN;   // the call starts with ODBC_USER_DSN
  bool terminated = true;
};

struct AnswerCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> env;
  const char* input;
  SQLINTEGER capacity;  // 0: the contract's capacity for the width
  Answer want;
};

const AnswerCase kAnswers[] = {
    {"unset: completes, buffer and codes untouched", {}, "DSN=a", 0, {0, "DSN=a"}},
    {"empty numbers count as unset",
     {{kResultVar, ""}, {kErrorVar, ""}, {kConfigModeVar, ""}},
     "DSN=a",
     0,
     {0, "DSN=a"}},
    {"cancel leaves the error code", {{kResultVar, "100"}, {kErrorVar, "47"}}, "DSN=a", 0, {100, "DSN=a"}},
    {"completed leaves the error code", {{kResultVar, "0"}, {kErrorVar, "47"}}, "DSN=a", 0, {0, "DSN=a"}},
    {"failure stores the default error", {{kResultVar, "-1"}}, "DSN=a", 0, {-1, "DSN=a", kDefaultError}},
    {"failure stores the chosen error", {{kResultVar, "2"}, {kErrorVar, "47"}}, "DSN=a", 0, {2, "DSN=a", 47}},
    {"reply replaces", {{kReplyVar, "DSN=b;UID=u"}}, "DSN=a", 0, {0, "DSN=b;UID=u"}},
    {"empty reply empties", {{kReplyVar, ""}}, "DSN=a", 0, {0, ""}},
    {"append adds to what was received", {{kAppendVar, ";UID=u"}}, "DSN=a", 0, {0, "DSN=a;UID=u"}},
    {"append adds to the reply", {{kReplyVar, "DSN=b"}, {kAppendVar, ";PWD=p"}}, "DSN=a", 0, {0, "DSN=b;PWD=p"}},
    {"reply written also on cancel", {{kResultVar, "100"}, {kReplyVar, "DSN=c"}}, "DSN=a", 0, {100, "DSN=c"}},
    {"reply written also on failure",
     {{kResultVar, "-1"}, {kReplyVar, "DSN=c"}},
     "DSN=a",
     0,
     {-1, "DSN=c", kDefaultError}},
    {"config mode handed back", {{kConfigModeVar, "2"}}, "DSN=a", 0, {0, "DSN=a", kUntouchedError, ODBC_SYSTEM_DSN}},
    {"config mode handed back on cancel",
     {{kResultVar, "100"}, {kConfigModeVar, "0"}},
     "",
     0,
     {100, "", kUntouchedError, ODBC_BOTH_DSN}},
    {"reply cut to capacity - 1", {{kReplyVar, "DSN=abcdefgh"}}, "", 8, {0, "DSN=abc"}},
    {"append cut to capacity - 1", {{kAppendVar, ";UID=u"}}, "DSN=a", 8, {0, "DSN=a;U"}},
    {"capacity 1 leaves only the terminator", {{kReplyVar, "DSN=x"}}, "", 1, {0, ""}},
    {"overrun fills the capacity",
     {{kReplyVar, "DSN=ab"}, {kOverrunVar, "1"}},
     "",
     8,
     {0, "DSN=ab;;", kUntouchedError, ODBC_USER_DSN, false}},
    {"overrun of the received string",
     {{kOverrunVar, "1"}},
     "DSN=a",
     6,
     {0, "DSN=a;", kUntouchedError, ODBC_USER_DSN, false}},
    {"overrun cuts a long reply",
     {{kReplyVar, "DSN=abc"}, {kOverrunVar, "1"}},
     "",
     4,
     {0, "DSN=", kUntouchedError, ODBC_USER_DSN, false}},
    {"overrun only for 1", {{kReplyVar, "DSN=ab"}, {kOverrunVar, "0"}}, "", 8, {0, "DSN=ab"}},
    {"bad result fails and writes nothing",
     {{kResultVar, "abc"}, {kReplyVar, "DSN=c"}, {kConfigModeVar, "2"}},
     "DSN=a",
     0,
     {kBadSetting, "DSN=a", kDefaultError}},
    {"bad error fails", {{kResultVar, "5"}, {kErrorVar, "12x"}}, "DSN=a", 0, {kBadSetting, "DSN=a", kDefaultError}},
    {"config mode out of range fails", {{kConfigModeVar, "65536"}}, "DSN=a", 0, {kBadSetting, "DSN=a", kDefaultError}},
    {"result out of range fails", {{kResultVar, "4294967296"}}, "DSN=a", 0, {kBadSetting, "DSN=a", kDefaultError}},
};

template <class W>
class PromptStandinAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {kResultVar, kErrorVar, kReplyVar, kAppendVar, kConfigModeVar, kOverrunVar, kLogVar})
      env.unset(v);
  }
  yarvo_test::EnvGuard env;
};
using Widths = ::testing::Types<Narrow, Wide>;
// Runs each TYPED_TEST below once for each width, so both entries must give the same answers.
TYPED_TEST_SUITE(PromptStandinAnswer, Widths);

// One process runs every case in turn, so this also shows that each call
// reads the environment afresh.
TYPED_TEST(PromptStandinAnswer, FollowsTheEnvironment) {
  using Char = typename TypeParam::Char;
  for (const auto& c : kAnswers) {
    SCOPED_TRACE(c.name);
    yarvo_test::EnvGuard case_env;
    for (const auto& [name, value] : c.env) case_env.set(name, value);
    const SQLINTEGER cap = c.capacity ? c.capacity : TypeParam::capacity;
    const auto got = call_dialog<TypeParam>(widen<Char>(c.input), cap);
    EXPECT_EQ(got.result, c.want.result);
    EXPECT_TRUE(got.text == widen<Char>(c.want.text));
    EXPECT_EQ(got.terminated, c.want.terminated);
    EXPECT_TRUE(got.guard_intact);
    EXPECT_EQ(got.error, c.want.error);
    EXPECT_EQ(got.mode, c.want.mode);
  }
}

// A reply as long as the contract's whole buffer is cut inside it.
TYPED_TEST(PromptStandinAnswer, LongReplyStaysInsideTheDialogBuffer) {
  using Char = typename TypeParam::Char;
  // The DSN= prefix makes the reply longer than the buffer size itself, so neither width can hold
  // it whole.
  const std::string reply = "DSN=" + std::string(DM_PROMPT_BUFFER_BYTES, 'x');
  // The this-> is needed because env belongs to a base class that depends on the template
  // parameter.
  this->env.set(kReplyVar, reply);
  const auto got = call_dialog<TypeParam>(widen<Char>("DSN=a"), TypeParam::capacity);
  EXPECT_TRUE(got.terminated);
  EXPECT_TRUE(got.guard_intact);
  EXPECT_EQ(got.text.size(), static_cast<size_t>(TypeParam::capacity) - 1);
  EXPECT_TRUE(got.text == widen<Char>(reply.substr(0, TypeParam::capacity - 1)));

  // The long reply is still set. It now fills the capacity to the last cell, one character more
  // than before, and must still stop short of the guards.
  this->env.set(kOverrunVar, "1");
  const auto over = call_dialog<TypeParam>(widen<Char>("DSN=a"), TypeParam::capacity);
  EXPECT_FALSE(over.terminated);
  EXPECT_TRUE(over.guard_intact);
  EXPECT_EQ(over.text.size(), static_cast<size_t>(TypeParam::capacity));
}

// Null pointers and an empty capacity are survived, whatever is asked.
TYPED_TEST(PromptStandinAnswer, NullArgumentsAreNotWrittenThrough) {
  using Char = typename TypeParam::Char;
  this->env.set(kResultVar, "-1");
  this->env.set(kReplyVar, "DSN=b");
  this->env.set(kConfigModeVar, "2");
  this->env.set(kOverrunVar, "1");
  void* sym = dlsym(open_build(kFull), TypeParam::entry);
  ASSERT_NE(sym, nullptr);
  Char one[1] = {static_cast<Char>(kGuardChar)};
  for (auto [buf, cap] : {std::pair<Char*, SQLINTEGER>{nullptr, 8}, {one, 0}, {one, -5}}) {
    int rc;
    if constexpr (std::is_same_v<Char, char>) {
      rc = reinterpret_cast<dm_prompt_dialbox_fn>(sym)(nullptr, reinterpret_cast<SQLCHAR*>(buf), cap, nullptr,
                                                       SQL_DRIVER_PROMPT, nullptr);
    } else {
      rc = reinterpret_cast<dm_prompt_dialboxw_fn>(sym)(nullptr, buf, cap, nullptr, SQL_DRIVER_PROMPT, nullptr);
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(one[0], static_cast<Char>(kGuardChar));
  }
}

// ---- text outside ASCII ----------------------------------------------------

class PromptStandinText : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {kResultVar, kErrorVar, kReplyVar, kAppendVar, kConfigModeVar, kOverrunVar, kLogVar})
      env.unset(v);
  }
  yarvo_test::EnvGuard env;
};

TEST_F(PromptStandinText, WideEntryDecodesTheReply) {
  const struct {
    const char* reply;
    std::wstring want;
  } cases[] = {
      {"DSN=\xC3\xA9\xF0\x9F\x98\x80", L"DSN=\u00E9\U0001F600"},
      {"A\xC3(", L"A\uFFFD("},                            // lead byte without its continuation
      {"\xF0\x9F\x98", L"\uFFFD\uFFFD\uFFFD"},            // cut short at the end
      {"\xC0\x80", L"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    env.set(kReplyVar, c.reply);
    const auto got = call_dialog<Wide>(L"", DM_PROMPT_CAPACITY_WIDE);
    EXPECT_TRUE(got.text == c.want);
  }
}

TEST_F(PromptStandinText, NarrowEntryPassesBytesThrough) {
  // The byte FF never occurs in UTF-8, so an entry that decoded or checked the text would change
  // it.
  env.set(kReplyVar, "DSN=\xC3\xA9\xFF");
  EXPECT_EQ(call_dialog<Narrow>("", DM_PROMPT_CAPACITY_NARROW).text, "DSN=\xC3\xA9\xFF");
}

// ---- the call log ----------------------------------------------------------

class PromptStandinLog : public PromptStandinText {
 protected:
  void SetUp() override {
    // Must come first: the base set-up unsets the log variable along with the others and would
    // undo the next line.
    PromptStandinText::SetUp();
    env.set(kLogVar, log_path());
  }
  std::string log_path() const { return dir_.file("prompt.log"); }
  std::string log() const { return yarvo_test::read_file(log_path()); }

 private:
  yarvo_test::TempDir dir_;
};

TEST_F(PromptStandinLog, RecordsWhatEachEntryReceived) {
  // Never a real window; it is a value easy to recognise in the log.
  const auto hwnd = reinterpret_cast<SQLHWND>(0x1234);
  call_dialog<Narrow>("DSN=\xC3\xA9;UID=u", DM_PROMPT_CAPACITY_NARROW, ODBC_USER_DSN, hwnd, SQL_DRIVER_COMPLETE);
  call_dialog<Wide>(L"DSN=\u00E9\U0001F600;X=\xD800", DM_PROMPT_CAPACITY_WIDE, ODBC_SYSTEM_DSN, nullptr,
                    SQL_DRIVER_PROMPT);
  // The whole file is compared, so this also shows that the second call adds its line after the
  // first instead of replacing it.
  EXPECT_EQ(log(),
            "entry=yarvodm_drvconn_dialbox hwnd=0x1234 capacity=8192 completion=1 config_mode=1 "
            "terminated=1 connstr=DSN=\xC3\xA9;UID=u\n"
            "entry=yarvodm_drvconn_dialboxw hwnd=0x0 capacity=2048 completion=2 config_mode=2 "
            "terminated=1 connstr=DSN=\xC3\xA9\xF0\x9F\x98\x80;X=\xEF\xBF\xBD\n");
}

// The log shows the call as it came in, before the answer, also one that
// fails on a bad setting.
TEST_F(PromptStandinLog, RecordsBeforeAnswering) {
  env.set(kReplyVar, "DSN=b");
  env.set(kResultVar, "bad");
  // The log must show DSN=a, the text as received, and not the reply that was set.
  EXPECT_EQ(call_dialog<Narrow>("DSN=a", 16).result, kBadSetting);
  EXPECT_EQ(log(),
            "entry=yarvodm_drvconn_dialbox hwnd=0x0 capacity=16 completion=2 config_mode=1 "
            "terminated=1 connstr=DSN=a\n");
}

TEST_F(PromptStandinLog, EscapesLineBreaksAndShowsAnUnterminatedBuffer) {
  void* sym = dlsym(open_build(kFull), DM_PROMPT_ENTRY_NARROW);
  ASSERT_NE(sym, nullptr);
  auto dialbox = reinterpret_cast<dm_prompt_dialbox_fn>(sym);
  // Nine characters and the terminator, which sizeof counts too, so the log reports capacity 10.
  SQLCHAR text[] = "A\tB\nC\\D\rE";
  SQLINTEGER err = 0;
  // A null mode pointer is logged as a dash, which sets it apart from a mode of 0.
  dialbox(nullptr, text, sizeof text, &err, SQL_DRIVER_PROMPT, nullptr);
  // call_dialog() always terminates its input, so this case calls the entry directly. The log has
  // to stop at the capacity, as no 0 marks the end.
  SQLCHAR full[4] = {'W', 'X', 'Y', 'Z'};  // no terminator within the capacity
  dialbox(nullptr, full, sizeof full, &err, SQL_DRIVER_NOPROMPT, nullptr);
  // Escaping keeps each call on one line. The backslash is doubled so that a typed \n can be told
  // from a real line break.
  EXPECT_EQ(log(),
            "entry=yarvodm_drvconn_dialbox hwnd=0x0 capacity=10 completion=2 config_mode=- "
            "terminated=1 connstr=A\\tB\\nC\\\\D\\rE\n"
            "entry=yarvodm_drvconn_dialbox hwnd=0x0 capacity=4 completion=0 config_mode=- "
            "terminated=0 connstr=WXYZ\n");
}

TEST_F(PromptStandinLog, UnopenableLogDoesNotStopTheDialog) {
  yarvo_test::TempDir not_a_file;
  // A directory cannot be opened for writing, so the log fails whatever the user's rights are.
  env.set(kLogVar, not_a_file.path());
  env.set(kReplyVar, "DSN=b");
  const auto got = call_dialog<Wide>(L"DSN=a", DM_PROMPT_CAPACITY_WIDE);
  EXPECT_EQ(got.result, 0);
  EXPECT_TRUE(got.text == L"DSN=b");
}

}  // namespace
