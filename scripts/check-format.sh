#!/usr/bin/env bash
# Checks that the C++ lines changed since the last commit of main are formatted as .clang-format
# says: the lines this branch changed since it left main, the staged and unstaged changes, and
# new files git does not ignore. Lines a change did not touch are not checked (the ranges are
# those `clang-format-diff` takes), so a clean checkout of main passes.
#   scripts/check-format.sh              # against main (or origin/main)
#   SARNHOLD_FORMAT_BASE=REV scripts/check-format.sh
# To format what it flags, the same ranges in place:
#   git diff -U0 -M "$(git merge-base HEAD main)" -- '*.h' '*.cpp' | clang-format-diff -p1 -i
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout, nothing to compare with: skipped"
  exit 0
fi
base_ref=${SARNHOLD_FORMAT_BASE:-}
if [ -z "$base_ref" ]; then
  for ref in main origin/main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then base_ref=$ref; break; fi
  done
fi
if [ -z "$base_ref" ]; then
  echo "check-format: no main branch to compare with: skipped"
  exit 0
fi
base=$(git merge-base HEAD "$base_ref")

# One "FILE FIRST LAST" line per changed range. A hunk that only deletes names the line after
# the deletion, as `clang-format-diff` does.
ranges=$(
  {
    git -c core.quotePath=false diff -U0 --no-color --no-ext-diff -M --diff-filter=d \
        --src-prefix=a/ --dst-prefix=b/ "$base" -- '*.h' '*.cpp' |
      awk '/^\+\+\+ b\// { file = substr($0, 7); next }
           /^@@ / && file != "" {
             split($3, plus, ","); start = substr(plus[1], 2) + 0
             count = (2 in plus) ? plus[2] + 0 : 1
             if (count == 0) count = 1
             if (start > 0) print file, start, start + count - 1
           }'
    git -c core.quotePath=false ls-files --others --exclude-standard -- '*.h' '*.cpp' |
      while IFS= read -r file; do
        lines=$(awk 'END { print NR }' "$file")
        [ "$lines" -gt 0 ] && echo "$file 1 $lines"
      done
  } || true
)

status=0
mapfile -t files < <(printf '%s\n' "$ranges" | awk 'NF >= 3 { NF -= 2; print }' | sort -u)
for file in "${files[@]}"; do
  args=()
  while read -r first last; do args+=("--lines=$first:$last"); done \
    < <(printf '%s\n' "$ranges" | awk -v f="$file" '{ l = $(NF - 1); e = $NF; NF -= 2 } $0 == f { print l, e }')
  # The first ten places of each file are enough to see what is off.
  clang-format --dry-run --Werror --ferror-limit=10 "${args[@]}" "$file" || status=1
done
if [ "$status" -ne 0 ]; then
  echo "check-format: the changed lines above are not formatted; to format them in place:" >&2
  echo "  git diff -U0 -M $base -- '*.h' '*.cpp' | clang-format-diff -p1 -i" >&2
  echo "  (and clang-format -i NEW_FILE for each new file git does not track yet)" >&2
  exit 1
fi
echo "check-format: the changed lines of ${#files[@]} C++ file(s) since $base_ref are formatted"
