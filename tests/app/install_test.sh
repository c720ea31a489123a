#!/bin/sh
# Installs the build into a temporary prefix and boots the installed executable on its default
# package: the package is found from the executable's own folder, not from the build tree.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/talmorex-hall" --help | grep -F -- "--package=DIR         the read-only package folder (default: $prefix/share/talmorex-hall/package)"
test -f "$prefix/share/talmorex-hall/package/Assets.ini"
"$prefix/bin/talmorex-hall" --data "$prefix/data" --frames 3 --fixed-step 0.0333 --quiet
grep -q "Load Multiple Bundles, Module = Hall" "$prefix/data/outLog.txt"
"$prefix/bin/hallpack" --version
