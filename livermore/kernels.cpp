// The single-threaded kernel set. Every formula is evaluated in the order its
// parentheses give and otherwise left to right, one rounding per operation:
// the checksums are compared with fixed tables to 16 significant digits.
#include "livermore/kernels.h"

#include <math.h>

#include "livermore/accounting.h"
#include "livermore/kernel_data.h"
#include "livermore/run_state.h"

namespace {

using namespace kd;
KernelDataRecord& K = KernelData;

// The larger of two values, the first when they are equal.
inline double larger(double a, double b) { return a > b ? a : b; }

// The loads of y[k] and z[k + 10], z[k + 11] fall at the same place within
// 4 KB as the stores of x[k - 23] and x[k - 36], x[k - 35] (x, y and z lie
// 1001 doubles apart; see kernel 12): in ascending order the loop ran at
// 0.78 to 0.86 of its rate on arrays that lie otherwise. The elements are
// computed in six sweeps over blocks of 8, sweep r taking the blocks at r,
// r + 48, r + 96, ...: the stores a block's loads can be mistaken for lie 15
// to 37 elements back, in blocks of other sweeps. A block is kept a loop
// (unroll 1): unrolled first, GCC judged its eight elements not worth
// vectorising, and scalar they ran at 0.57. Spans below 48 (part 3) keep the
// plain loop. Each element is computed as the formula reads; the elements
// are independent, so their order changes no bit. In part 1 the last
// iterations read z[1001..1011]: the head of g.
void kernel1_sweeps(int n, double q, double r, double t, double* __restrict__ xr,
                    const double* __restrict__ yr, const double* __restrict__ zr) {
    if (n < 48) {
        for (int k = 0; k < n; ++k) xr[k] = q + yr[k] * (r * zr[k + 10] + t * zr[k + 11]);
        return;
    }
    const int swept = n - n % 48;
    for (int r0 = 0; r0 < 48; r0 += 8)
        for (int b = r0; b < swept; b += 48)
#pragma GCC unroll 1
            for (int k = b; k < b + 8; ++k) xr[k] = q + yr[k] * (r * zr[k + 10] + t * zr[k + 11]);
    for (int k = swept; k < n; ++k) xr[k] = q + yr[k] * (r * zr[k + 10] + t * zr[k + 11]);
}

void kernel1() { kernel1_sweeps(RunState.span, K.q, K.r, K.t, x, y, z); }

void kernel2() {
    const int n = RunState.span;
    int ii = n;
    int ipntp = 0;
    do {
        const int ipnt = ipntp;
        ipntp = ipntp + ii;
        ii = ii / 2;
        int i = ipntp;
        for (int k = ipnt + 1; k < ipntp; k += 2) {
            i = i + 1;
            x[i] = x[k] - v[k] * x[k - 1] - v[k + 1] * x[k + 1];
        }
    } while (ii > 0);
}

void kernel3() {
    const int n = RunState.span;
    double q = 0.0;
    for (int k = 0; k < n; ++k) q = z[k] * x[k] + q;
    K.q = q;
}

void kernel4() {
    const int n = RunState.span;
    const int m = 497;
    // The reads of x run past index 1000 into y.
    for (int k = 6; k < 1001; k += m) {
        int lw = k - 6;
        double temp = x[k - 1];
        for (int j = 4; j < n; j += 5) {
            temp = temp - x[lw] * y[j];
            lw = lw + 1;
        }
        x[k - 1] = y[4] * temp;
    }
}

void kernel5() {
    const int n = RunState.span;
    for (int i = 1; i < n; ++i) x[i] = z[i] * (y[i] - x[i - 1]);
}

void kernel6() {
    const int n = RunState.span;
    for (int i = 1; i < n; ++i) {
        w[i] = 0.01;
        for (int k = 0; k < i; ++k) w[i] = w[i] + b[64 * k + i] * w[i - k - 1];
    }
}

void kernel7() {
    const int n = RunState.span;
    const double q = K.q, r = K.r, t = K.t;
    for (int k = 0; k < n; ++k) {
        x[k] = u[k] + r * (z[k] + r * y[k]) +
               t * (u[k + 3] + r * (u[k + 2] + r * u[k + 1]) +
                    t * (u[k + 6] + q * (u[k + 5] + q * u[k + 4])));
    }
}

// u1[l][k][j] is element 505 l + 5 k + j.
inline int at8(int l, int k, int j) { return 505 * l + 5 * k + j; }

void kernel8() {
    const int n = RunState.span;
    const int nl1 = 0, nl2 = 1;
    const double a11 = K.a11, a12 = K.a12, a13 = K.a13, a21 = K.a21, a22 = K.a22, a23 = K.a23,
                 a31 = K.a31, a32 = K.a32, a33 = K.a33, sig = K.sig;
    for (int kx = 1; kx < 3; ++kx) {
        for (int ky = 1; ky < n; ++ky) {
            du1[ky] = u1[at8(nl1, ky + 1, kx)] - u1[at8(nl1, ky - 1, kx)];
            du2[ky] = u2[at8(nl1, ky + 1, kx)] - u2[at8(nl1, ky - 1, kx)];
            du3[ky] = u3[at8(nl1, ky + 1, kx)] - u3[at8(nl1, ky - 1, kx)];
            u1[at8(nl2, ky, kx)] = u1[at8(nl1, ky, kx)] + a11 * du1[ky] + a12 * du2[ky] +
                                   a13 * du3[ky] +
                                   sig * (u1[at8(nl1, ky, kx + 1)] - 2.0 * u1[at8(nl1, ky, kx)] +
                                          u1[at8(nl1, ky, kx - 1)]);
            u2[at8(nl2, ky, kx)] = u2[at8(nl1, ky, kx)] + a21 * du1[ky] + a22 * du2[ky] +
                                   a23 * du3[ky] +
                                   sig * (u2[at8(nl1, ky, kx + 1)] - 2.0 * u2[at8(nl1, ky, kx)] +
                                          u2[at8(nl1, ky, kx - 1)]);
            u3[at8(nl2, ky, kx)] = u3[at8(nl1, ky, kx)] + a31 * du1[ky] + a32 * du2[ky] +
                                   a33 * du3[ky] +
                                   sig * (u3[at8(nl1, ky, kx + 1)] - 2.0 * u3[at8(nl1, ky, kx)] +
                                          u3[at8(nl1, ky, kx - 1)]);
        }
    }
}

void kernel9() {
    const int n = RunState.span;
    const double dm22 = K.dm22, dm23 = K.dm23, dm24 = K.dm24, dm25 = K.dm25, dm26 = K.dm26,
                 dm27 = K.dm27, dm28 = K.dm28, c0 = K.c0;
    for (int i = 0; i < n; ++i) {
        double* row = px + 25 * i;
        row[0] = dm28 * row[12] + dm27 * row[11] + dm26 * row[10] + dm25 * row[9] + dm24 * row[8] +
                 dm23 * row[7] + dm22 * row[6] + c0 * (row[4] + row[5]) + row[2];
    }
}

void kernel10() {
    const int n = RunState.span;
    for (int i = 0; i < n; ++i) {
        double* row = px + 25 * i;
        double ar = cx[25 * i + 4];
        double br = ar - row[4];
        row[4] = ar;
        double cr = br - row[5];
        row[5] = br;
        ar = cr - row[6];
        row[6] = cr;
        br = ar - row[7];
        row[7] = ar;
        cr = br - row[8];
        row[8] = br;
        ar = cr - row[9];
        row[9] = cr;
        br = ar - row[10];
        row[10] = ar;
        cr = br - row[11];
        row[11] = br;
        row[13] = cr - row[12];
        row[12] = cr;
    }
}

void kernel11() {
    const int n = RunState.span;
    x[0] = y[0];
    for (int k = 1; k < n; ++k) x[k] = x[k - 1] + y[k];
}

// x and y lie 1001 doubles apart in the block, 23 doubles short of 8 KB. In
// ascending order the load of y[k + 1] then falls at the same place within
// 4 KB as the store of x[k - 22] a few iterations earlier, and a processor
// that matches loads against older stores on the address bits below 4 KB
// first holds the load back as if it depended on that store: the loop ran at
// 0.76 of the rate it has on arrays that lie otherwise. So the elements are
// computed in four sweeps over blocks of 8, sweep r taking the blocks that
// start at r, r + 32, r + 64, ...: the stores that a block's loads can be
// mistaken for belong to the blocks 16 and 24 elements back, which another
// sweep writes. Each element is still its one subtraction; the elements are
// independent, so their order changes no bit. x[0 .. n - 1] and
// y[0 .. n] do not overlap (restrict), so the blocks are vectorised.
// Spans below 32 (part 3) keep the plain loop, where at most the last few
// loads meet such a store (behind the empty sweeps it ran at 0.64).
void kernel12_sweeps(int n, double* __restrict__ xr, const double* __restrict__ yr) {
    if (n < 32) {
        for (int k = 0; k < n; ++k) xr[k] = yr[k + 1] - yr[k];
        return;
    }
    const int swept = n - n % 32;
    for (int r = 0; r < 32; r += 8)
        for (int b = r; b < swept; b += 32)
            for (int k = b; k < b + 8; ++k) xr[k] = yr[k + 1] - yr[k];
    for (int k = swept; k < n; ++k) xr[k] = yr[k + 1] - yr[k];
}

void kernel12() { kernel12_sweeps(RunState.span, x, y); }

void kernel13() {
    const int n = RunState.span;
    for (int ip = 0; ip < n; ++ip) {
        double* pp = p + 4 * ip;
        const int i1 = (int)pp[0] & 63;
        const int j1 = (int)pp[1] & 63;
        pp[2] = pp[2] + b[64 * j1 + i1];
        pp[3] = pp[3] + c[64 * j1 + i1];
        pp[0] = pp[0] + pp[2];
        pp[1] = pp[1] + pp[3];
        int i2 = ((int)pp[0] & 63) - 1;
        int j2 = ((int)pp[1] & 63) - 1;
        pp[0] = pp[0] + y[i2 + 32];
        pp[1] = pp[1] + z[j2 + 32];
        i2 = i2 + K.e[i2 + 32];
        j2 = j2 + K.f[j2 + 32];
        h[64 * j2 + i2] = h[64 * j2 + i2] + 1.0;
    }
}

void kernel14() {
    const int n = RunState.span;
    const double flx = K.flx;
    int* const ix = K.ix;
    int* const ir = K.ir;
    for (int k = 0; k < n; ++k) {
        vx[k] = 0.0;
        xx[k] = 0.0;
        ix[k] = (int)grd[k];
        xi[k] = (double)ix[k];
        ex1[k] = ex[ix[k] - 1];
        dex1[k] = dex[ix[k] - 1];
    }
    for (int k = 0; k < n; ++k) {
        vx[k] = vx[k] + ex1[k] + (xx[k] - xi[k]) * dex1[k];
        xx[k] = xx[k] + vx[k] + flx;
        ir[k] = (int)xx[k];
        rx[k] = xx[k] - ir[k];
        ir[k] = (ir[k] & 2047) + 1;
        xx[k] = rx[k] + ir[k];
    }
    for (int k = 0; k < n; ++k) {
        rh[ir[k] - 1] = rh[ir[k] - 1] + (1.0 - rx[k]);
        rh[ir[k]] = rh[ir[k]] + rx[k];
    }
}

void kernel15() {
    const int n = RunState.span;
    double r = K.r, s = K.s, t = K.t;
    for (int j = 1; j < 7; ++j) {
        for (int k = 1; k < n; ++k) {
            const int jk = 101 * j + k;
            if (j + 1 >= 7) {
                vy[jk] = 0.0;
                continue;
            }
            t = vh[jk + 101] > vh[jk] ? 0.053 : 0.073;
            if (vf[jk] < vf[jk - 1]) {
                r = larger(vh[jk - 1], vh[jk + 101 - 1]);
                s = vf[jk - 1];
            } else {
                r = larger(vh[jk], vh[jk + 101]);
                s = vf[jk];
            }
            vy[jk] = sqrt(vg[jk] * vg[jk] + r * r) * t / s;
            if (k + 1 >= n) {
                vs[jk] = 0.0;
                continue;
            }
            if (vf[jk] < vf[jk - 101]) {
                r = larger(vg[jk - 101], vg[jk - 101 + 1]);
                s = vf[jk - 101];
                t = 0.073;
            } else {
                r = larger(vg[jk], vg[jk + 1]);
                s = vf[jk];
                t = 0.053;
            }
            vs[jk] = sqrt(vh[jk] * vh[jk] + r * r) * t / s;
        }
    }
    K.r = r;
    K.s = s;
    K.t = t;
}

#include "livermore/kernels_16_17.inc"

void kernel18() {
    const int n = RunState.span;
    K.t = 0.0037;
    K.s = 0.0041;
    const double t = K.t, s = K.s;
    for (int k = 1; k < 6; ++k) {
        for (int j = 1; j < n; ++j) {
            const int kj = 101 * k + j;
            za[kj] = (zp[kj + 101 - 1] + zq[kj + 101 - 1] - zp[kj - 1] - zq[kj - 1]) *
                     (zr[kj] + zr[kj - 1]) / (zm[kj - 1] + zm[kj + 101 - 1]);
            zb[kj] = (zp[kj - 1] + zq[kj - 1] - zp[kj] - zq[kj]) * (zr[kj] + zr[kj - 101]) /
                     (zm[kj] + zm[kj - 1]);
        }
    }
    for (int k = 1; k < 6; ++k) {
        for (int j = 1; j < n; ++j) {
            const int kj = 101 * k + j;
            zu[kj] =
                zu[kj] +
                s * (za[kj] * (zz[kj] - zz[kj + 1]) - za[kj - 1] * (zz[kj] - zz[kj - 1]) -
                     zb[kj] * (zz[kj] - zz[kj - 101]) + zb[kj + 101] * (zz[kj] - zz[kj + 101]));
            zv[kj] =
                zv[kj] +
                s * (za[kj] * (zr[kj] - zr[kj + 1]) - za[kj - 1] * (zr[kj] - zr[kj - 1]) -
                     zb[kj] * (zr[kj] - zr[kj - 101]) + zb[kj + 101] * (zr[kj] - zr[kj + 101]));
        }
    }
    for (int k = 1; k < 6; ++k) {
        for (int j = 1; j < n; ++j) {
            const int kj = 101 * k + j;
            zr[kj] = zr[kj] + t * zu[kj];
            zz[kj] = zz[kj] + t * zv[kj];
        }
    }
}

void kernel19() {
    const int n = RunState.span;
    double stb5 = K.stb5;
    for (int k = 0; k < n; ++k) {
        b5[k] = sa[k] + stb5 * sb[k];
        stb5 = b5[k] - stb5;
    }
    for (int i = 1; i <= n; ++i) {
        const int k = n - i;
        b5[k] = sa[k] + stb5 * sb[k];
        stb5 = b5[k] - stb5;
    }
    K.stb5 = stb5;
}

void kernel20() {
    const int n = RunState.span;
    const double t = K.t, s = K.s, dk = K.dk;
    for (int k = 0; k < n; ++k) {
        const double di = y[k] - g[k] / (xx[k] + dk);
        double dn = 0.2;
        if (di != 0.0) {
            dn = z[k] / di;
            if (t < dn) dn = t;
            if (s > dn) dn = s;
        }
        x[k] = ((w[k] + v[k] * dn) * xx[k] + u[k]) / (vx[k] + v[k] * dn);
        xx[k + 1] = (x[k] - xx[k]) * dn + xx[k];
    }
}

// Kernel 21 on its three members as the matrices they are: px[101][25],
// vy[25][101], cx[101][25]. They are distinct parts of the block and only px
// is written, which the parameters state (rows of known length, restrict):
// the compiler then knows that no store to px changes vy or cx and
// interchanges the i and j loops itself, as it does for separate arrays.
// Every px[j][i] still adds its 25 terms in the order k = 0 .. 24. Through
// the block's pointers it sees one object at offsets it cannot separate and
// keeps j innermost, a stride of 25 elements, at 0.4 of the speed.
void kernel21_rows(int n, double (*__restrict__ pxr)[25], const double (*__restrict__ vyr)[101],
                   const double (*__restrict__ cxr)[25]) {
    // k outermost: the order in which each px[j][i] sums its terms.
    for (int k = 0; k < 25; ++k)
        for (int i = 0; i < 25; ++i)
            for (int j = 0; j < n; ++j) pxr[j][i] = pxr[j][i] + vyr[k][i] * cxr[j][k];
}

void kernel21() {
    kernel21_rows(RunState.span, (double(*)[25])px, (const double(*)[101])vy,
                  (const double(*)[25])cx);
}

void kernel22() {
    const int n = RunState.span;
    for (int k = 0; k < n; ++k) {
        y[k] = u[k] / v[k];
        w[k] = x[k] / (exp(y[k]) - 1.0);
    }
}

void kernel23() {
    const int n = RunState.span;
    for (int j = 1; j < 6; ++j) {
        for (int k = 1; k < n; ++k) {
            const int jk = 101 * j + k;
            // In place: the point reads za[j][k-1] as already relaxed.
            const double qa = za[jk + 101] * zr[jk] + za[jk - 101] * zb[jk] + za[jk + 1] * zu[jk] +
                              za[jk - 1] * zv[jk] + zz[jk];
            za[jk] = za[jk] + 0.175 * (qa - za[jk]);
        }
    }
}

void kernel24() {
    const int n = RunState.span;
    int m = 0;
    for (int k = 1; k < n; ++k)
        if (x[k] < x[m]) m = k;
    K.m24 = m;
}

}  // namespace

namespace loops_serial {
#include "livermore/kernels_dispatch.inc"
}  // namespace loops_serial
