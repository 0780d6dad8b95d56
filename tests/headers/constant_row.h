// One row of the generated constants table: the published value of a name,
// and whether (and with which value) the headers define it.
#pragma once

struct ConstantRow {
  const char* name;
  long long expected;
  bool defined;
  long long actual;
};
