# Helpers that scripts/test.sh sources to keep its output short: every step's
# output goes to a log file in $YARVO_LOG_DIR; a passing step prints at most a
# line or two, a failing one prints its log (without the lines of the steps
# that passed) and returns its status, so the run fails.
#   run_logged NAME COMMAND...          a step; its log is NAME.log
#   run_ctest LABEL NAME START DIR ARGS... ctest in DIR; LABEL's line with the
#                                       count and the time since START (in
#                                       $SECONDS), then ctest's closing line
#   run_fuzzer NAME COMMAND...          a fuzzer; its name and runs
#   print_totals                        "N passed, N failed" over every run_ctest
YARVO_LOG_DIR=${YARVO_LOG_DIR:-build/logs}
summary_passed=0
summary_failed=0

# Lines that only tell progress: build steps, tests that passed, fuzzer status.
summary_progress='^\[[0-9]+/[0-9]+\] |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$|^#[0-9]+[[:space:]]'

# Prints log without its progress lines, under a line naming it.
print_failure() {  # name, status, log
  echo "FAILED: $1 (exit status $2); its whole output is in $3:"
  grep -v -E "$summary_progress" "$3" || true
}

run_logged() {
  local name=$1 log
  shift
  mkdir -p "$YARVO_LOG_DIR"
  log="$YARVO_LOG_DIR/$name.log"
  if "$@" >"$log" 2>&1; then return 0; else
    local status=$?
    print_failure "$name" "$status" "$log"
    return "$status"
  fi
}

run_ctest() {
  local label=$1 name=$2 start=$3 dir=$4 log line total failed
  shift 4
  log="$YARVO_LOG_DIR/$name-ctest.log"
  if run_logged "$name-ctest" ctest --test-dir "$dir" "$@"; then :; else
    local status=$?
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$log" | tail -n 1 || true)
    [ -n "$line" ] && summary_failed=$((summary_failed + $(echo "$line" | sed -E 's/.*, ([0-9]+) tests? failed.*/\1/')))
    return "$status"
  fi
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then
    echo "FAILED: $name: ctest reported no result; its output is in $log"
    return 1
  fi
  total=${line##* }
  failed=$(echo "$line" | sed -E 's/.*, ([0-9]+) tests? failed.*/\1/')
  summary_passed=$((summary_passed + total - failed))
  summary_failed=$((summary_failed + failed))
  echo "$label: $((total - failed)) tests passed, built and run in $((SECONDS - start)) s (logs: $YARVO_LOG_DIR/$name-*.log)"
  echo "$line"
}

run_fuzzer() {
  local name=$1 log done_line
  shift
  log="$YARVO_LOG_DIR/fuzz-$name.log"
  run_logged "fuzz-$name" "$@" || return $?
  done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1 || true)
  echo "fuzz $name: ${done_line:-finished (no run count in $log)}"
}

print_totals() {
  echo "$summary_passed passed, $summary_failed failed"
}
