# Shared environment of the build scripts (sourced).
QM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The compiler cache lives in the invoking user's own cache folder, so that root and
# other users can both build; CCACHE_DIR overrides it (e.g. a cache shared by a team).
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere-ccache}
export CCACHE_BASEDIR=$QM_ROOT
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_COMPILERCHECK=content
# Worktrees and build folders share cached objects (debug info would name the folder).
export CCACHE_NOHASHDIR=1
QM_JOBS=${QM_JOBS:-$(nproc)}
mkdir -p "$CCACHE_DIR"

# The options of the run build (build-run): the program as a user runs it.
QM_RUN_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF -DQM_TSAN=OFF -DQM_WERROR=OFF -DQM_FUZZ=OFF
  -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF)

# Installs what is missing, then configures the build folder $1 with the remaining
# arguments and builds it. Every option a script relies on is passed on each call,
# so a folder configured earlier by hand cannot change what the script builds.
qm_configure_and_build() {
  local build=$1
  shift
  bash "$QM_ROOT/scripts/setup-deps.sh"
  cmake -S "$QM_ROOT" -B "$build" -G Ninja "$@"
  cmake --build "$build" -j "$QM_JOBS"
}
