#!/usr/bin/env bash
# Inspects the machine code of one MFLOPS program:
#  - its kernel functions (and their OpenMP outlined bodies) use scalar
#    arithmetic only, one word per instruction, in the build's precision;
#  - run_passes calls the kernel once per pass rather than having it inlined,
#    where the optimiser could fuse passes.
# Usage: check_scalar_kernels.sh PROGRAM NAMESPACE single|double
set -u
program=$1 namespace=$2 form=$3
command -v objdump >/dev/null || { echo "objdump not found (binutils)"; exit 1; }
listing=$(objdump -d --no-show-raw-insn -C "$program") || exit 1

# Bodies of the functions whose name line matches the pattern.
bodies() {
    awk -v pat="$1" '/^[0-9a-f]+ <.*>:$/ { inside = ($0 ~ pat) } inside' <<<"$listing"
}

status=0
kernels=$(bodies "<${namespace}::kernel_(2|8|32)\\(")
count=$(grep -cE '^[0-9a-f]+ <' <<<"$kernels")
if [ "$count" -lt 3 ]; then
    echo "FAIL: found $count kernel functions of $namespace in $program"
    exit 1
fi
echo "$count kernel functions of $namespace"

packed=$(grep -E '\sv?(add|sub|mul|div|hadd|hsub|addsub|max|min)p[sd]\s|\sv?f(n)?m(add|sub)[0-9]*p[sd]\s|\sv?cvt(ps2pd|pd2ps)\s' <<<"$kernels")
if [ -n "$packed" ]; then
    echo "FAIL: packed arithmetic in the kernels:"
    echo "$packed"
    status=1
fi
fused=$(grep -E '\sv?f(n)?m(add|sub)' <<<"$kernels")
if [ -n "$fused" ]; then
    echo "FAIL: fused multiply-add in the kernels:"
    echo "$fused"
    status=1
fi

if [ "$form" = single ]; then
    required="addss mulss subss"
    forbidden='\sv?(add|sub|mul)sd\s'
else
    required="addsd mulsd subsd cvtss2sd cvtsd2ss"
    forbidden='\sv?(add|sub|mul)ss\s'
fi
for insn in $required; do
    if ! grep -qE "\sv?$insn\s" <<<"$kernels"; then
        echo "FAIL: no $insn in the kernels ($form precision expected)"
        status=1
    fi
done
wrong=$(grep -E "$forbidden" <<<"$kernels")
if [ -n "$wrong" ]; then
    echo "FAIL: arithmetic in the other precision ($form expected):"
    echo "$wrong"
    status=1
fi

passes=$(bodies '<run_passes\(')
if ! grep -qE '\scall\s+\*' <<<"$passes"; then
    echo "FAIL: run_passes does not call the kernel through the set once per pass"
    status=1
fi

[ $status -eq 0 ] && echo "OK: scalar $form arithmetic only; one kernel call per pass"
exit $status
