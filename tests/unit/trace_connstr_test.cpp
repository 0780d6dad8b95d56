// Connect strings in the trace: the password masking table, the connect-string
// printers in both widths and the completion mode.
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "../../yarvo/trace/trace_connstr.h"
#include "trace_test_util.h"

namespace {

using trace_test::box;
using trace_test::ptr;

// The masking works in place on a NUL-terminated string, so the helper takes its own copy and
// hands that back.
std::string masked(std::string s) {
  _trace_connstr_hidepwd(s.data());
  return s;
}

TEST(TraceMask, Table) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"DSN=d;UID=u;PWD=secret;X=1", "DSN=d;UID=u;PWD=******;X=1"},
      {"pwd=abc", "pwd=***"},
      {"PwD=abc;", "PwD=***;"},
      {"OLDPWD=abc;NEWPWD=de", "OLDPWD=***;NEWPWD=**"},
      {"PPWD=abc", "PPWD=***"},
      {" PWD =abc;UID=u", " PWD =***;UID=u"},
      {"UID=u;\tPwD\t=s e;", "UID=u;\tPwD\t=***;"},
      {"'PWD'=abc", "'PWD'=***"},
      {"\"pwd\"=abc;UID=u", "\"pwd\"=***;UID=u"},
      {"PWD={a;b}c;UID=u", "PWD=******;UID=u"},
      {"PWD= {a;b};UID=u", "PWD=******;UID=u"},
      {"PWD={a}}b;c};UID=u", "PWD=********;UID=u"},
      {"PWD={x}};UID=u}", "PWD=***********"},
      {"PWD=\"a;b\";UID=u", "PWD=*****;UID=u"},
      {"PWD='a;b;c';UID=u", "PWD=*******;UID=u"},
      {"PWD={unclosed;UID=u", "PWD=***************"},
      {"PWD=a;PWD=bb;pwd=ccc", "PWD=*;PWD=**;pwd=***"},
      // A driver that splits at every ';' reads a password inside another key's braces or quotes.
      {"DRIVER={x;PWD=y};PWD=z", "DRIVER={x;PWD=**;PWD=*"},
      {"X={a;PWD=secret}", "X={a;PWD=*******"},
      {"X={a;pwd=s};UID=u", "X={a;pwd=**;UID=u"},
      {"X={a;b;NEWPWD=s;c};UID=u", "X={a;b;NEWPWD=*;c};UID=u"},
      {"X='a;PWD=s';UID=u", "X='a;PWD=**;UID=u"},
      {"X={a;PWD={s;t}};UID=u", "X={a;PWD=************"},
      {"DRIVER={my PWD=driver};UID=u", "DRIVER={my PWD=driver};UID=u"},
      {"X={a;PW=b}", "X={a;PW=b}"},
      {"PWD=", "PWD="},
      {"PWD", "PWD"},
      {"DSN=x;PW D=abc", "DSN=x;PW D=abc"},
      {";;PWD=a;;", ";;PWD=*;;"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(masked(c.in), c.out);
  }
}

TEST(TraceMask, NoPasswordByteSurvivesAnyReading) {
  const char* secrets[] = {"PWD=secret",     "pwd={secret}",    "PWD={sec;ret}", "PWD={sec}}ret}",
                           " PWD = secret ", "PWD=\"sec;ret\"", "'Pwd'=secret"};
  for (const char* s : secrets) {
    for (const char* around :
         {"%s", "DSN=x;%s", "DSN=x;%s;UID=u", "DRIVER={d};%s;X={y}", "X={a;%s}", "X={a;%s;b};UID=u", "X='a;%s'"}) {
      char in[128];
      snprintf(in, sizeof in, around, s);
      SCOPED_TRACE(in);
      const std::string out = masked(in);
      EXPECT_EQ(out.find("sec"), std::string::npos) << out;
      EXPECT_EQ(out.find("ret"), std::string::npos) << out;
      EXPECT_EQ(out.size(), std::string(in).size());
    }
  }
}

// Adds nothing to the base fixture; it only groups these tests under their own name.
class TraceConnstr : public trace_test::TraceTest {};

TEST_F(TraceConnstr, NarrowPrinter) {
  // A string literal must not be written to, so the printer has to mask a copy.
  auto* in = reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=d;PWD=secret;UID=u"));
  // The pointer line comes first in every case; the box follows only when the last argument is 1
  // and there is text to show.
  const std::string p = "\t\tSQLCHAR         * " + ptr(in) + "\n";
  EXPECT_EQ(capture([&] { _trace_connstr(in, SQL_NTS, nullptr, 1); }), p + box("DSN=d;PWD=******;UID=u"));
  EXPECT_EQ(capture([&] { _trace_connstr(in, 0, nullptr, 1); }), p) << "length 0: no box at all";
  EXPECT_EQ(capture([&] { _trace_connstr(in, -5, nullptr, 1); }), p);
  EXPECT_EQ(capture([&] { _trace_connstr(in, SQL_NTS, nullptr, 0); }), p);
  EXPECT_EQ(capture([&] { _trace_connstr(nullptr, SQL_NTS, nullptr, 1); }), "\t\tSQLCHAR         * 0x0\n");
  // Cut inside the password: still masked.
  EXPECT_EQ(capture([&] { _trace_connstr(in, 13, nullptr, 1); }), p + box("DSN=d;PWD=***"));
  // The caller's string is left as it was.
  EXPECT_STREQ(reinterpret_cast<char*>(in), "DSN=d;PWD=secret;UID=u");
}

TEST_F(TraceConnstr, OutputIsReadUpToTheBufferOnly) {
  // 100 bytes of buffer, a length place that claims 300, guard bytes after the buffer.
  std::vector<SQLCHAR> memory(120, 'G');
  std::string text = "DSN=x;PWD=topsecret;" + std::string(80, 'a');
  std::copy(text.begin(), text.end(), memory.begin());
  SQLSMALLINT wrote = 300;
  const std::string out = capture([&] { _trace_connstr(memory.data(), 100, &wrote, 1); });
  EXPECT_EQ(out.find('G'), std::string::npos) << out;
  EXPECT_EQ(out.find("topsecret"), std::string::npos) << out;
  EXPECT_NE(out.find("PWD=*********"), std::string::npos) << out;
  SQLSMALLINT five = 5;
  EXPECT_EQ(capture([&] { _trace_connstr(memory.data(), 100, &five, 1); }),
            "\t\tSQLCHAR         * " + ptr(memory.data()) + "\n" + box("DSN=x"));
  // A string cut to the buffer leaves its last byte to the terminator: a
  // one-byte buffer holds no text, whatever its byte is.
  EXPECT_EQ(capture([&] { _trace_connstr(memory.data(), 6, &wrote, 1); }),
            "\t\tSQLCHAR         * " + ptr(memory.data()) + "\n" + box("DSN=x"));
  EXPECT_EQ(capture([&] { _trace_connstr(memory.data(), 1, &wrote, 1); }),
            "\t\tSQLCHAR         * " + ptr(memory.data()) + "\n");
}

TEST_F(TraceConnstr, WidePrinter) {
  // The letter \x00e9 becomes two UTF-8 bytes but stays one column, which is why the expected box
  // is given 13 columns for 14 bytes.
  SQLWCHAR in[] = {L'D', L'S', L'N', L'=', L'\x00e9', L';', L'p', L'w', L'd', L'=', L's', L'e', L'c', 0};
  const std::string p = "\t\tSQLWCHAR        * " + ptr(in) + "\n";
  EXPECT_EQ(capture([&] { _trace_connstr_w(in, SQL_NTS, nullptr, 1); }), p + box("DSN=\xc3\xa9;pwd=***", 13));
  EXPECT_EQ(capture([&] { _trace_connstr_w(in, 0, nullptr, 1); }), p);
  SQLSMALLINT wrote = 1000;
  // Lengths count characters here, not bytes: 12 of them end after the second letter of the
  // password, so two asterisks remain although the reported length is 1000.
  EXPECT_EQ(capture([&] { _trace_connstr_w(in, 12, &wrote, 1); }), p + box("DSN=\xc3\xa9;pwd=**", 12));
}

TEST_F(TraceConnstr, CompletionModes) {
  const struct {
    SQLUSMALLINT mode;
    const char* name;
  } cases[] = {{0, "SQL_DRIVER_NOPROMPT"},      {1, "SQL_DRIVER_COMPLETE"},
               {2, "SQL_DRIVER_PROMPT"},        {3, "SQL_DRIVER_COMPLETE_REQUIRED"},
               {4, "invalid completion value"}, {65535, "invalid completion value"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(capture([&] { _trace_drvcn_completion(c.mode); }),
              "\t\tSQLUSMALLINT      " + std::to_string(c.mode) + " (" + c.name + ")\n");
  }
}

}  // namespace
