// The data set of the 24 kernels and its regeneration before every kernel.
#pragma once

#include "livermore/run_state.h"

// The value block. Its 55 members follow each other without gaps in this
// fill order: the generator gives consecutive values to consecutive elements,
// and two kernels read past one member's end into the next (kernel 1 reads
// z[1001..1011], which are g[0..10]; kernel 4 reads x beyond 1000, the head
// of y). Holding the block as one array of doubles with named offsets keeps
// those reads inside one object, so they are defined and see the right data.
namespace kd_offset {
constexpr int u = 0;
constexpr int v = u + 1001;
constexpr int w = v + 1001;
constexpr int x = w + 1001;
constexpr int y = x + 1001;
constexpr int z = y + 1001;
constexpr int g = z + 1001;
constexpr int du1 = g + 1001;
constexpr int du2 = du1 + 101;
constexpr int du3 = du2 + 101;
constexpr int grd = du3 + 101;
constexpr int dex = grd + 1001;
constexpr int xi = dex + 1001;
constexpr int ex = xi + 1001;
constexpr int ex1 = ex + 1001;
constexpr int dex1 = ex1 + 1001;
constexpr int vx = dex1 + 1001;
constexpr int xx = vx + 1001;
constexpr int rx = xx + 1001;
constexpr int rh = rx + 1001;
constexpr int vsp = rh + 2048;
constexpr int vstp = vsp + 101;
constexpr int vxne = vstp + 101;
constexpr int vxnd = vxne + 101;
constexpr int ve3 = vxnd + 101;
constexpr int vlr = ve3 + 101;
constexpr int vlin = vlr + 101;
constexpr int b5 = vlin + 101;
constexpr int plan = b5 + 101;
constexpr int d = plan + 300;
constexpr int sa = d + 300;
constexpr int sb = sa + 101;
constexpr int p = sb + 101;        // [512][4]; first of the second fill run
constexpr int px = p + 512 * 4;    // [101][25]
constexpr int cx = px + 101 * 25;  // [101][25]
constexpr int vy = cx + 101 * 25;  // [25][101]
constexpr int vh = vy + 25 * 101;  // [7][101] each from here to zz
constexpr int vf = vh + 707;
constexpr int vg = vf + 707;
constexpr int vs = vg + 707;
constexpr int za = vs + 707;
constexpr int zp = za + 707;
constexpr int zq = zp + 707;
constexpr int zr = zq + 707;
constexpr int zm = zr + 707;
constexpr int zb = zm + 707;
constexpr int zu = zb + 707;
constexpr int zv = zu + 707;
constexpr int zz = zv + 707;
constexpr int b = zz + 707;  // [64][64] each: b, c, h
constexpr int c = b + 4096;
constexpr int h = c + 4096;
constexpr int u1 = h + 4096;  // [2][101][5] each: u1, u2, u3
constexpr int u2 = u1 + 1010;
constexpr int u3 = u2 + 1010;
constexpr int end = u3 + 1010;
}  // namespace kd_offset

const int value_block_size = 54109;
const int first_fill_count = kd_offset::p;                      // members u .. sb
const int second_fill_count = value_block_size - kd_offset::p;  // members p .. u3
static_assert(kd_offset::end == value_block_size, "value block layout");
static_assert(first_fill_count == 19977, "first fill run");
const int scalar_count = 39;

struct KernelDataRecord {
    double block[value_block_size];

    // The scalars, in the order the third generator run fills them. Only
    // some are read by kernels; the others hold their place in that order.
    double a11, a12, a13, a21, a22, a23, a31, a32, a33;
    double ar, br, c0, cr, di, dk;
    double dm22, dm23, dm24, dm25, dm26, dm27, dm28;
    double dn, e3, e6, expmax, flx, q, qa, r, ri, s, scale, sig, stb5, t;
    double xnc, xnei, xnm;

    int e[96];
    int f[96];
    int ix[1001];   // random indices (kernel 14 also rewrites them)
    int ir[1001];   // bins of kernel 14; not rebuilt by the setup
    int zone[301];  // kernel 16's search table

    // Integer results of the search kernels, read by their checksums.
    int k2, k3, m16, j5;  // kernel 16
    int m24;              // kernel 24

    // Saved copies of what kernels overwrite, taken after every setup and
    // read only by the restore between passes.
    double x0[1001];
    double w0[1001];
    double px0[101 * 25];
    double p0[512 * 4];
    double h0[64 * 64];
    double rh0[2048];
    double vxne0[101];
    double zr0[707], zu0[707], zv0[707], zz0[707], za0[707];
    double stb5_saved;
    double xx_first_saved;
};
extern KernelDataRecord KernelData;

// Named views of the value block members. Each is a constant address inside
// KernelData.block (no code runs to set them up).
namespace kd {
inline constexpr double* u = KernelData.block + kd_offset::u;
inline constexpr double* v = KernelData.block + kd_offset::v;
inline constexpr double* w = KernelData.block + kd_offset::w;
inline constexpr double* x = KernelData.block + kd_offset::x;
inline constexpr double* y = KernelData.block + kd_offset::y;
inline constexpr double* z = KernelData.block + kd_offset::z;
inline constexpr double* g = KernelData.block + kd_offset::g;
inline constexpr double* du1 = KernelData.block + kd_offset::du1;
inline constexpr double* du2 = KernelData.block + kd_offset::du2;
inline constexpr double* du3 = KernelData.block + kd_offset::du3;
inline constexpr double* grd = KernelData.block + kd_offset::grd;
inline constexpr double* dex = KernelData.block + kd_offset::dex;
inline constexpr double* xi = KernelData.block + kd_offset::xi;
inline constexpr double* ex = KernelData.block + kd_offset::ex;
inline constexpr double* ex1 = KernelData.block + kd_offset::ex1;
inline constexpr double* dex1 = KernelData.block + kd_offset::dex1;
inline constexpr double* vx = KernelData.block + kd_offset::vx;
inline constexpr double* xx = KernelData.block + kd_offset::xx;
inline constexpr double* rx = KernelData.block + kd_offset::rx;
inline constexpr double* rh = KernelData.block + kd_offset::rh;
inline constexpr double* vsp = KernelData.block + kd_offset::vsp;
inline constexpr double* vstp = KernelData.block + kd_offset::vstp;
inline constexpr double* vxne = KernelData.block + kd_offset::vxne;
inline constexpr double* vxnd = KernelData.block + kd_offset::vxnd;
inline constexpr double* ve3 = KernelData.block + kd_offset::ve3;
inline constexpr double* vlr = KernelData.block + kd_offset::vlr;
inline constexpr double* vlin = KernelData.block + kd_offset::vlin;
inline constexpr double* b5 = KernelData.block + kd_offset::b5;
inline constexpr double* plan = KernelData.block + kd_offset::plan;
inline constexpr double* d = KernelData.block + kd_offset::d;
inline constexpr double* sa = KernelData.block + kd_offset::sa;
inline constexpr double* sb = KernelData.block + kd_offset::sb;
inline constexpr double* p = KernelData.block + kd_offset::p;
inline constexpr double* px = KernelData.block + kd_offset::px;
inline constexpr double* cx = KernelData.block + kd_offset::cx;
inline constexpr double* vy = KernelData.block + kd_offset::vy;
inline constexpr double* vh = KernelData.block + kd_offset::vh;
inline constexpr double* vf = KernelData.block + kd_offset::vf;
inline constexpr double* vg = KernelData.block + kd_offset::vg;
inline constexpr double* vs = KernelData.block + kd_offset::vs;
inline constexpr double* za = KernelData.block + kd_offset::za;
inline constexpr double* zp = KernelData.block + kd_offset::zp;
inline constexpr double* zq = KernelData.block + kd_offset::zq;
inline constexpr double* zr = KernelData.block + kd_offset::zr;
inline constexpr double* zm = KernelData.block + kd_offset::zm;
inline constexpr double* zb = KernelData.block + kd_offset::zb;
inline constexpr double* zu = KernelData.block + kd_offset::zu;
inline constexpr double* zv = KernelData.block + kd_offset::zv;
inline constexpr double* zz = KernelData.block + kd_offset::zz;
inline constexpr double* b = KernelData.block + kd_offset::b;
inline constexpr double* c = KernelData.block + kd_offset::c;
inline constexpr double* h = KernelData.block + kd_offset::h;
inline constexpr double* u1 = KernelData.block + kd_offset::u1;
inline constexpr double* u2 = KernelData.block + kd_offset::u2;
inline constexpr double* u3 = KernelData.block + kd_offset::u3;
}  // namespace kd

// Per-kernel constants, indexed [part][kernel] (kernel 0 = 0).
extern const int span_table[part_count][kernel_slots];
extern const int base_repeat_table[part_count][kernel_slots];
extern const double ops_table[kernel_slots];

// Chooses span and repeat of `kernel` for the current part, loads its
// constants into RunState, regenerates KernelData and, on the first pass,
// starts the kernel's clock. Always returns 0.
int kernel_setup(int kernel);
// Regenerates the value block, scalars, integer tables and saved copies.
void init_kernel_data(int kernel);
// Fills KernelData.ix from the current part's seed.
void make_random_indices();
// Writes `count` values of a freshly started generator to `out`.
void signal_fill(double* out, int count);
