#!/usr/bin/env bash
# Inspects the machine code of one Livermore loops program (Loops or
# LoopsOMP), whose kernel files are built for vectorisation:
#  - the kernels whose result depends on the order of their additions (sums,
#    recurrences, searches) hold no packed addition or subtraction: a sum the
#    compiler vectorises keeps its order (products packed, then added one at a
#    time, lane by lane), and no sum is split into partial sums combined at
#    the end, which would need packed adds;
#  - the kernels that add into bins through an index table (13, 14) hold no
#    scatter store, the only way to vectorise those updates;
#  - no kernel holds a fused multiply-add;
#  - the element-wise kernels 1, 7, 12, 18 and 21 are vectorised (packed
#    arithmetic), so the check above is made on a vectorising build.
# With a report file (GCC's -fopt-info-vec-optimized output) and the kernel
# source it also lists the loops the compiler vectorised, by kernel.
# Usage: check_vectorised_kernels.sh PROGRAM [REPORT SOURCE]
set -u
program=$1 report=${2:-} source=${3:-}
command -v objdump >/dev/null || { echo "objdump not found (binutils)"; exit 1; }
listing=$(objdump -d --no-show-raw-insn -C "$program") || exit 1

# Bodies of the functions that hold kernel K: the kernel itself, the
# repetition loop it is inlined into, its OpenMP outlined regions, and for
# kernel 16 the repetition loop that passes its search bounds.
kernel_code() {
    local pat="::kernel$1[>(]"
    [ "$1" = 16 ] && pat="$pat|::run16\\("
    awk -v pat="$pat" '/^[0-9a-f]+ <.*>:$/ { inside = ($0 ~ pat) } inside' <<<"$listing"
}

packed_add='\sv?(add|sub|hadd|hsub|addsub|dp|min|max)pd\s'
packed_any='\sv?(add|sub|mul|div)pd\s'
scatter='\sv(p)?scatter|\svpconflict'
fused='\sv?f(n)?m(add|sub)'

status=0
order_kept="3 4 5 6 11 16 17 19 20 23 24"
vectorised="1 7 12 18 21"
for k in $(seq 1 24); do
    code=$(kernel_code "$k")
    if [ -z "$code" ]; then
        echo "FAIL: no code of kernel $k in $program"
        status=1
        continue
    fi
    if [[ " $order_kept " == *" $k "* ]]; then
        found=$(grep -E "$packed_add" <<<"$code")
        if [ -n "$found" ]; then
            echo "FAIL: kernel $k, whose additions must keep their order, has packed adds:"
            echo "$found"
            status=1
        fi
    fi
    if [ "$k" = 13 ] || [ "$k" = 14 ]; then
        found=$(grep -E "$scatter" <<<"$code")
        if [ -n "$found" ]; then
            echo "FAIL: kernel $k scatters its bin updates:"
            echo "$found"
            status=1
        fi
    fi
    found=$(grep -E "$fused" <<<"$code")
    if [ -n "$found" ]; then
        echo "FAIL: fused multiply-add in kernel $k:"
        echo "$found"
        status=1
    fi
    if [[ " $vectorised " == *" $k "* ]] && ! grep -qE "$packed_any" <<<"$code"; then
        echo "FAIL: kernel $k is not vectorised (no packed arithmetic)"
        status=1
    fi
done

# The compiler's own account: every loop or block it vectorised, by kernel.
if [ -n "$report" ]; then
    if [ ! -s "$report" ]; then
        echo "FAIL: no vectorisation report $report"
        status=1
    else
        echo "Vectorised, by the compiler's report:"
        awk -F: -v src="$source" '
            BEGIN {
                while ((getline line < src) > 0) {
                    ++n
                    if (match(line, /^void kernel[0-9]+[(_]/)) kernel = substr(line, 12, RLENGTH - 12)
                    owner[n] = kernel
                }
            }
            / optimized: / && !/versioned/ {
                sub(/^ *optimized: */, "", $5)
                printf "  kernel %s, line %s: %s\n", owner[$2], $2, $5
            }' "$report" | sort -u -k2,2n -k4,4n
    fi
fi

[ $status -eq 0 ] && echo "OK: sums and recurrences keep their order; no scatter, no fused multiply-add"
exit $status
