// scripts/fetch-drivers.sh on packages that fake apt-get and dpkg stand in
// for (nothing is downloaded): of PostgreSQL's driver only the narrow library
// is taken, since its Unicode one is built for 2-byte wide characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "yarvo_test.h"

namespace {

// apt-get download NAME leaves an empty NAME_1.0_amd64.deb here; update does nothing.
const char kFakeAptGet[] = R"sh(#!/bin/sh
[ "$1" = download ] && : >"$2_1.0_amd64.deb"
exit 0
)sh";

// dpkg -s says every package is installed; dpkg -x unpacks the libraries each
// package holds on Debian.
const char kFakeDpkg[] = R"sh(#!/bin/sh
[ "$1" = -s ] && exit 0
[ "$1" = -x ] || exit 1
lib="$3/usr/lib/x86_64-linux-gnu/odbc"
mkdir -p "$lib"
case "$(basename "$2")" in
  odbc-postgresql_*) : >"$lib/psqlodbca.so"; : >"$lib/psqlodbcw.so" ;;
  libsqliteodbc_*) : >"$lib/libsqlite3odbc-0.9998.so"; : >"$lib/libsqlite3odbc.so" ;;
esac
)sh";

class FetchDrivers : public yarvo_test::TempHomeTest {};

TEST_F(FetchDrivers, OnlyTheNarrowPostgresLibraryIsTaken) {
  const std::string bin = file("bin");
  std::filesystem::create_directory(bin);
  yarvo_test::write_file(bin + "/apt-get", kFakeAptGet);
  yarvo_test::write_file(bin + "/dpkg", kFakeDpkg);
  ASSERT_EQ(std::system(("chmod +x '" + bin + "/apt-get' '" + bin + "/dpkg'").c_str()), 0);
  const char* path = std::getenv("PATH");
  const auto r = yarvo_test::run_child(yarvo_test::source_dir() + "/scripts/fetch-drivers.sh", {file("deps")}, "",
                                       {{"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(yarvo_test::file_exists(file("deps/sqliteodbc/libsqlite3odbc.so")));
  EXPECT_TRUE(yarvo_test::file_exists(file("deps/psqlodbc/psqlodbca.so")));
  EXPECT_FALSE(yarvo_test::file_exists(file("deps/psqlodbc/psqlodbcw.so")));
}

}  // namespace
