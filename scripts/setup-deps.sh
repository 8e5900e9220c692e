#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (idempotent).
set -eu
pkgs=(build-essential cmake ninja-build ccache lld
      qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev libqt5sql5-sqlite
      qtquickcontrols2-5-dev qml-module-qtquick2 qml-module-qtquick-controls2
      qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qttest qml-module-qtquick-dialogs
      qml-module-qtwebengine qtwebengine5-dev qml-module-qt-labs-calendar
      qt5-image-formats-plugins libqt5svg5 libjpeg-turbo-progs
      libsqlite3-dev libssl-dev openssl zlib1g-dev libquazip1-qt5-dev libhttp-parser-dev
      libjsoncpp-dev libkf5kio-dev libsingleapplication-dev qttools5-dev-tools qttranslations5-l10n curl unzip zip chromium
      xvfb xdotool x11-apps desktop-file-utils dbus xdg-utils qml-module-qtquick-dialogs
      dolphin breeze-icon-theme xclip trayer x11-utils
      libgtest-dev libgmock-dev libbenchmark-dev
      apache2 apache2-utils tinyproxy rclone syncthing dosfstools mariadb-server libqt5sql5-mysql)
# Services that apache2, tinyproxy and mariadb-server install; the tests start their own instances.
apache_services=(apache2 apache-htcacheclean)
tinyproxy_services=(tinyproxy)
mariadb_services=(mariadb)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  # Only the installation needs root: the build and the program run as the user.
  if command -v sudo >/dev/null 2>&1; then
    echo "installing with sudo: ${missing[*]}" >&2
    exec sudo bash "$0" "$@"
  fi
  echo "missing packages (install them as root): ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"

# Keep Debian from starting the services during the installation: invoke-rc.d
# asks policy-rc.d, and 101 means "not allowed". An existing policy stays as it is.
policy=/usr/sbin/policy-rc.d
own_policy=
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' > "$policy"
  chmod 755 "$policy"
  own_policy=1
fi
remove_policy() { if [ -n "$own_policy" ]; then rm -f "$policy"; fi; }
trap remove_policy EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

# Stopped and disabled for good, whatever the init system: with systemd, through
# systemctl; otherwise through the System V links. Only for the packages this run
# installed: a server the machine's owner set up earlier is left alone.
services=()
[[ " ${missing[*]} " == *" apache2 "* ]] && services=("${apache_services[@]}")
[[ " ${missing[*]} " == *" tinyproxy "* ]] && services+=("${tinyproxy_services[@]}")
[[ " ${missing[*]} " == *" mariadb-server "* ]] && services+=("${mariadb_services[@]}")
for s in "${services[@]}"; do
  [ -e "/etc/init.d/$s" ] || [ -e "/lib/systemd/system/$s.service" ] || continue
  if [ -d /run/systemd/system ]; then
    systemctl disable --now "$s" >/dev/null 2>&1 || true
  else
    service "$s" stop >/dev/null 2>&1 || true
    systemctl disable "$s" >/dev/null 2>&1 || true
  fi
  update-rc.d "$s" disable >/dev/null 2>&1 || true
done
