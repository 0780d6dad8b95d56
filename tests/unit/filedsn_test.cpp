// Tests of file data sources: resolving their paths, reading values and key
// lists, writing keys, the wide forms, and paths too long for the buffer.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dm_inst.h"
#include "inst_helpers.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::installer_errors;
using yarvo_test::read_file;
using yarvo_test::write_file;
using Errors = std::vector<int>;

// Fixture for both levels of the code: resolve() tests the path rules directly, while other tests
// go through the installer calls. Errors are compared as whole lists, so an unexpected extra error
// fails a test as surely as a missing one.
class FileDsnTest : public yarvo_test::TempHomeTest {
 protected:
  // The buffer is exactly size bytes and filled with '#', so no terminator is there by luck. A
  // null result is turned into a marker text, which lets refusals and paths be compared in the
  // same way.
  std::string resolve(const char *name, size_t size = 1024) {
    std::vector<char> buf(size, '#');
    const char *p = _yarvodm_getdsnfile(name, buf.data(), size);
    return p != nullptr ? std::string(p) : std::string("<refused>");
  }
  // A directory under the home whose path is at least len bytes long.
  std::string deep_dir(size_t len) {
    // Each pass adds 201 bytes, a slash and a 200-byte name, which stays below the usual 255-byte
    // limit for one name. Starting from a shorter home, the result is between len and len + 200
    // bytes long. The levels are made one by one because mkdir does not create parents.
    std::string dir = home();
    while (dir.size() < len) {
      dir += "/" + std::string(200, 'd');
      EXPECT_EQ(::mkdir(dir.c_str(), 0755), 0);
    }
    return dir;
  }
};

TEST_F(FileDsnTest, PathsFromFiledsnpath) {
  env.set("FILEDSNPATH", "/tmp/dsn");
  // A name with a slash keeps its own directory; a bare one goes into FILEDSNPATH. The extension
  // is added unless the name already ends in .dsn in any case, so "sales.dsn.bak" gets a second
  // one, and the dot in "/x.y/" does not count.
  const struct {
    const char *name;
    const char *path;
  } cases[] = {
      {"sales", "/tmp/dsn/sales.dsn"},
      {"sales.DSN", "/tmp/dsn/sales.DSN"},
      {"sales.dsn.bak", "/tmp/dsn/sales.dsn.bak.dsn"},
      {"./sales", "./sales.dsn"},
      {"/x.y/sales", "/x.y/sales.dsn"},
      {"/abs/s.Dsn", "/abs/s.Dsn"},
  };
  for (const auto &c : cases) EXPECT_EQ(resolve(c.name), c.path) << c.name;
}

TEST_F(FileDsnTest, DirectoryFromOdbcinstIniUserBeforeSystem) {
  // Each step adds a stronger source and leaves the weaker ones in place, so the answers show the
  // order: environment, user file, system file. They also show that a changed file or variable is
  // seen by the next lookup.
  write_file(file("sys-odbcinst.ini"), "[ODBC]\nFileDSNPath = /sys/dsn\n");
  EXPECT_EQ(resolve("a"), "/sys/dsn/a.dsn");
  write_file(home() + "/.odbcinst.ini", "[ODBC]\nFileDSNPath = /user/dsn\n");
  EXPECT_EQ(resolve("a"), "/user/dsn/a.dsn");
  env.set("FILEDSNPATH", "/env/dsn");
  EXPECT_EQ(resolve("a"), "/env/dsn/a.dsn");
}

TEST_F(FileDsnTest, DefaultDirectoryLeavesNoErrorBehind) {
  // No FILEDSNPATH and no odbcinst.ini at all: the lookup fails quietly.
  EXPECT_EQ(resolve("sales"), "/usr/local/etc/ODBCDataSources/sales.dsn");
  EXPECT_EQ(installer_errors(), Errors{});
  // So a read by bare name carries only its own error: the file is missing.
  char buf[64];
  // The default directory lies outside the temporary home, so the name has to be one that no
  // machine holds there.
  EXPECT_FALSE(SQLReadFileDSN("yarvo-test-no-such-dsn", "ODBC", "DRIVER", buf, sizeof buf, nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
}

TEST_F(FileDsnTest, PathsThatDoNotFitAreRefused) {
  env.set("FILEDSNPATH", "/tmp/dsn");
  EXPECT_EQ(resolve("abc", 19), "/tmp/dsn/abc.dsn");  // 16 bytes and terminator fit
  // The exact fit: 8 bytes of directory, a slash, 3 of name and 4 of extension make 16, plus the
  // terminator. One byte less is refused, never shortened.
  EXPECT_EQ(resolve("abc", 17), "/tmp/dsn/abc.dsn");
  EXPECT_EQ(resolve("abc", 16), "<refused>");  // ".dsn" would be cut
  EXPECT_EQ(resolve("abc", 12), "<refused>");  // the name would be cut
  // Nothing is added to this name, yet the same bound holds: 10 bytes need a buffer of 11.
  EXPECT_EQ(resolve("/p/abc.dsn", 11), "/p/abc.dsn");
  EXPECT_EQ(resolve("/p/abc.dsn", 10), "<refused>");
  // Longer by itself than the 1024 bytes that resolve() offers by default.
  env.set("FILEDSNPATH", std::string(1100, 'x'));
  EXPECT_EQ(resolve("a"), "<refused>");
}

TEST_F(FileDsnTest, NoFileIsCreatedAtACutPath) {
  // The path cut to 1023 bytes would name a file in an existing directory.
  const std::string dir = deep_dir(820);
  // The name is 245 bytes longer than dir, so at least 1065. With dir at 820 to 1020 bytes, a cut
  // at 1023 would fall among the f's and keep 202 to 2 of them: a valid name in a directory that
  // exists, where a stray file could really be made.
  const std::string name = dir + "/" + std::string(240, 'f') + ".dsn";
  ASSERT_GT(name.size(), 1023u);
  EXPECT_FALSE(SQLWriteFileDSN(name.c_str(), "ODBC", "DRIVER", "x"));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
  char buf[32];
  EXPECT_FALSE(SQLReadFileDSN(name.c_str(), "ODBC", "DRIVER", buf, sizeof buf, nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
  // buf was never initialised, so the empty string must have been stored by the failing read.
  EXPECT_STREQ(buf, "");
  // The same through the directory variable and a bare name.
  env.set("FILEDSNPATH", dir);
  EXPECT_FALSE(SQLWriteFileDSN(std::string(240, 'g').c_str(), "ODBC", "DRIVER", "x"));
  // Covers both writes above, since either cut path would have left its file in dir.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(FileDsnTest, WriteThenReadValuesAndLists) {
  const std::string path = file("sales.dsn");
  EXPECT_TRUE(SQLWriteFileDSN(path.c_str(), "ODBC", "DRIVER", "Sample"));
  EXPECT_TRUE(SQLWriteFileDSN(path.c_str(), "ODBC", "UID", "scott"));
  EXPECT_TRUE(SQLWriteFileDSN(path.c_str(), "Other", "x", "1"));
  // The equals signs are lined up within a section, so UID is padded to the width of DRIVER while
  // x in the next section is not. A blank line separates sections.
  EXPECT_EQ(read_file(path), "[ODBC]\nDRIVER = Sample\nUID    = scott\n\n[Other]\nx = 1\n");

  char buf[64];
  WORD len = 0;
  // A null key lists the keys of a section, and a null section with a null key lists the sections,
  // each name followed by a semicolon. Names match without regard to case. A missing key or
  // section is no failure: the read succeeds with an empty string and length 0.
  const struct {
    const char *section;
    const char *key;
    const char *expect;
  } cases[] = {
      {"ODBC", "DRIVER", "Sample"},      {"odbc", "uid", "scott"}, {"ODBC", nullptr, "DRIVER;UID;"},
      {nullptr, nullptr, "ODBC;Other;"}, {"ODBC", "Missing", ""},  {"Missing", nullptr, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expect);
    std::memset(buf, '#', sizeof buf);
    // Bare names resolve in FILEDSNPATH; both forms read the same file.
    for (const char *name : {path.c_str(), "sales"}) {
      // The bare name reaches the same file because file() places sales.dsn directly in home().
      env.set("FILEDSNPATH", home());
      EXPECT_TRUE(SQLReadFileDSN(name, c.section, c.key, buf, sizeof buf, &len));
      EXPECT_STREQ(buf, c.expect);
      EXPECT_EQ(len, std::strlen(c.expect));
      EXPECT_EQ(installer_errors(), Errors{});
    }
  }

  // A null value deletes the one key; below, a null key as well deletes the whole section.
  EXPECT_TRUE(SQLWriteFileDSN(path.c_str(), "ODBC", "UID", nullptr));
  EXPECT_TRUE(SQLReadFileDSN(path.c_str(), "ODBC", nullptr, buf, sizeof buf, &len));
  EXPECT_STREQ(buf, "DRIVER;");
  EXPECT_TRUE(SQLWriteFileDSN(path.c_str(), "Other", nullptr, nullptr));
  EXPECT_TRUE(SQLReadFileDSN(path.c_str(), nullptr, nullptr, buf, sizeof buf, &len));
  EXPECT_STREQ(buf, "ODBC;");
}

TEST_F(FileDsnTest, ReadFailures) {
  const std::string path = file("f.dsn");
  write_file(path, "[ODBC]\nDRIVER = abcd\nUID = u\n");
  char buf[16];
  // Not zero at the start, so the 0 expected after the first failure must have been written by the
  // call.
  WORD len = 99;
  EXPECT_FALSE(SQLReadFileDSN(file("missing.dsn").c_str(), "ODBC", "DRIVER", buf, 16, &len));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(len, 0);
  // A null section is accepted only for listing sections; together with a key it is an invalid
  // request.
  EXPECT_FALSE(SQLReadFileDSN(path.c_str(), nullptr, "DRIVER", buf, 16, &len));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_REQUEST_TYPE});
  EXPECT_FALSE(SQLReadFileDSN(path.c_str(), "ODBC", "DRIVER", nullptr, 16, &len));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
  EXPECT_FALSE(SQLReadFileDSN(path.c_str(), "ODBC", "DRIVER", buf, 0, &len));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
  // A value that fills the buffer, whole or cut.
  for (WORD size : {5, 3}) {
    // "abcd" needs 5 bytes with its terminator. Size 5 holds it whole, with length 4, but a full
    // buffer is still reported as truncation; size 3 leaves room for 2 characters. A caller
    // therefore cannot tell an exact fit from a cut one by the errors.
    EXPECT_FALSE(SQLReadFileDSN(path.c_str(), "ODBC", "DRIVER", buf, size, &len));
    EXPECT_EQ(installer_errors(), (Errors{ODBC_ERROR_INVALID_BUFF_LEN, ODBC_ERROR_OUTPUT_STRING_TRUNCATED}));
    EXPECT_EQ(len, size - 1);
  }
  // A key list cut to the buffer is terminated inside it and reported.
  std::memset(buf, '#', sizeof buf);
  // The full list "DRIVER;UID;" has 11 characters, and 9 bytes hold 8 of them and the terminator.
  // The '#' left at index 9 shows that nothing was written past the given size.
  EXPECT_FALSE(SQLReadFileDSN(path.c_str(), "ODBC", nullptr, buf, 9, &len));
  EXPECT_EQ(len, 8);
  EXPECT_EQ(buf[8], '\0');
  EXPECT_EQ(buf[9], '#');
  EXPECT_EQ(std::string(buf).rfind("DRIVER;", 0), 0u);
}

TEST_F(FileDsnTest, WriteFailures) {
  EXPECT_FALSE(SQLWriteFileDSN(nullptr, "ODBC", "k", "v"));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
  EXPECT_FALSE(SQLWriteFileDSN(file("w.dsn").c_str(), nullptr, "k", "v"));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_REQUEST_TYPE});
  // The request is refused before the file is created.
  EXPECT_FALSE(yarvo_test::file_exists(file("w.dsn")));
  // The mode is not consulted by a write to a path, nor consumed by it.
  ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
  EXPECT_TRUE(SQLWriteFileDSN(file("w.dsn").c_str(), "ODBC", "k", "v"));
  UWORD mode = 0;
  SQLGetConfigMode(&mode);
  EXPECT_EQ(mode, ODBC_SYSTEM_DSN);
  // The mode is held by the installer library and not by a handle, so it is put back for the tests
  // that follow.
  SQLSetConfigMode(ODBC_BOTH_DSN);
}

TEST_F(FileDsnTest, WideFormsReadAndWrite) {
  const std::string home_dir = home();
  // Widening byte by byte is right only while the home path is plain ASCII.
  const std::wstring path = std::wstring(home_dir.begin(), home_dir.end()) + L"/w\u00e9.dsn";
  EXPECT_TRUE(SQLWriteFileDSNW(path.c_str(), L"ODBC", L"DESC", L"caf\u00e9 \u20ac"));
  EXPECT_TRUE(SQLWriteFileDSNW(path.c_str(), L"ODBC", L"UID", L"u"));
  // Wide text reaches the file as UTF-8, and the file name is converted too. DESC is the longest
  // key, so no padding comes before its equals sign.
  EXPECT_NE(read_file(file("w\u00e9.dsn")).find("DESC = caf\xC3\xA9 \xE2\x82\xAC"), std::string::npos);

  wchar_t wbuf[32];
  WORD len = 0;
  EXPECT_TRUE(SQLReadFileDSNW(path.c_str(), L"ODBC", L"DESC", wbuf, 32, &len));
  EXPECT_EQ(std::wstring(wbuf), L"caf\u00e9 \u20ac");
  EXPECT_EQ(len, 6);  // characters
  EXPECT_TRUE(SQLReadFileDSNW(path.c_str(), L"ODBC", nullptr, wbuf, 32, &len));
  EXPECT_EQ(std::wstring(wbuf), L"DESC;UID;");
  EXPECT_EQ(len, 9);

  // Cut in the wide buffer: terminated inside it and reported.
  std::fill(std::begin(wbuf), std::end(wbuf), L'#');
  // The size counts characters here, so 4 means "caf" and a terminator.
  EXPECT_FALSE(SQLReadFileDSNW(path.c_str(), L"ODBC", L"DESC", wbuf, 4, &len));
  EXPECT_EQ(std::wstring(wbuf), L"caf");
  EXPECT_EQ(wbuf[4], L'#');
  EXPECT_EQ(installer_errors(), (Errors{ODBC_ERROR_INVALID_BUFF_LEN, ODBC_ERROR_OUTPUT_STRING_TRUNCATED}));

  // A failed read leaves the buffer alone.
  std::fill(std::begin(wbuf), std::end(wbuf), L'#');
  // This differs from the narrow form, which stores an empty string when the file is missing.
  EXPECT_FALSE(SQLReadFileDSNW(L"/nonexistent-dir/x", L"ODBC", L"DESC", wbuf, 32, &len));
  EXPECT_EQ(wbuf[0], L'#');
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
  EXPECT_FALSE(SQLReadFileDSNW(path.c_str(), L"ODBC", L"DESC", wbuf, 0, &len));
  EXPECT_EQ(wbuf[0], L'#');
}

TEST_F(FileDsnTest, WideReadOfAHugeBufferUsesTheLargestNarrowSize) {
  const std::string path = file("h.dsn");
  write_file(path, "[ODBC]\nDRIVER = d\n");
  // 40000 fits in a WORD, which ends at 65535, but a narrow buffer with even two bytes for each
  // character would need 80000 and does not. The read must still succeed and return the short
  // value whole.
  std::vector<wchar_t> wbuf(40000, L'#');
  WORD len = 0;
  const std::wstring wpath(path.begin(), path.end());
  EXPECT_TRUE(SQLReadFileDSNW(wpath.c_str(), L"ODBC", L"DRIVER", wbuf.data(), 40000, &len));
  EXPECT_EQ(std::wstring(wbuf.data()), L"d");
  EXPECT_EQ(len, 1);
}

}  // namespace
