#!/usr/bin/env bash
# Runs a Windows program under Wine as the Linux end-to-end scripts run a
# Linux one: wine_program.sh PROGRAM.exe [ARGS...]
# The program's console text ends its lines with CR LF (the C run time's
# text-mode standard output, as on Windows); every line is checked to end so,
# then given to the caller with LF, and the paths Wine shows as Z:\dir\file
# are given as /dir/file. Nothing else is changed. A line without its CR
# ends the run with status 86, a status no program of the suite uses.
set -u
exe=$1
shift
wine=${SUITE_WINE:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine.sh}
convert() {
    perl -e '
        my $bad = 0;
        while (my $line = <STDIN>) {
            if ($line =~ s/\r\n\z/\n/) { } elsif ($line =~ /\n\z/) { $bad = 1; }
            $line =~ s{Z:(\\[^\s]*)}{ my $p = $1; $p =~ tr{\\}{/}; $p }ge;
            print $line;
        }
        exit($bad ? 86 : 0);'
}
"$wine" "$exe" "$@" 2> >(convert >&2) | convert
status=("${PIPESTATUS[@]}")
wait
[ "${status[1]}" -eq 0 ] || { echo "wine_program.sh: a console line without CR LF" >&2; exit 86; }
exit "${status[0]}"
