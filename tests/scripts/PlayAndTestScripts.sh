#!/usr/bin/env bash
# scripts/play and scripts/test show what a failed build said, scripts/play takes relative
# paths from where the user stands, and scripts/test gives the build and CTest the job counts it is
# asked for. A stand-in cmake on PATH plays the build: it fails when asked to, and otherwise leaves
# the built game as it is; a stand-in ctest runs nothing. Both note how they were called.
#   PlayAndTestScripts.sh SOURCE_DIR GAME_BINARY
set -euo pipefail
src=$1
game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
trim() {
    local s="$1"
    s="${s#"${s%%[![:space:]]*}"}"
    printf '%s' "${s%"${s##*[![:space:]]}"}"
}

# scripts/play runs the game from build/release, so the stand-in tree links the real binary there.
tree="$work/tree"
mkdir -p "$tree/build/release/app"
cp -r "$src/scripts" "$tree/scripts"
ln -s "$game" "$tree/build/release/app/quietstep"

mkdir -p "$work/bin"
cat > "$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
[[ -n "${STUB_LOG:-}" ]] && echo "cmake $* level=${CMAKE_BUILD_PARALLEL_LEVEL:-}" >> "$STUB_LOG"
if [[ "${STUB_FAIL:-}" == configure && "$1" == --preset ]]; then
    echo "CMake Error at CMakeLists.txt:3: the stand-in configure step failed"
    exit 1
fi
if [[ "${STUB_FAIL:-}" == build && "$1" == --build ]]; then
    echo "game/Thing.cpp:12:5: error: the stand-in build step failed"
    exit 1
fi
exit 0
STUB
cat > "$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
[[ -n "${STUB_LOG:-}" ]] && echo "ctest $*" >> "$STUB_LOG"
exit 0
STUB
chmod +x "$work/bin/cmake" "$work/bin/ctest"
export PATH="$work/bin:$PATH"

# Build errors are shown, and the game is not started on a failed build.
for step in configure build; do
    for script in play test; do
        args=()
        [[ $script == play ]] && args=(--headless --frames 1)
        code=0
        out=$(cd "$work" && STUB_FAIL=$step "$tree/scripts/$script" "${args[@]}" 2>&1) || code=$?
        [[ $code -ne 0 ]] || fail "scripts/$script exits 0 when the $step step fails"
        [[ "$out" == *"the stand-in $step step failed"* ]] ||
            fail "scripts/$script hides what the failed $step step said: $out"
    done
done

# Relative paths are taken from the caller's directory, not the repository's.
mkdir -p "$work/here/levels" "$work/here/out"
cp "$src/assets/levels/test_wall.json" "$work/here/levels/mine.json"
printf 'wait 2\n' > "$work/here/walk.txt"
code=0
out=$(cd "$work/here" && "$tree/scripts/play" --headless --frames 3 --data-dir data --level levels/mine.json \
    --script walk.txt --trace out/trace.jsonl 2>&1) || code=$?
[[ $code -eq 0 ]] || fail "scripts/play with relative paths exits $code: $out"
[[ -s "$work/here/out/trace.jsonl" ]] || fail "the trace is not where the caller stands"
[[ -d "$work/here/data" ]] || fail "the data directory is not where the caller stands"
grep -q '"scene_loaded"' "$work/here/out/trace.jsonl" 2>/dev/null || fail "the relative level did not load"

# Job counts: --jobs (or -j) limits both the build and CTest and wins over the environment; without
# it CMAKE_BUILD_PARALLEL_LEVEL is left to CMake and CTEST_PARALLEL_LEVEL sets the test slots.
# Each case: arguments | environment | what the build call holds | what the ctest call holds.
cores=$(nproc)
while IFS='|' read -r args env build tests; do
    build=$(trim "$build") tests=$(trim "$tests")
    log="$work/calls"
    rm -f "$log"
    code=0
    # shellcheck disable=SC2086 # the table's fields are word lists
    # The caller's own job counts are left out, so each case sees only the environment it names.
    out=$(cd "$work" && env -u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL STUB_LOG="$log" $env \
        "$tree/scripts/test" $args 2>&1) || code=$?
    [[ $code -eq 0 ]] || fail "scripts/test $args ($env) exits $code: $out"
    built=$(grep '^cmake --build' "$log" 2>/dev/null || true)
    tested=$(grep '^ctest' "$log" 2>/dev/null || true)
    [[ "$built" == *"$build"* ]] || fail "scripts/test $args ($env) builds with '$built', not '$build'"
    [[ "$tested" == *"$tests"* ]] || fail "scripts/test $args ($env) tests with '$tested', not '$tests'"
done <<CASES
| | --preset release -- -k 0 level= | --preset release -j $cores --timeout 300
--jobs 3 | | --preset release --parallel 3 -- -k 0 | -j 3 --timeout
-j 2 --asan | | --preset asan --parallel 2 -- | --preset asan -j 2 --timeout
--tsan --jobs=5 | | --preset tsan --parallel 5 -- | --preset tsan -j 5 --timeout
| CMAKE_BUILD_PARALLEL_LEVEL=4 | --preset release -- -k 0 level=4 | -j $cores --timeout
| CTEST_PARALLEL_LEVEL=2 | --preset release -- -k 0 level= | -j 2 --timeout
--jobs 3 | CMAKE_BUILD_PARALLEL_LEVEL=7 CTEST_PARALLEL_LEVEL=7 | --parallel 3 -- -k 0 level=7 | -j 3 --timeout
CASES

# A job count that is not a number from 1 up is refused with what was wrong, before anything runs.
while IFS='|' read -r args env says; do
    says=$(trim "$says")
    log="$work/calls"
    rm -f "$log"
    code=0
    # shellcheck disable=SC2086
    # The caller's own job counts are left out, so each case sees only the environment it names.
    out=$(cd "$work" && env -u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL STUB_LOG="$log" $env \
        "$tree/scripts/test" $args 2>&1) || code=$?
    [[ $code -eq 2 ]] || fail "scripts/test $args ($env) exits $code, not 2"
    [[ "$out" == *"$says"* ]] || fail "scripts/test $args ($env) says '$out', not '$says'"
    [[ ! -e "$log" ]] || fail "scripts/test $args ($env) ran $(cat "$log")"
done <<CASES
--jobs 0 | | test: --jobs wants a number of jobs from 1 to 9999, not '0'
-j many | | test: -j wants a number of jobs from 1 to 9999, not 'many'
--jobs | | usage: scripts/test [--asan | --tsan] [--jobs N]
| CTEST_PARALLEL_LEVEL=-1 | test: CTEST_PARALLEL_LEVEL wants a number of jobs from 1 to 9999, not '-1'
| CMAKE_BUILD_PARALLEL_LEVEL=x | test: CMAKE_BUILD_PARALLEL_LEVEL wants a number of jobs from 1 to 9999, not 'x'
CASES

if [[ $failures -ne 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "scripts: all passed"
