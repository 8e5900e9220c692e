#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (idempotent).
set -eu
pkgs=(build-essential cmake ninja-build ccache pkg-config
      qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qtdeclarative5-dev libqt5sql5-sqlite
      qtquickcontrols2-5-dev qml-module-qtquick2 qml-module-qtquick-controls2
      qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qttest
      libsqlite3-dev libssl-dev openssl zlib1g-dev libquazip1-qt5-dev libhttp-parser-dev
      libjsoncpp-dev libsingleapplication-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      apache2 xvfb)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
