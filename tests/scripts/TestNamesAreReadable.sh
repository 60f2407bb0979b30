#!/usr/bin/env bash
# Every test program lists its cases with readable parameters: a case type without a PrintTo shows
# up as "N-byte object <..>" raw memory in the runner's output.
#   TestNamesAreReadable.sh BUILD_DIR
set -euo pipefail
build=$1
bad=0
while IFS= read -r program; do
    if listing=$("$program" --gtest_list_tests 2>/dev/null) && grep -aq -- '-byte object <' <<<"$listing"; then
        echo "FAILED: $program prints raw bytes for its parameters:"
        grep -a -- '-byte object <' <<<"$listing" | head -3
        bad=$((bad + 1))
    fi
done < <(find "$build/tests" -type f -perm -u+x -name 'qs_*' | sort)
[[ $bad -eq 0 ]] || exit 1
echo "test names: all readable"
