#!/usr/bin/env bash
# scripts/play and scripts/test show what a failed build said, and scripts/play takes relative
# paths from where the user stands. A stand-in cmake on PATH plays the build: it fails when asked
# to, and otherwise leaves the built game as it is.
#   PlayAndTestScripts.sh SOURCE_DIR GAME_BINARY
set -euo pipefail
src=$1
game=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# scripts/play runs the game from build/release, so the stand-in tree links the real binary there.
tree="$work/tree"
mkdir -p "$tree/build/release/app"
cp -r "$src/scripts" "$tree/scripts"
ln -s "$game" "$tree/build/release/app/quietstep"

mkdir -p "$work/bin"
cat > "$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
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
chmod +x "$work/bin/cmake"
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

if [[ $failures -ne 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "scripts: all passed"
