#!/bin/sh
# Follows the README's "Your first hall in five minutes" literally: its sh blocks, in order, in an
# empty temporary folder, with the built executables on PATH. Every command must succeed.
set -eu
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/^## Your first hall in five minutes/ { inside = 1; next }
     inside && /^## / { exit }
     inside && /^```sh$/ { block = 1; next }
     inside && block && /^```$/ { block = 0; next }
     inside && block { print }' "$source_dir/README.md" > "$work/guide.sh"
test -s "$work/guide.sh"
cd "$work"
PATH="$build/app:$build/tools/hallpack:$PATH" sh -eu guide.sh
