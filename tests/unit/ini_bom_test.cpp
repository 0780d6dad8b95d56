// A UTF-8 byte order mark at the start of odbc.ini: the first section is
// read as any other, and a write keeps the mark in front of the text.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <string>

#include "inst_helpers.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::get_profile;
using yarvo_test::read_file;
using yarvo_test::write_file;

// The three bytes that encode the mark in UTF-8.
constexpr char kBom[] = "\xEF\xBB\xBF";

class ByteOrderMark : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ini = file("odbc.ini");
    // Points the profile calls that pass no file name at the temporary file.
    env.set("ODBCINI", ini);
  }
  std::string ini;
};

TEST_F(ByteOrderMark, FirstSectionIsReadAndTheMarkKeptOnWrite) {
  // The mark is followed by a header, a comment or an empty line, as whichever comes first must
  // not swallow it.
  for (const char *first : {"[Sales]\n", "; note\n[Sales]\n", "\n[Sales]\n"}) {
    SCOPED_TRACE(first);
    write_file(ini, std::string(kBom) + first + "Driver = /lib/x.so\n\n[Other]\nK = v\n");
    EXPECT_EQ(get_profile("Sales", "Driver", "").text, "/lib/x.so");
    const yarvo_test::ProfileRead list = get_profile(nullptr, nullptr, "");
    // The list holds names separated by zero bytes; the added 1 takes in the terminator after the
    // text.
    EXPECT_EQ(yarvo_test::split_list(list.text.c_str(), list.text.size() + 1).at(0), "Sales");
    ASSERT_TRUE(SQLWritePrivateProfileString("Sales", "Port", "5", nullptr));
    const std::string text = read_file(ini);
    // rfind with position 0 matches only at the very start of the text.
    EXPECT_EQ(text.rfind(kBom, 0), 0u) << text;
    EXPECT_EQ(text.find(kBom, 1), std::string::npos) << "one mark only";
    EXPECT_EQ(get_profile("Sales", "Port", "").text, "5");
    EXPECT_EQ(get_profile("Sales", "Driver", "").text, "/lib/x.so");
  }
}

TEST_F(ByteOrderMark, OnlyAtTheStartIsItAMark) {
  write_file(ini, std::string("[Sales]\n") + kBom + "Driver = x\n");
  // In the middle of the file the three bytes belong to the key's name, so Driver is not found and
  // the default, an empty text, comes back.
  EXPECT_EQ(get_profile("Sales", "Driver", "").text, "");
  ASSERT_TRUE(SQLWritePrivateProfileString("Sales", "Port", "5", nullptr));
  EXPECT_NE(read_file(ini).rfind(kBom, 0), 0u) << "no mark added to a file without one";
}

}  // namespace
