#!/usr/bin/env bash
# Renders the manual page as man(1) shows it, in ASCII and in UTF-8, and
# checks that the program's fixed texts come out exactly: scripts rely on
# their blanks. Every message of the program's table and every start-up
# notice of TALVEX.EXE must be there too. The banner's " ver 1.01" is a
# fixed text of the program, taken from the tests' expected output; the
# page's header names the package's VERSION.
#
#   fixed_texts.sh GROFF PAGE ERROR_MESSAGES_SOURCE VERSION
set -euo pipefail
groff=$1 page=$2 messages_source=$3 version=$4

expected_source=$(dirname "$0")/../support/expected_output.h
banner=$(sed -n 's/.*kBanner\[\] = "\(.*\)\\r\\n";$/\1/p' "$expected_source")
if [ -z "$banner" ]; then
  echo "no banner read from $expected_source" >&2
  exit 1
fi

# Texts that stand as whole lines of the page, indentation aside.
lines=(
  'Usage:  TALVEX <makefilename>'
  '"NAME" does not exist'
  "$banner"
  'Bad command or file name'
  'MESSAGE in module TALVEX   at address SSSS:OOOO'
  'Press any key to return to system'
  'compdir\RC  -L"lib" -I"inc" [-CONS|-GUI] [-g"icon"] source'
  'C:\RCW\RC  -L"C:\RCW" -I"C:\RCW" -GUI -g"app.ico" main.src'
)
mapfile -t messages < <(sed -n 's/^ *{k[A-Za-z]*, "\(.*\)"},$/\1/p' "$messages_source")
if [ "${#messages[@]}" = 0 ]; then
  echo "no messages read from $messages_source" >&2
  exit 1
fi
lines+=("${messages[@]}")
# TALVEX.EXE's start-up notices, each ended by CR LF and DOS's "$".
notices_source=$(dirname "$0")/../../platform/msdos/entry.S
mapfile -t notices < <(sed -n 's/.*"\([^"]*\)\\r\\n\$".*/\1/p' "$notices_source")
if [ "${#notices[@]}" = 0 ]; then
  echo "no start-up notices read from $notices_source" >&2
  exit 1
fi
lines+=("${notices[@]}")
# Two-line messages: the second line begins with a blank of its own.
pairs=("ERROR!" " '=' missing in line N" "Error!" " No Source File Given")

# The longest DOS values the manual gives are those the cross-host check
# holds the DOS build to.
limits_source=$(dirname "$0")/../differential/comparison.cpp
limit() { sed -n "s/.*{&BuildSettings::$1, \([0-9]*\)}.*/\1/p" "$limits_source" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }
limits="is $(limit sourceFile) bytes for file and $(limit compilerDir) for comp"
if ! tr '\n' ' ' <"$page" | grep -qF -- "$limits"; then
  echo "$page: no [$limits], the DOS limits of $limits_source" >&2
  exit 1
fi

warnings=$("$groff" -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi

failed=0
for device in ascii utf8; do
  text=$("$groff" -man -T"$device" -P-cbou -rLL=80n "$page")
  stripped=$(sed 's/^ *//' <<<"$text")
  for line in "${lines[@]}"; do
    if ! grep -qxF -- "$line" <<<"$stripped"; then
      echo "-T$device: no line [$line]" >&2
      failed=1
    fi
  done
  for ((i = 0; i < ${#pairs[@]}; i += 2)); do
    if ! awk -v first="${pairs[i]}" -v second="${pairs[i + 1]}" '
        want != "" && $0 == want { found = 1 }
        { want = ""; if (match($0, /^ */) && substr($0, RLENGTH + 1) == first) want = substr($0, 1, RLENGTH) second }
        END { exit !found }' <<<"$text"; then
      echo "-T$device: no line [${pairs[i]}] followed by [${pairs[i + 1]}]" >&2
      failed=1
    fi
  done
  if ! grep -q "^TALVEX $version " <<<"$text"; then
    echo "-T$device: the page is not that of version $version" >&2
    failed=1
  fi
done
exit "$failed"
