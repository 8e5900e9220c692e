# Shared environment of the build scripts (sourced).
QM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/quillmere-ccache}
export CCACHE_BASEDIR=$QM_ROOT
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_COMPILERCHECK=content
QM_BUILD=${QM_BUILD:-$QM_ROOT/build}
QM_JOBS=${QM_JOBS:-$(nproc)}
mkdir -p "$CCACHE_DIR"

qm_configure_and_build() {
  bash "$QM_ROOT/scripts/setup-deps.sh"
  cmake -S "$QM_ROOT" -B "$QM_BUILD" -G Ninja "$@" >/dev/null
  cmake --build "$QM_BUILD" -j "$QM_JOBS"
}
