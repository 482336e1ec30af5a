# Sourced by the scripts of scripts/ (it is not one of them): the usage, the reading of the
# arguments, the words of the errors and the defaults, the same in every script.
#
#   . "$(dirname "$0")/lib.sh"
#   parse_args 1 --fresh --build= -- "$@"   # at most one argument; a flag and an option with a value
#   set -- ${args[@]+"${args[@]}"}          # the arguments; $opt_fresh is 1 or 0, $opt_build a text
#
# The usage is the script's head comment, each line after the first up to the first line that is
# not a comment. -h and --help show it wherever they stand and end with 0; an unknown option, a
# missing value or too many arguments end with 2, the error and the usage on standard error.
# Defines $me (the script's name) and $root (the source tree); parse_args also $jobs (from JOBS,
# else every processor).
set -euo pipefail

me=${0##*/}
root=$(cd "$(dirname "$0")/.." && pwd)

usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; }

# usage_error MESSAGE: the message and the usage on standard error, status 2.
usage_error() {
  echo "$me: $*" >&2
  usage >&2
  exit 2
}

# parse_args MAX [OPTION...] -- ARG...: reads ARG into $args (at most MAX that are not options).
# An OPTION is a flag, --NAME, that sets $opt_NAME to 1 (0 when absent), or --NAME= for one that
# takes a value, as --NAME VALUE or --NAME=VALUE, into $opt_NAME ("" when absent); dashes in NAME
# become underscores. "--" ends the options.
parse_args() {
  local max=$1 known_opt name var value known
  shift
  local -a flags=() valued=()
  while (($#)) && [[ $1 != -- ]]; do
    if [[ $1 == *= ]]; then valued+=("${1%=}"); else flags+=("$1"); fi
    shift
  done
  (($#)) && shift
  for known_opt in ${flags[@]+"${flags[@]}"}; do
    var=${known_opt#--}
    printf -v "opt_${var//-/_}" 0
  done
  for known_opt in ${valued[@]+"${valued[@]}"}; do
    var=${known_opt#--}
    printf -v "opt_${var//-/_}" ''
  done
  args=()
  while (($#)); do
    case $1 in
      -h | --help) usage; exit 0 ;;
      --) shift; args+=("$@"); break ;;
      --*=*) name=${1%%=*}; value=${1#*=} ;;
      -*) name=$1; value= ;;
      *) args+=("$1"); shift; continue ;;
    esac
    var=opt_${name#--}
    var=${var//-/_}
    known=0
    for known_opt in ${flags[@]+"${flags[@]}"}; do
      [[ $name == "$known_opt" ]] || continue
      [[ $1 == "$name" ]] || usage_error "option '$name' takes no argument"
      printf -v "$var" 1
      known=1
    done
    for known_opt in ${valued[@]+"${valued[@]}"}; do
      [[ $name == "$known_opt" ]] || continue
      known=1
      if [[ $1 == "$name" ]]; then
        (($# >= 2)) || usage_error "option '$name' requires an argument"
        value=$2
        shift
      fi
      printf -v "$var" '%s' "$value"
    done
    ((known)) || usage_error "unknown option '$1'"
    shift
  done
  ((${#args[@]} <= max)) || usage_error "too many arguments (at most $max)"
  # The parallelism of the builds and the tests: JOBS, else every processor.
  jobs=${JOBS:-$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)}
  case $jobs in
    "" | *[!0-9]* | 0) usage_error "JOBS must be a whole number above 0, not '$jobs'" ;;
  esac
}

# configure BUILD [CMAKE-OPTION...]: configures the tree BUILD with these options and then those
# of $CMAKE_ARGS (split at blanks).
configure() {
  local build=$1
  shift
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build" "$@" ${CMAKE_ARGS:-} >/dev/null
}

# build_and_test BUILD: builds every target of BUILD and runs every test, $jobs at a time; a tree
# with no test at all fails.
build_and_test() {
  cmake --build "$1" -j "$jobs"
  ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$jobs"
}
