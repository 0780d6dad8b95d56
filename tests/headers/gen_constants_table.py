#!/usr/bin/env python3
# Turns the table of ODBC constants (name<TAB>decimal value) into rows for the
# header tests: each row records whether our headers define the name, and how.
import re
import sys


def main(tsv_path, out_path):
    rows = []
    with open(tsv_path, encoding="utf-8") as tsv:
        for number, line in enumerate(tsv, 1):
            line = line.rstrip("\n")
            if number == 1 or not line:
                continue  # header line
            name, sep, value = line.partition("\t")
            if not sep or not re.fullmatch(r"[A-Z][A-Z0-9_]*", name) \
                    or not re.fullmatch(r"-?[0-9]+", value):
                sys.exit("%s:%d: not a 'NAME<TAB>value' line: %r" % (tsv_path, number, line))
            rows.append((name, int(value)))
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated from %s; do not edit.\n" % tsv_path.replace("\\", "/"))
        for name, value in rows:
            out.write("#ifdef %s\n{\"%s\", %dLL, true, static_cast<long long>(%s)},\n"
                      "#else\n{\"%s\", %dLL, false, 0},\n#endif\n"
                      % (name, name, value, name, name, value))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: gen_constants_table.py TABLE.tsv OUT.inc")
    main(sys.argv[1], sys.argv[2])
