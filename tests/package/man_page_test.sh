#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A manual page renders without a warning from man, names its program, and shows every
# command and option that the program's --help lists (for a program that has --help).
# Usage: man_page_test.sh PAGE NAME [PROGRAM]
set -uo pipefail
page=$1
name=$2
program=${3:-}
failures=0

[[ -s $page ]] || { echo "FAIL: no manual page $page"; exit 1; }
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
rendered=$(LC_ALL=C MANWIDTH=100 man --warnings -l "$page" 2>"$warnings" | col -bx)
if [[ -s $warnings ]]; then
  echo "FAIL: man warns about $page:"
  cat "$warnings"
  failures=$((failures + 1))
fi
grep -q "^NAME" <<<"$rendered" || { echo "FAIL: $page has no NAME section"; failures=$((failures + 1)); }
grep -qE "^ *$name +- " <<<"$rendered" || { echo "FAIL: the NAME line of $page does not name $name"; failures=$((failures + 1)); }

if [[ -z $program ]]; then
  ((failures == 0)) || exit 1
  echo "$page: renders"
  exit 0
fi
help=$("$program" --help) || { echo "FAIL: $program --help"; exit 1; }

# Options: every -x and --word at the start of an indented line of --help, and those that
# follow it after a comma ("-m, --model NAME").
options=$(grep -E '^ +-' <<<"$help" | sed -E 's/^ +//' | grep -oE '^(--?[a-z][a-z-]*)(, --?[a-z][a-z-]*)*' | tr ',' '\n' | tr -d ' ')
# Commands: the first word of each line under "Commands:".
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p')
[[ -n $options ]] || { echo "FAIL: found no option in $program --help"; exit 1; }
for word in $options $commands; do
  grep -qE -- "(^|[^a-z-])$word([^a-z-]|\$)" <<<"$rendered" || {
    echo "FAIL: $page does not show '$word' of --help"
    failures=$((failures + 1))
  }
done

if ((failures > 0)); then
  echo "$failures manual page check(s) failed"
  exit 1
fi
echo "$page: renders, names $(wc -w <<<"$options $commands") options and commands of --help"
