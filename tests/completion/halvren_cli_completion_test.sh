#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the bash completion of halvren-cli as bash does on Tab: loads the script,
# finds the function that `complete -p` names, calls it with COMP_WORDS/COMP_CWORD and
# reads COMPREPLY.
# Usage: halvren_cli_completion_test.sh COMPLETION_SCRIPT HALVREN_CLI
set -uo pipefail
script=$1
cli=$2
failures=0

# shellcheck source=/dev/null
source "$script"
registration=$(complete -p halvren-cli 2>/dev/null)
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registration")
if [[ -z $function ]] || ! declare -F "$function" >/dev/null; then
  echo "FAIL: complete -p halvren-cli names no function: '$registration'"
  exit 1
fi

# complete WORD... : the candidates for the last word, one a line, sorted.
complete_words() {
  COMP_WORDS=("$cli" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" halvren-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# candidates CUR "WORDS": sets got to the candidates for CUR after WORDS, one a line,
# and typed to the command line as the user typed it.
candidates() {
  local cur=$1
  local -a words
  read -r -a words <<<"$2"
  typed="$cli ${words[*]} $cur<Tab>"
  got=$(complete_words "${words[@]}" "$cur")
}

# expect_for CUR "WORDS" EXPECTED... : the candidates for CUR after WORDS are exactly these.
expect_for() {
  candidates "$1" "$2"
  shift 2
  local want
  want=$(printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort)
  [[ $got == "$want" ]] || fail "'$typed': got [${got//$'\n'/ }], want [${want//$'\n'/ }]"
}

# expect_contains CUR "WORDS" CANDIDATE... : each of these is among the candidates.
expect_contains() {
  candidates "$1" "$2"
  shift 2
  local candidate
  for candidate in "$@"; do
    grep -qxF -- "$candidate" <<<"$got" || fail "'$typed' does not offer '$candidate'"
  done
}

# Every command and every option that --help lists is offered.
help=$("$cli" --help) || { echo "FAIL: $cli --help"; exit 1; }
help_commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p')
help_options=$(sed -n '/^Options:/,/^$/p' <<<"$help" | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,')
[[ $(wc -l <<<"$help_commands") -ge 7 ]] || fail "found only [$help_commands] under Commands: in --help"
[[ $(wc -l <<<"$help_options") -ge 10 ]] || fail "found only [$help_options] under Options: in --help"
offered_commands=$(complete_words "")
offered_options=$(complete_words "-")
for command in $help_commands; do
  grep -qxF -- "$command" <<<"$offered_commands" || fail "command '$command' of --help is not offered"
done
for option in $help_options; do
  grep -qxF -- "$option" <<<"$offered_options" || fail "option '$option' of --help is not offered"
done

# Commands, and the ones the help does not list yet on every build.
expect_for "pr" "" produce program
expect_for "ch" "" checksum
expect_for "ver" "-m PIC16F1827 -q" verify
expect_for "ver" "--model = PIC16F1827 --port /dev/ttyUSB0" verify
expect_contains "--se" "" --serial --serial-bytes --serial-file
expect_contains "--" "program" --log --count --no-verify

# Model names: the F and LF names of every "(L)" model of `halvren-cli models`.
models=$("$cli" models) || { echo "FAIL: $cli models"; exit 1; }
[[ $models == *"(L)"* ]] || fail "'$cli models' lists no F/LF model"
part_names=()
while IFS= read -r model; do
  model=${model%%$'\t'*}
  [[ $model == *"(L)"* ]] && part_names+=("${model/"(L)"/}" "${model/"(L)"/L}")
done <<<"$models"
expect_contains "" "-m" "${part_names[@]}"
expect_for "PIC16LF1827" "--model" PIC16LF1827
expect_for "PIC16LF1827" "--model =" PIC16LF1827

# Ports: the COM numbers, the serial devices, any path after a slash.
com_names=()
for n in {1..16}; do com_names+=("COM$n"); done
expect_contains "" "-p" "${com_names[@]}" /dev/tty
expect_for "COM1" "--port" COM1 COM10 COM11 COM12 COM13 COM14 COM15 COM16
expect_contains "/dev/tt" "-p" /dev/tty
expect_contains "" "--baud" 1200 9600 56000
expect_for "fl" "--serial" flash:
expect_for "" "--serial-bytes" 1 2 3 4

# Files for the FILE of a command and for the file options; nothing else once the
# command has its file.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch blink.hex counter.hex "with blank.hex"
expect_for "" "program" blink.hex counter.hex "with blank.hex"
expect_for "w" "read" "with blank.hex"
expect_for "b" "-m PIC16F1827 checksum" blink.hex
expect_for "c" "produce --serial flash : 0x700 --count 3" counter.hex
expect_for "" "--log" blink.hex counter.hex "with blank.hex"
expect_for "" "--serial-file" blink.hex counter.hex "with blank.hex"
expect_for "" "program blink.hex"
expect_for "" "erase"
expect_for "" "models"

if ((failures > 0)); then
  echo "$failures completion check(s) failed"
  exit 1
fi
echo "completion checks passed"
