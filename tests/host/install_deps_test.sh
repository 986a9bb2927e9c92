#!/usr/bin/env bash
# The package step of every start: with every package installed it asks dpkg and nothing else (no
# package lists fetched, nothing installed); with one missing it fetches the lists once and
# installs that one alone. dpkg-query and apt-get are stand-ins that record their calls.
set -euo pipefail
script=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
cat >"$bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
pkg=${!#}
if [ -n "${MISSING:-}" ] && [ "$pkg" = "$MISSING" ]; then exit 1; fi
printf installed
STUB
cat >"$bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$CALLS"
STUB
cat >"$bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
chmod +x "$bin"/*
export PATH="$bin:$PATH" CALLS="$bin/calls"

: >"$CALLS"
bash "$script"
[ ! -s "$CALLS" ] || { echo "apt-get was called with everything installed:"; cat "$CALLS"; exit 1; }

: >"$CALLS"
MISSING=qt6-translations-l10n bash "$script"
expected=$'update -qq\ninstall -y -qq --no-install-recommends qt6-translations-l10n'
[ "$(cat "$CALLS")" = "$expected" ] || { echo "unexpected apt-get calls:"; cat "$CALLS"; exit 1; }
echo "no apt-get when nothing is missing; one update and one install of the missing package otherwise"
