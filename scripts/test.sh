#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and runs the whole suite once
# more. SLOTS_SANITIZE=0 skips the second pass. Between the two, the web stage builds the
# browser game and plays it in headless Chromium (scripts/web-test.sh); SLOTS_WEB=0 skips it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

if [ "${SLOTS_WEB:-1}" != "0" ]; then
  echo "== web stage (build-web/, headless Chromium)"
  start=$SECONDS
  scripts/web-test.sh
  echo "== web stage: $((SECONDS - start)) s"
fi

if [ "${SLOTS_SANITIZE:-1}" = "0" ]; then exit 0; fi

echo "== sanitizer build (build-asan/)"
start=$SECONDS
SLOTS_BUILD_DIR=build-asan scripts/build.sh -DSLOTS_SANITIZE=ON -DSLOTS_BENCH=OFF
# Every process writes its reports to a file here, the game processes the end-to-end tests
# start included: a report fails the run even when its test did not look at the exit code.
reports="$PWD/build-asan/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
status=0
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" || status=$?
if compgen -G "$reports/*" >/dev/null; then
  echo "== sanitizer reports"
  cat "$reports"/*
  status=1
fi
echo "== sanitizer stage: $((SECONDS - start)) s"
exit $status
