#include "report/model/roofline_kernels.h"

#include <algorithm>

namespace {

const double word = 8;         // a double
const double int_bytes = 4;    // an int index
const double line_bytes = 64;  // what one gathered element brings in

// n elements gathered at random places of an array of `size` bytes.
double gathered(double n, double size) { return std::min(n * line_bytes, size); }

// The footprints: what each kernel's loops reach at length n (see
// livermore/kernel_data.h for the arrays' lengths).
double footprint1(int n) { return (3.0 * n + 11) * word; }       // x, y, z[.. n + 10]
double footprint2(int n) { return 4.0 * n * word; }              // x, v to 2n
double footprint3(int n) { return 2.0 * n * word; }              // x, z
double footprint4(int n) { return (0.6 * n + n) * word; }        // x: 3 rows of n/5; y at stride 5
double footprint5(int n) { return 3.0 * n * word; }              // x, y, z
double footprint6(int n) { return ((double)n * n + n) * word; }  // b's n rows of n, w
double footprint7(int n) { return (4.0 * n + 6) * word; }        // x, y, z, u[.. n + 5]
double footprint8(int n) { return (33.0 * n + 30) * word; }      // u1-u3 two planes, du1-du3
double footprint9(int n) { return 13.0 * n * word; }             // px rows' first 13
double footprint10(int n) { return 10.0 * n * word + n * line_bytes; }  // px[4..13], cx at 25
double footprint11(int n) { return 2.0 * n * word; }                    // x, y
double footprint12(int n) { return (2.0 * n + 1) * word; }              // x, y[.. n]
double footprint13(int n) {  // p, b, c and h gathered, y, z, e, f
    return 4.0 * n * word + 3 * gathered(n, 4096 * word) + 2 * 64 * word + 2 * 64 * int_bytes;
}
double footprint14(int n) {  // seven arrays of n, ix, ir, ex, dex and rh gathered
    return 7.0 * n * word + 2.0 * n * int_bytes + 2 * gathered(n, 1001 * word) +
           gathered(2.0 * n, 2048 * word);
}
double footprint15(int n) { return (32.0 * n + 21) * word; }      // vh, vf, vg 7 rows, vy 6, vs 5
double footprint16(int) { return 301 * int_bytes + 600 * word; }  // zone, plan, d
double footprint17(int n) { return 7.0 * n * word; }              // seven arrays of n
double footprint18(int n) { return 63.0 * (n + 1) * word; }       // nine arrays, 7 rows
double footprint19(int n) { return 3.0 * n * word; }              // sa, sb, b5
double footprint20(int n) { return (9.0 * n + 1) * word; }        // nine arrays, xx[.. n]
double footprint21(int n) { return (50.0 * n + 625) * word; }     // px, cx, vy 25 x 25
double footprint22(int n) { return 5.0 * n * word; }              // u, v, x, y, w
double footprint23(int n) { return (32.0 * n + 7) * word; }       // za 7 rows, five of 5 rows
double footprint24(int n) { return 1.0 * n * word; }              // x

// Per iteration: flops as the program counts them (livermore/kernel_data.cpp
// ops_table), then the bytes read and written, each element 8 bytes (an
// index 4) and counted once as it first comes into the loop.
const KernelTraffic kernel_table[24] = {
    {1, 5, 16, 8, footprint1},       // x[k] = q + y[k] * (r * z[k + 10] + t * z[k + 11])
    {2, 4, 32, 8, footprint2},       // x[i] = x[k] - v[k] x[k - 1] - v[k + 1] x[k + 1]
    {3, 2, 16, 0, footprint3},       // q = z[k] * x[k] + q
    {4, 2, 16, 0, footprint4},       // temp = temp - x[lw] * y[j]
    {5, 2, 16, 8, footprint5},       // x[i] = z[i] * (y[i] - x[i - 1])
    {6, 2, 16, 0, footprint6},       // w[i] = w[i] + b[64 k + i] * w[i - k - 1], w[i] held
    {7, 16, 24, 8, footprint7},      // x[k] from u[k .. k + 6], z[k], y[k]: one new u
    {8, 36, 72, 48, footprint8},     // three u planes: 3 new each; du1-du3 and u(nl2) stored
    {9, 17, 80, 8, footprint9},      // px row: 10 read, row[0] stored
    {10, 9, 80, 80, footprint10},    // cx and px[4..12] read, px[4..13] stored
    {11, 1, 8, 8, footprint11},      // x[k] = x[k - 1] + y[k]
    {12, 1, 8, 8, footprint12},      // x[k] = y[k + 1] - y[k]
    {13, 7, 80, 40, footprint13},    // p[4], b, c, y, z, e, f, h read; p[4], h stored
    {14, 11, 92, 88, footprint14},   // three loops: 12 elements read, 12 stored per k
    {15, 33, 48, 16, footprint15},   // vh, vf, vg: two new rows' elements each; vy, vs
    {16, 2, 16, 0, footprint16},     // a search step: two zone entries and plan (a long step
                                     // reads d[5] for 10 more flops)
    {17, 9, 40, 24, footprint17},    // vlr, vlin, vxne, vsp, vstp read; vxnd, vxne, ve3
    {18, 44, 184, 48, footprint18},  // three loops over nine arrays: 23 read, 6 stored
    {19, 6, 32, 16, footprint19},    // both sweeps: sa, sb read, b5 stored, twice
    {20, 26, 56, 16, footprint20},   // y, g, z, w, v, u, vx read; x, xx[k + 1] stored
    {21, 2, 16, 8, footprint21},     // px[j][i] = px[j][i] + vy[k][i] * cx[j][k]
    {22, 17, 24, 16, footprint22},   // y[k] = u[k] / v[k]; w[k] = x[k] / (exp(y[k]) - 1)
    {23, 11, 64, 8, footprint23},    // za of 3 rows, zr, zb, zu, zv, zz read; za stored
    {24, 1, 8, 0, footprint24},      // the first minimum of x
};

}  // namespace

const KernelTraffic* kernel_traffic(int kernel) {
    if (kernel < 1 || kernel > 24) return nullptr;
    return &kernel_table[kernel - 1];
}

double flops_per_byte(double flops, double bytes) { return bytes > 0 ? flops / bytes : 0; }
