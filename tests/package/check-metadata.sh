#!/usr/bin/env bash
# The desktop metadata as `cmake --install` installs it, checked with the
# tools software centres and desktops trust:
#   - desktop-file-validate on the desktop entry,
#   - appstreamcli validate --strict --no-net on the metainfo,
#   - appstreamcli validate-tree on the install tree (the metainfo's
#     launchable is an installed desktop entry),
#   - the entry's Icon is installed in the hicolor theme.
# Any message, even a hint, fails; pedantic AppStream notes are not shown.
#
#   check-metadata.sh BUILD_DIR
#
# Exits 77 (skipped) when a tool is missing: `scripts/deps test` installs them.
set -euo pipefail

build_dir="$1"
id=org.tessaly.Tessaly

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/deps test)"
    exit 77
  fi
done

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
cmake --install "$build_dir" --prefix "$tree/usr" >/dev/null

failed=0
# report WHAT OUTPUT: fails the test when OUTPUT holds anything but
# appstreamcli's line of success and the file names it prints before it.
report() {
  local what="$1" output="$2" rest
  rest="$(grep -v -e '^$' -e '^✔ Validation was successful' -e '^[^ ]*\.xml$' <<<"$output" || true)"
  if [ -n "$rest" ]; then
    printf 'FAIL: %s:\n%s\n' "$what" "$output"
    failed=1
  else
    echo "PASS: $what"
  fi
}

desktop="$tree/usr/share/applications/$id.desktop"
metainfo="$tree/usr/share/metainfo/$id.metainfo.xml"
for file in "$desktop" "$metainfo"; do
  [ -f "$file" ] || { echo "FAIL: not installed: ${file#"$tree"}"; exit 1; }
done

report "desktop-file-validate $id.desktop" "$(desktop-file-validate "$desktop" 2>&1 || true)"
report "appstreamcli validate --strict --no-net $id.metainfo.xml" \
  "$(appstreamcli validate --strict --no-net "$metainfo" 2>&1 || true)"
report "appstreamcli validate-tree --strict --no-net" \
  "$(appstreamcli validate-tree --strict --no-net "$tree" 2>&1 || true)"

icon="$(sed -n 's/^Icon=//p' "$desktop")"
icons=("$tree"/usr/share/icons/hicolor/*/apps/"$icon".png)
if [ -n "$icon" ] && [ -f "${icons[0]}" ]; then
  echo "PASS: Icon=$icon is installed in hicolor (${#icons[@]} sizes)"
else
  echo "FAIL: Icon=$icon is not installed in share/icons/hicolor/*/apps"
  failed=1
fi

exit "$failed"
