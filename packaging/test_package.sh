#!/usr/bin/env bash
# Builds the Debian package, checks it with the desktop validators (and lintian when it is
# installed), unpacks it into a temporary root whose program folder is read-only, and starts
# the installed program offscreen: it must make its database in the user's data folder and
# reach the login window.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/helan-jxc_*.deb)
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libqt6widgets6*) ;; *) echo "FAIL: the shared-library dependencies are missing"; exit 1;; esac
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
case "$recommends" in *libqt6sql6-psql*postgresql-client*) ;; *) echo "FAIL: the server parts are not recommended"; exit 1;; esac

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/cn.helan.jxc.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/cn.helan.jxc.metainfo.xml"
for side in 16 32 48 256; do
  test -s "$work/root/usr/share/icons/hicolor/${side}x${side}/apps/helan-jxc.png"
done
test -s "$work/root/usr/share/helan-jxc/help/index.html"
# The manual page names every option and file.
man=$(zcat "$work"/root/usr/share/man/man1/helan_jxc.1.gz)
for word in --smoke-test --check --db-host= --db-port= --db-name= --db-user= --db-password= db.ini /etc/helan-jxc .pgpass; do
  case "$man" in *"$(printf '%s' "$word" | sed 's/-/\\-/g')"*|*"$word"*) ;; *) echo "FAIL: the manual page does not name $word"; exit 1;; esac
done
if command -v lintian >/dev/null; then
  lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"
fi

chmod -R a-w "$work/root/usr"
mkdir -p "$work/home" "$work/tmp" && mkdir -m 700 "$work/run"
out=$(env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" \
      QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$work/root/usr/bin/helan_jxc" --smoke-test)
echo "$out"
case "$out" in login-window-shown*) ;; *) echo "FAIL: the login window was not reached"; exit 1;; esac
test -s "$work/home/.local/share/helan-jxc/Data/db.edb" || { echo "FAIL: no database in the user data folder"; exit 1; }
test ! -e "$work/root/usr/bin/Data" || { echo "FAIL: wrote beside the installed program"; exit 1; }
echo "package test passed"
