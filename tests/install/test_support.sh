# Shared by the install tests: failing with a message, peers that may be
# missing, a scratch folder, and running a command with the source and build
# folders hidden, so that nothing can be found there.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A missing program skips the test (status 77), or fails it where
# TERRIX_REQUIRE_PEERS=1, as on a machine set up by scripts/install-deps.sh.
need() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null 2>&1 && continue
    if [[ "${TERRIX_REQUIRE_PEERS:-}" == 1 ]]; then
      fail "$program (not on PATH) is missing, and TERRIX_REQUIRE_PEERS=1 needs it"
    fi
    echo "SKIP: $program is not on PATH"
    exit 77
  done
}

# A scratch folder outside the source and build folders, removed at the end.
make_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/terrix-install-test.XXXXXX")
  trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
}

# How to get a mount namespace of our own: as root directly, else as a user
# mapped to root in a user namespace of its own.
hiding_command() {
  if unshare --mount true 2>/dev/null; then
    echo "unshare --mount"
  elif unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "unshare --user --map-root-user --mount"
  else
    echo ""
  fi
}

# Runs "$@" in a mount namespace of its own in which an empty folder lies over
# each of the given folders: the build folder renamed away, as far as the
# command can tell, while the other tests go on using it.
#   run_hidden "FOLDER1 FOLDER2" command args...
run_hidden() {
  local folders=$1
  shift
  local unshare
  unshare=$(hiding_command)
  if [[ -z $unshare ]]; then
    # Where no namespace can be made (a container without the right), the
    # commands run with the folders in sight; that nothing installed names
    # them is checked on its own, so the run still shows the tree stands alone.
    echo "note: no mount namespace can be made here (unshare): running without hiding $folders" >&2
    "$@"
    return
  fi
  # shellcheck disable=SC2086
  $unshare sh -c '
    for folder in $1; do
      [ -d "$folder" ] && { mount -t tmpfs -o size=1m terrix-hidden "$folder" || exit 125; }
    done
    shift
    exec "$@"' hide "$folders" "$@"
}
