// Test programs' main: the process takes its locale from the environment
// (C.UTF-8 under CTest), as the test program does, and learns where the tree is.
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  ::setenv("YARVO_TEST_DRIVER_DIR", YARVO_TEST_DRIVER_DIR_DEFAULT, 0);
  ::setenv("YARVO_SOURCE_DIR", YARVO_SOURCE_DIR_DEFAULT, 0);
  ::setenv("YARVO_BINARY_DIR", YARVO_BINARY_DIR_DEFAULT, 0);
  ::setenv("YARVO_SQLITE_DRIVER", YARVO_SQLITE_DRIVER_DEFAULT, 0);
  ::setenv("YARVO_PSQLODBC_DRIVER", YARVO_PSQLODBC_DRIVER_DEFAULT, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
