#include "livermore/kernel_data.h"

#include <string.h>

#include "livermore/run_state.h"
#include "livermore/verification.h"
#include "platform/perf_counter.h"

// Static storage: zero-filled at load, so entries no setup writes (zone and
// plan above 4m before the first setup, ir, the search results) start at 0.
KernelDataRecord KernelData;

// Loop length n of every kernel in each part.
const int span_table[part_count][kernel_slots] = {
    {0,  1001, 101, 1001, 1001, 1001, 64,  995,  100, 101, 101, 1001, 1000,
     64, 1001, 101, 75,   101,  100,  101, 1000, 101, 101, 100, 1001},
    {0,  101, 101, 101, 101, 101, 32,  101, 100, 101, 101, 101, 100,
     32, 101, 101, 40,  101, 100, 101, 100, 50,  101, 100, 101},
    {0, 27, 15, 27, 27, 27, 8,  21, 14, 15, 15, 27, 26,
     8, 27, 15, 15, 15, 14, 15, 26, 20, 15, 14, 27},
};

// Repetitions per pass before the calibrated scale is applied; chosen so
// that every kernel does a similar amount of work per pass.
const int base_repeat_table[part_count][kernel_slots] = {
    {0, 7, 67, 9, 14, 10, 3, 4, 10, 36, 34, 11, 12, 36, 2, 1, 25, 35, 2, 39, 1, 1, 11, 8, 5},
    {0, 40, 40, 53, 70, 55, 7, 22, 6, 21, 19, 64, 68, 41, 10, 1, 27, 20, 1, 23, 8, 1, 7, 5, 31},
    {0, 28, 46, 37, 38, 40, 21, 20, 9, 26, 25, 46, 48, 31, 8, 1, 14, 26, 2, 28, 7, 1, 8, 7, 23},
};

// Floating-point operations of one inner iteration, the same in every part.
const double ops_table[kernel_slots] = {
    0, 5, 4, 2, 2, 2, 2, 16, 36, 17, 9, 1, 1, 7, 11, 33, 10, 9, 44, 6, 26, 2, 17, 11, 1,
};

void signal_fill(double* out, int count) {
    // Each operation rounds to double on its own: the reference checksums
    // depend on the last bits of these values.
    double fuzz = 0.0012345;
    double buzz = 1.0 + fuzz;
    const double fizz = 1.1 * fuzz;
    for (int i = 0; i < count; ++i) {
        buzz = (1.0 - fuzz) * buzz + fuzz;
        out[i] = (buzz - fizz) * 0.1;
        fuzz = -fuzz;
    }
}

// A floating-point form of the minimal standard generator; one seed a part.
void make_random_indices() {
    static const double seeds[part_count] = {256.0, 12491249.0, 1499352848.0};
    const double modulus = 2147483647.0;
    double state = seeds[RunState.part];
    for (int i = 0; i < 1001; ++i) {
        state = state * 16807.0;
        state = state - (double)(int)(state / modulus) * modulus;
        int value = 1 - (int)(state * 1000.0 / -modulus);
        KernelData.ix[i] = value;
        if (value > 1001 || value < 1) KernelData.ix[i] = i + 1;
    }
}

static void fill_scalars() {
    double s[scalar_count];
    signal_fill(s, scalar_count);
    KernelDataRecord& k = KernelData;
    double* const fields[scalar_count] = {
        &k.a11,  &k.a12,  &k.a13,   &k.a21, &k.a22,  &k.a23,    &k.a31,  &k.a32,  &k.a33,  &k.ar,
        &k.br,   &k.c0,   &k.cr,    &k.di,  &k.dk,   &k.dm22,   &k.dm23, &k.dm24, &k.dm25, &k.dm26,
        &k.dm27, &k.dm28, &k.dn,    &k.e3,  &k.e6,   &k.expmax, &k.flx,  &k.q,    &k.qa,   &k.r,
        &k.ri,   &k.s,    &k.scale, &k.sig, &k.stb5, &k.t,      &k.xnc,  &k.xnei, &k.xnm,
    };
    for (int i = 0; i < scalar_count; ++i) *fields[i] = s[i];
}

void init_kernel_data(int kernel) {
    using namespace kd;
    KernelDataRecord& K = KernelData;
    const int n = RunState.span;

    // Three fresh runs of the generator: members u..sb, members p..u3, and
    // the scalars. The second and third therefore start with u[0]'s value.
    signal_fill(K.block, first_fill_count);
    signal_fill(K.block + kd_offset::p, second_fill_count);
    fill_scalars();

    double value = 1.0;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 512; ++i) {
            p[4 * i + j] = value;
            value = value + 0.5;
        }
    }
    for (int i = 0; i < 96; ++i) {
        K.e[i] = 1;
        K.f[i] = 1;
    }
    make_random_indices();
    for (int k = 0; k < 1001; ++k) {
        dex[k] = dex[k] * -100.0;
        grd[k] = (double)K.ix[k];
    }
    K.flx = 0.001;

    d[0] = 1.01980486428764;
    for (int i = 1; i < 300; ++i) d[i] = 0.0001 / d[i - 1] + d[i - 1];

    // Kernel 16's search tables, built for its own span whichever kernel is
    // being set up; zone[2m] = m is the entry that ends every search.
    const int m = RunState.kernel16_span;
    const double dm = d[m - 1];
    for (int r = 0; r < 4; ++r) {
        for (int k = 1; k <= m; ++k) {
            const int j = r * m + k - 1;
            plan[j] = ((k + 1.0) / k) * dm;
            K.zone[j] = 2 * k;
        }
    }
    K.zone[2 * m] = m;

    if (kernel == 16) {
        K.r = d[n - 1];
        K.s = d[n - 2];
        K.t = d[n - 3];
        K.k2 = 0;
        K.k3 = 0;
    }
    K.expmax = 20.0;
    if (kernel == 22) u[n - 1] = v[n - 1] * 19.8;
    if (kernel == 24) x[n / 2] = -1.0e10;

    // The saved copies hold the adjusted values, so a restore between passes
    // gives the kernel exactly the data its first pass saw.
    memcpy(K.x0, x, sizeof(K.x0));
    memcpy(K.w0, w, sizeof(K.w0));
    memcpy(K.px0, px, sizeof(K.px0));
    memcpy(K.p0, p, sizeof(K.p0));
    memcpy(K.h0, h, sizeof(K.h0));
    memcpy(K.rh0, rh, sizeof(K.rh0));
    memcpy(K.vxne0, vxne, sizeof(K.vxne0));
    memcpy(K.zr0, zr, sizeof(K.zr0));
    memcpy(K.zu0, zu, sizeof(K.zu0));
    memcpy(K.zv0, zv, sizeof(K.zv0));
    memcpy(K.zz0, zz, sizeof(K.zz0));
    memcpy(K.za0, za, sizeof(K.za0));
    K.stb5_saved = K.stb5;
    K.xx_first_saved = xx[0];
}

int kernel_setup(int kernel) {
    RunStateRecord& S = RunState;
    const int part = S.part;
    S.span = span_table[part][kernel];
    S.span_used[part][kernel] = S.span;
    S.kernel16_span = span_table[part][16];
    S.flops_per_iteration = ops_table[kernel];
    S.ops_per_iteration[kernel] = (int)ops_table[kernel];
    S.base_repeat[part][kernel] = base_repeat_table[part][kernel];
    S.repeat = base_repeat_table[part][kernel] * S.repeat_scale;
    S.reference_checksum = reference_table[part][kernel];
    S.call_count = 0;
    init_kernel_data(kernel);
    // Started after the data generation, which is thus outside the timing.
    if (S.pass_count == 0) S.start_count = perf_counter_now();
    return 0;
}
