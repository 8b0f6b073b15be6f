#!/usr/bin/env bash
# Runs the tests that wait for worker threads (the end-to-end tests, which drive the game
# through its automation driver, and the network and services tests that use real HTTP or the
# services' start-up thread) on two cores with busy loops beside them, each test several times
# over: a test that races a worker against stepped game time fails here long before it fails
# on a slow CI machine. Run it after touching anything timing-related.
#
#   scripts/stress-tests.sh [extra ctest arguments]
#   STRESS_CPUS=2,3 STRESS_REPEAT=20 scripts/stress-tests.sh
#   STRESS_LABELS= STRESS_TESTS='^RemoteConfigEndToEnd\.' STRESS_REPEAT=50 scripts/stress-tests.sh
#
# Environment:
#   STRESS_CPUS     cores to pin the tests and the busy loops to (default "0,1")
#   STRESS_BUSY     busy loops beside the tests (default 4)
#   STRESS_REPEAT   runs of each test; one failure stops that test (default 5)
#   STRESS_JOBS     tests run at once (default 2, one per core)
#   STRESS_TESTS    ctest -R regular expression of the tests run by name (default "EndToEnd")
#   STRESS_LABELS   ctest -L regular expression of the test programs run whole (default the
#                   network, services and consent tests; "" runs none of them)
#   SLOTS_BUILD_DIR build folder (default build); what is missing is installed and the folder
#                   configured and built first (STRESS_BUILD=0 skips that and runs the folder
#                   as it is)
set -euo pipefail
cd "$(dirname "$0")/.."

cpus="${STRESS_CPUS:-0,1}"
busy="${STRESS_BUSY:-4}"
repeat="${STRESS_REPEAT:-5}"
jobs="${STRESS_JOBS:-2}"
dir="${SLOTS_BUILD_DIR:-build}"
# The end-to-end tests (by name), and every test of the network, services and consent test
# programs (by label): those are the ones that meet worker threads.
names="${STRESS_TESTS:-EndToEnd}"
labels="${STRESS_LABELS-^(test_net|test_services|test_consent)\$}"

command -v taskset >/dev/null || { echo "stress-tests: taskset is missing (Debian: util-linux)" >&2; exit 2; }

if [ "${STRESS_BUILD:-1}" != "0" ]; then
  echo "== building $dir/ (scripts/setup.sh, scripts/build.sh)"
  scripts/setup.sh
  SLOTS_BUILD_DIR="$dir" scripts/build.sh
elif [ ! -f "$dir/CTestTestfile.cmake" ]; then
  echo "stress-tests: $dir/ is not built: run scripts/build.sh (or drop STRESS_BUILD=0)" >&2
  exit 2
fi

# ctest's -R and -L narrow each other: the two sets run one after the other.
sets=(-R "$names")
[ -n "$labels" ] && sets+=(-L "$labels")
count=0
for ((i = 0; i < ${#sets[@]}; i += 2)); do
  n=$(ctest --test-dir "$dir" -N "${sets[i]}" "${sets[i+1]}" | sed -n 's/^Total Tests: //p')
  count=$((count + ${n:-0}))
done
if [ "$count" = "0" ]; then
  echo "stress-tests: no test matches in $dir/" >&2
  exit 2
fi

pids=()
stop_busy() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap stop_busy EXIT
for _ in $(seq "$busy"); do
  taskset -c "$cpus" bash -c 'while :; do :; done' &
  pids+=("$!")
done

echo "== $count tests x $repeat runs on cores $cpus beside $busy busy loops"
start=$SECONDS
status=0
for ((i = 0; i < ${#sets[@]}; i += 2)); do
  taskset -c "$cpus" ctest --test-dir "$dir" "${sets[i]}" "${sets[i+1]}" -j"$jobs" --repeat until-fail:"$repeat" \
    --output-on-failure "$@" || status=$?
done
echo "== stress: $count tests, up to $repeat runs each, $((SECONDS - start)) s, exit $status"
exit $status
