#!/bin/bash
# Starts a test program under Wine, for ctest and for test discovery.
#
# Wine has, rarely, failed to start a test program at all: the run ended
# within 20 ms with a failure status and not one byte on stdout or stderr,
# where a Google Test program prints before its first test. Such a run never
# reached a test, so it is started once more and the first attempt is
# reported. A run that printed anything keeps its result, pass or fail:
# nothing a test does is retried.
#
# Both streams pass through as they come (a test killed at its timeout still
# shows what it printed) and stay apart: test discovery reads stdout alone.
set -u

out="$(mktemp)" || exit 125
err="$(mktemp)" || { rm -f "$out"; exit 125; }
trap 'rm -f "$out" "$err"' EXIT

for attempt in 1 2; do
  # stderr goes through the inner pipe, stdout through the outer one; the
  # shell waits for both copies before it looks at them.
  (wine "$@" 2>&1 1>&3 3>&- | tee "$err" 1>&2 3>&-; exit "${PIPESTATUS[0]}") 3>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then
    break
  fi
  echo "wine-test-run: Wine ended $1 with status $rc before it printed anything; starting it once more" >&2
done
exit "$rc"
