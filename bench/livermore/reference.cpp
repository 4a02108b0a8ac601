// The reference loops: each kernel written as the formula reads, over arrays
// declared for that kernel alone, with values of their own. Every execution
// ends in a compiler barrier, so the loop is recomputed from memory each time.
#include "bench/livermore/reference.h"

#include <math.h>

#include "support/barrier.h"

// Each number here needs a case in run_reference. Without one the call returns at once, and the
// benchmark would time an empty call.
const int reference_kernels[] = {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 18, 21, 22, 23, 24};
const int reference_kernel_count = sizeof reference_kernels / sizeof reference_kernels[0];

// Results that no other loop reads (kernels 3, 22, 24): visible to other
// files, so that the compiler must compute and store them.
double reference_sum;
int reference_minimum_at;
double reference_planck_y[1001], reference_planck_w[1001];

namespace {

// One-dimensional data, long enough for every kernel's reads past n.
double xa[1240], ya[1240], za1[1240], ua[1240], va[1240];
double xb[1240];  // kernel 4, which feeds on its own results
double xm[1001];  // kernel 24, with a planted minimum
double ws[1001];  // kernel 6
// Kernel 6 reads bm[k][i] with k < i < n, so its n may not exceed 64.
double bm[64][64];
double pxa[101][25], cxa[101][25], vya[25][101];
// Kernels 18 and 23 update rows 1 to 5 and read one row and one column to each side. Rows 0 and 6
// are therefore borders, and n may be at most 100.
double zam[7][101], zbm[7][101], zmm[7][101], zpm[7][101], zqm[7][101];
double zrm[7][101], zum[7][101], zvm[7][101], zzm[7][101];

// Values in [low, high) from a small congruential generator.
unsigned state = 12345u;
// Bits 8 to 23 of the state become a fraction below 1, so high is never reached. The first call
// moves the state from 12345 to 3554416254, whose bits give 56342 / 65536 = 0.86, or 1.36 for the
// range 0.5 to 1.5. The unsigned state wraps by design.
double next_value(double low, double high) {
    state = state * 1103515245u + 12345u;
    return low + (high - low) * ((state >> 8) & 0xffff) / 65536.0;
}
// All arrays draw from the one shared state, so adding, resizing or reordering a fill changes the
// values of every array filled after it.
void fill(double* a, int count, double low, double high) {
    for (int i = 0; i < count; ++i) a[i] = next_value(low, high);
}

const double q1 = 0.5, r1 = 0.25, t1 = 0.125;

void hydro(int n) {
    for (int k = 0; k < n; ++k) xa[k] = q1 + ya[k] * (r1 * za1[k + 10] + t1 * za1[k + 11]);
}

void inner_product(int n) {
    double q = 0.0;
    for (int k = 0; k < n; ++k) q = q + za1[k] * xa[k];
    reference_sum = q;
}

// Three bands, at k = 6, 503 and 1000. With n = 1001 the inner loop takes 200 steps, so the last
// band reads xb[994] to xb[1193], which is why xb is longer than n.
void banded(int n) {
    for (int k = 6; k < 1001; k += 497) {
        int lw = k - 6;
        double temp = xb[k - 1];
        for (int j = 4; j < n; j += 5) {
            temp = temp - xb[lw] * ya[j];
            ++lw;
        }
        xb[k - 1] = ya[4] * temp;
    }
}

// Each element needs the one just stored, so the steps form a chain. xa[0] is read but not written
// here.
void tridiagonal(int n) {
    for (int i = 1; i < n; ++i) xa[i] = za1[i] * (ya[i] - xa[i - 1]);
}

void linear_recurrence(int n) {
    for (int i = 1; i < n; ++i) {
        // Restarting from 0.01 keeps a result from building on its own value from the execution
        // before.
        ws[i] = 0.01;
        for (int k = 0; k < i; ++k) ws[i] = ws[i] + bm[k][i] * ws[i - k - 1];
    }
}

void equation_of_state(int n) {
    for (int k = 0; k < n; ++k)
        xa[k] = ua[k] + r1 * (za1[k] + r1 * ya[k]) +
                t1 * (ua[k + 3] + r1 * (ua[k + 2] + r1 * ua[k + 1]) +
                      t1 * (ua[k + 6] + q1 * (ua[k + 5] + q1 * ua[k + 4])));
}

void integrate_predictors(int n) {
    const double c0 = 0.3, d22 = 0.22, d23 = 0.23, d24 = 0.24, d25 = 0.25, d26 = 0.26, d27 = 0.27,
                 d28 = 0.28;
    for (int i = 0; i < n; ++i)
        pxa[i][0] = d28 * pxa[i][12] + d27 * pxa[i][11] + d26 * pxa[i][10] + d25 * pxa[i][9] +
                    d24 * pxa[i][8] + d23 * pxa[i][7] + d22 * pxa[i][6] +
                    c0 * (pxa[i][4] + pxa[i][5]) + pxa[i][2];
}

// Each column from 4 to 12 takes the next higher difference, with ar, br and cr rotating so that
// the old value is used before it is overwritten. With cxa 5 and old columns 4 and 5 holding 3 and
// 1, the new ones hold 5 and 5 - 3 = 2, and 2 - 1 = 1 is carried on.
void difference_predictors(int n) {
    for (int i = 0; i < n; ++i) {
        double ar = cxa[i][4];
        double br = ar - pxa[i][4];
        pxa[i][4] = ar;
        double cr = br - pxa[i][5];
        pxa[i][5] = br;
        ar = cr - pxa[i][6];
        pxa[i][6] = cr;
        br = ar - pxa[i][7];
        pxa[i][7] = ar;
        cr = br - pxa[i][8];
        pxa[i][8] = br;
        ar = cr - pxa[i][9];
        pxa[i][9] = cr;
        br = ar - pxa[i][10];
        pxa[i][10] = ar;
        cr = br - pxa[i][11];
        pxa[i][11] = br;
        // Column 13 needs the old column 12, so it is stored first.
        pxa[i][13] = cr - pxa[i][12];
        pxa[i][12] = cr;
    }
}

void first_sum(int n) {
    xa[0] = ya[0];
    for (int k = 1; k < n; ++k) xa[k] = xa[k - 1] + ya[k];
}

void first_difference(int n) {
    for (int k = 0; k < n; ++k) xa[k] = ya[k + 1] - ya[k];
}

// The three sweeps must stay apart: the second reads zbm from the row below and positions from all
// neighbours, so the first must be complete and the third may not yet have moved anything.
void explicit_hydro(int n) {
    const double t = 0.0037, s = 0.0041;
    for (int k = 1; k < 6; ++k)
        for (int j = 1; j < n; ++j) {
            // The divisor is the sum of two zmm values from 1.1 to 1.25, so it is at least 2.2.
            zam[k][j] = (zpm[k + 1][j - 1] + zqm[k + 1][j - 1] - zpm[k][j - 1] - zqm[k][j - 1]) *
                        (zrm[k][j] + zrm[k][j - 1]) / (zmm[k][j - 1] + zmm[k + 1][j - 1]);
            zbm[k][j] = (zpm[k][j - 1] + zqm[k][j - 1] - zpm[k][j] - zqm[k][j]) *
                        (zrm[k][j] + zrm[k - 1][j]) / (zmm[k][j] + zmm[k][j - 1]);
        }
    for (int k = 1; k < 6; ++k)
        for (int j = 1; j < n; ++j) {
            zum[k][j] = zum[k][j] + s * (zam[k][j] * (zzm[k][j] - zzm[k][j + 1]) -
                                         zam[k][j - 1] * (zzm[k][j] - zzm[k][j - 1]) -
                                         zbm[k][j] * (zzm[k][j] - zzm[k - 1][j]) +
                                         zbm[k + 1][j] * (zzm[k][j] - zzm[k + 1][j]));
            zvm[k][j] = zvm[k][j] + s * (zam[k][j] * (zrm[k][j] - zrm[k][j + 1]) -
                                         zam[k][j - 1] * (zrm[k][j] - zrm[k][j - 1]) -
                                         zbm[k][j] * (zrm[k][j] - zrm[k - 1][j]) +
                                         zbm[k + 1][j] * (zrm[k][j] - zrm[k + 1][j]));
        }
    for (int k = 1; k < 6; ++k)
        for (int j = 1; j < n; ++j) {
            zrm[k][j] = zrm[k][j] + t * zum[k][j];
            zzm[k][j] = zzm[k][j] + t * zvm[k][j];
        }
}

// The products are added to pxa, which is not cleared between executions. One execution adds 25
// products of at most 0.01 * 1.5, so an element grows by less than 0.375 each time.
void matrix_product(int n) {
    for (int k = 0; k < 25; ++k)
        for (int i = 0; i < 25; ++i)
            for (int j = 0; j < n; ++j) pxa[j][i] = pxa[j][i] + vya[k][i] * cxa[j][k];
}

void planckian(int n) {
    for (int k = 0; k < n; ++k) {
        // Both operands lie between 0.5 and 1.5, so the quotient stays above 1/3 and the exp(y) -
        // 1 below cannot come near 0.
        reference_planck_y[k] = ua[k] / va[k];
        reference_planck_w[k] = xa[k] / (exp(reference_planck_y[k]) - 1.0);
    }
}

// The update is in place: the neighbours at j - 1 and k - 1 already hold this sweep's values,
// those at j + 1 and k + 1 still the old ones. Swapping or splitting the loops carelessly changes
// the results.
void implicit_hydro(int n) {
    for (int j = 1; j < 6; ++j)
        for (int k = 1; k < n; ++k) {
            const double qa = zam[j + 1][k] * zrm[j][k] + zam[j - 1][k] * zbm[j][k] +
                              zam[j][k + 1] * zum[j][k] + zam[j][k - 1] * zvm[j][k] + zzm[j][k];
            // Moves 17.5% of the way to qa: from 0.2 with qa = 0.4 to 0.235.
            zam[j][k] = zam[j][k] + 0.175 * (qa - zam[j][k]);
        }
}

void first_minimum(int n) {
    int m = 0;
    for (int k = 1; k < n; ++k)
        if (xm[k] < xm[m]) m = k;
    reference_minimum_at = m;
}

// The executions of one kernel, its loop inlined here.
template <void (*Loop)(int n)>
void repeat(int n, int executions) {
    for (int e = 0; e < executions; ++e) {
        Loop(n);
        clobber_memory();
    }
}

}  // namespace

// Must run before the first run_reference, since the arrays start as zeros and kernel 22 would
// divide by them. A second call does not reset the generator and so gives other values.
void reference_setup() {
    fill(xa, 1240, 0.5, 1.5);
    fill(ya, 1240, 0.1, 0.9);  // below 1: kernels 4 and 5 stay bounded
    fill(za1, 1240, 0.1, 0.9);
    fill(ua, 1240, 0.5, 1.5);
    fill(va, 1240, 0.5, 1.5);
    fill(xb, 1240, 0.5, 1.5);
    fill(xm, 1001, 0.5, 1.5);
    fill(ws, 1001, 0.5, 1.5);
    fill(&bm[0][0], 64 * 64, 0.001, 0.01);
    fill(&pxa[0][0], 101 * 25, 0.5, 1.5);
    fill(&cxa[0][0], 101 * 25, 0.5, 1.5);
    fill(&vya[0][0], 25 * 101, 0.001, 0.01);
    double* two_d[] = {&zam[0][0], &zbm[0][0], &zmm[0][0], &zpm[0][0], &zqm[0][0],
                       &zrm[0][0], &zum[0][0], &zvm[0][0], &zzm[0][0]};
    for (double* a : two_d) fill(a, 7 * 101, 0.1, 0.25);
    for (int k = 0; k < 7; ++k)
        for (int j = 0; j < 101; ++j) zmm[k][j] += 1.0;  // divisors well away from 0
    xm[500] = xm[50] = xm[13] = -1.0;  // a minimum inside every part's span of kernel 24
}

// n is not checked against the array sizes, so the caller must respect them. An unlisted kernel
// does nothing.
void run_reference(int kernel, int n, int executions) {
    switch (kernel) {
    case 1: return repeat<hydro>(n, executions);
    case 3: return repeat<inner_product>(n, executions);
    case 4: return repeat<banded>(n, executions);
    case 5: return repeat<tridiagonal>(n, executions);
    case 6: return repeat<linear_recurrence>(n, executions);
    case 7: return repeat<equation_of_state>(n, executions);
    case 9: return repeat<integrate_predictors>(n, executions);
    case 10: return repeat<difference_predictors>(n, executions);
    case 11: return repeat<first_sum>(n, executions);
    case 12: return repeat<first_difference>(n, executions);
    case 18: return repeat<explicit_hydro>(n, executions);
    case 21: return repeat<matrix_product>(n, executions);
    case 22: return repeat<planckian>(n, executions);
    case 23: return repeat<implicit_hydro>(n, executions);
    case 24: return repeat<first_minimum>(n, executions);
    default: return;
    }
}
