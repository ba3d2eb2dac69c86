#include "missions/SeaKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sea_kernel {

namespace {

constexpr int kBlock = 256;
constexpr int kLanes = 8;

// Eight floats or ints at once; the compiler maps them to whatever vector unit the target has.
typedef float f8 __attribute__((vector_size(32)));
typedef int i8 __attribute__((vector_size(32)));

inline f8 load(const float* p) {
    f8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float* p, f8 v) {
    std::memcpy(p, &v, sizeof v);
}
inline f8 splat(float v) {
    return f8{} + v;
}
inline f8 select(i8 mask, f8 a, f8 b) {
    return mask ? a : b;
}

// Rounds to the nearest integer for |v| < 2^22 without a library call.
template <class T>
inline T round_near(T v) {
    constexpr float kMagic = 12582912.0f;  // 1.5 * 2^23
    return (v + kMagic) - kMagic;
}

template <class T>
inline T fade(T t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

template <class T>
inline T mix(T a, T b, T t) {
    return a + t * (b - a);
}

// x = k * pi + r with |r| <= pi / 2 (pi in three parts keeps r exact); sin r by its Taylor
// series to r^11 (error below 6e-8), sin x = (-1)^k sin r.
template <class T>
inline T reduced_sine(T x, T& k) {
    constexpr float kInvPi = 0.318309886183790671f;
    constexpr float kPi1 = 3.140625f, kPi2 = 9.67502593994140625e-4f, kPi3 = 1.509957990978376432e-7f;
    k = round_near(x * kInvPi);
    const T r = ((x - k * kPi1) - k * kPi2) - k * kPi3;
    const T r2 = r * r;
    T p = r2 * -2.5052108385441718775e-8f + 2.7557319223985890653e-6f;
    p = p * r2 - 1.9841269841269841270e-4f;
    p = p * r2 + 8.3333333333333333333e-3f;
    p = p * r2 - 1.6666666666666666667e-1f;
    return r + r * r2 * p;
}

inline f8 sine8(f8 x) {
    f8 k;
    const f8 s = reduced_sine(x, k);
    const i8 odd = __builtin_convertvector(k, i8) & 1;
    return select(odd != 0, -s, s);
}

// The two bulk passes are built twice, for the baseline vector unit and for AVX2, and the
// loader picks the one the processor has. Sanitizer builds keep one copy: the loader's pick runs
// before their runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define SEA_KERNEL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SEA_KERNEL_CLONES
#endif

constexpr float kGx[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float kGy[8] = {1, 1, -1, -1, 0, 0, 1, -1};

}  // namespace

float sine(float x) {
    float k;
    const float s = reduced_sine(x, k);
    return (static_cast<int>(k) & 1) ? -s : s;
}

FrameSetup setup(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& scale,
                 const Waves& waves, double time) {
    FrameSetup f{};
    const engine::Vec3 ex = rotation * engine::Vec3{scale.x, 0, 0};
    const engine::Vec3 ey = rotation * engine::Vec3{0, scale.y, 0};
    const engine::Vec3 ez = rotation * engine::Vec3{0, 0, scale.z};
    const float m[12] = {ex.x, ey.x,       ez.x, position.x, ex.y, ey.y,
                         ez.y, position.y, ex.z, ey.z,       ez.z, position.z};
    for (int i = 0; i < 12; ++i) f.world[i] = m[i];
    const engine::Vec3 up = rotation.inverse() * engine::Vec3{0, 1, 0};
    f.lift = {up.x / scale.x, up.y / scale.y, up.z / scale.z};
    f.waves = waves.frame_at(time);
    f.scale = waves.scale;
    f.inverse_wave_distance = 1.0f / waves.waveDistance;
    f.noise_walk = waves.noiseWalk;
    f.noise_strength = waves.noiseStrength;
    return f;
}

SEA_KERNEL_CLONES void displace(const FrameSetup& f, const Points& rest, Points& out) {
    const std::size_t n = rest.size();
    const f8 m0 = splat(f.world[0]), m1 = splat(f.world[1]), m2 = splat(f.world[2]), m3 = splat(f.world[3]);
    const f8 m8 = splat(f.world[8]), m9 = splat(f.world[9]), m10 = splat(f.world[10]),
             m11 = splat(f.world[11]);
    const f8 phase = splat(f.waves.swell_phase), drift = splat(f.waves.noise_drift);
    const f8 inv_wd = splat(f.inverse_wave_distance), amplitude = splat(f.scale);
    const f8 walk = splat(f.noise_walk), strength = splat(f.noise_strength);
    const f8 lx = splat(f.lift.x), ly = splat(f.lift.y), lz = splat(f.lift.z);
    const f8 zero = splat(0), one = splat(1), half = splat(0.5f);
    const unsigned char* perm = Waves::permutation();
    alignas(32) float swell[kBlock], fx[kBlock], fy[kBlock];
    alignas(32) float g[8][kBlock];
    alignas(32) int cx[kBlock], cy[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        // Whole vector steps: the arrays have room past the last point.
        const int count = static_cast<int>(std::min<std::size_t>(kBlock, n - start));
        const int steps = (count + kLanes - 1) / kLanes * kLanes;
        const float* x = rest.x.data() + start;
        const float* y = rest.y.data() + start;
        const float* z = rest.z.data() + start;
        for (int j = 0; j < steps; j += kLanes) {
            const f8 vx = load(x + j), vy = load(y + j), vz = load(z + j);
            const f8 wx = m0 * vx + m1 * vy + m2 * vz + m3;
            const f8 wz = m8 * vx + m9 * vy + m10 * vz + m11;
            store(swell + j, amplitude * sine8((phase + wz) * inv_wd));
            const f8 nx = walk + wx, ny = drift + wz;
            // floor: truncate, then step down where that rounded up.
            i8 ix = __builtin_convertvector(nx, i8), iy = __builtin_convertvector(ny, i8);
            ix += nx < __builtin_convertvector(ix, f8);
            iy += ny < __builtin_convertvector(iy, f8);
            store(fx + j, nx - __builtin_convertvector(ix, f8));
            store(fy + j, ny - __builtin_convertvector(iy, f8));
            const i8 mx = ix & 255, my = iy & 255;
            std::memcpy(cx + j, &mx, sizeof mx);
            std::memcpy(cy + j, &my, sizeof my);
        }
        // The lattice gradients of the four corners around each point (table lookups).
        for (int j = 0; j < steps; ++j) {
            const int a = perm[cx[j]] + cy[j], b = perm[cx[j] + 1] + cy[j];
            const int h00 = perm[a] & 7, h10 = perm[b] & 7, h01 = perm[a + 1] & 7, h11 = perm[b + 1] & 7;
            g[0][j] = kGx[h00], g[1][j] = kGy[h00];
            g[2][j] = kGx[h10], g[3][j] = kGy[h10];
            g[4][j] = kGx[h01], g[5][j] = kGy[h01];
            g[6][j] = kGx[h11], g[7][j] = kGy[h11];
        }
        float* ox = out.x.data() + start;
        float* oy = out.y.data() + start;
        float* oz = out.z.data() + start;
        for (int j = 0; j < steps; j += kLanes) {
            const f8 xf = load(fx + j), yf = load(fy + j);
            const f8 u = fade(xf), v = fade(yf);
            const f8 n00 = load(g[0] + j) * xf + load(g[1] + j) * yf;
            const f8 n10 = load(g[2] + j) * (xf - one) + load(g[3] + j) * yf;
            const f8 n01 = load(g[4] + j) * xf + load(g[5] + j) * (yf - one);
            const f8 n11 = load(g[6] + j) * (xf - one) + load(g[7] + j) * (yf - one);
            f8 noise = (mix(mix(n00, n10, u), mix(n01, n11, u), v) + one) * half;
            noise = select(noise < zero, zero, noise);
            noise = select(noise > one, one, noise);
            const f8 h = load(swell + j) + noise * strength;
            store(ox + j, load(x + j) + lx * h);
            store(oy + j, load(y + j) + ly * h);
            store(oz + j, load(z + j) + lz * h);
        }
    }
}

Grid detect_grid(const std::vector<int>& t, std::size_t vertex_count) {
    if (t.size() < 6 || vertex_count < 4) return {};
    const int columns = t[1] - t[0];
    if (columns < 2 || vertex_count % columns != 0) return {};
    const int rows = static_cast<int>(vertex_count / columns);
    if (t.size() != static_cast<std::size_t>(6 * (columns - 1) * (rows - 1))) return {};
    std::size_t i = 0;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c, i += 6) {
            const int a = r * columns + c, b = a + 1, cc = a + columns, d = cc + 1;
            if (t[i] != a || t[i + 1] != cc || t[i + 2] != b || t[i + 3] != b || t[i + 4] != cc ||
                t[i + 5] != d)
                return {};
        }
    return {columns, rows};
}

SEA_KERNEL_CLONES void GridNormals::compute(const Grid& grid, const Points& v,
                                            std::vector<engine::Vec3>& normals) {
    const int cols = grid.columns, rows = grid.rows;
    // Face normals per cell in a frame of zero cells one wide, so every vertex sums the same
    // six neighbours: cell (c, r) sits at (r + 1) * stride + c + 1. Vector steps run past a
    // row's end into room that is cleared again or overwritten by the next row.
    const int stride = cols + 1;
    const std::size_t cells = static_cast<std::size_t>(stride) * (rows + 1) + 2 * kLanes;
    // The frame is cleared once per grid size: every frame writes the same cells and clears its
    // overrun again.
    if (f1x_.size() != cells) {
        for (auto* a : {&f1x_, &f1y_, &f1z_, &f2x_, &f2y_, &f2z_}) a->assign(cells, 0.0f);
    }
    float *f1x = f1x_.data(), *f1y = f1y_.data(), *f1z = f1z_.data();
    float *f2x = f2x_.data(), *f2y = f2y_.data(), *f2z = f2z_.data();
    const int last = cols - 1;
    for (int r = 0; r + 1 < rows; ++r) {
        // Row r and the row above it; corners a = (c, r), b = (c + 1, r), c' = (c, r + 1), d.
        const float *x0 = v.x.data() + r * cols, *y0 = v.y.data() + r * cols, *z0 = v.z.data() + r * cols;
        const float *x1 = x0 + cols, *y1 = y0 + cols, *z1 = z0 + cols;
        const int cell = (r + 1) * stride + 1;
        for (int c = 0; c < last; c += kLanes) {
            const f8 ax = load(x0 + c), ay = load(y0 + c), az = load(z0 + c);
            const f8 bx = load(x0 + c + 1), by = load(y0 + c + 1), bz = load(z0 + c + 1);
            const f8 cx = load(x1 + c), cy = load(y1 + c), cz = load(z1 + c);
            const f8 dx = load(x1 + c + 1), dy = load(y1 + c + 1), dz = load(z1 + c + 1);
            // (a, c', b): cross(c' - a, b - a); (b, c', d): cross(c' - b, d - b).
            const f8 e1x = cx - ax, e1y = cy - ay, e1z = cz - az;
            const f8 e2x = bx - ax, e2y = by - ay, e2z = bz - az;
            store(f1x + cell + c, e1y * e2z - e1z * e2y);
            store(f1y + cell + c, e1z * e2x - e1x * e2z);
            store(f1z + cell + c, e1x * e2y - e1y * e2x);
            const f8 e3x = cx - bx, e3y = cy - by, e3z = cz - bz;
            const f8 e4x = dx - bx, e4y = dy - by, e4z = dz - bz;
            store(f2x + cell + c, e3y * e4z - e3z * e4y);
            store(f2y + cell + c, e3z * e4x - e3x * e4z);
            store(f2z + cell + c, e3x * e4y - e3y * e4x);
        }
        // The steps wrote past the row's last cell: clear the frame again.
        const int steps_end = (last + kLanes - 1) / kLanes * kLanes;
        for (int c = last; c < steps_end; ++c)
            for (float* a : {f1x, f1y, f1z, f2x, f2y, f2z}) a[cell + c] = 0;
    }
    const f8 tiny = splat(1e-8f), one = splat(1), zero = splat(0);
    const std::size_t count = static_cast<std::size_t>(cols) * rows;
    normals.resize(count);
    engine::Vec3* dst = normals.data();
    for (int r = 0; r < rows; ++r) {
        // A vertex is corner a of its own cell's first face, b of both faces to its left, c of
        // both faces below and d of the second face of the cell below-left.
        const int here = (r + 1) * stride + 1, below = r * stride + 1, out = r * cols;
        for (int c = 0; c < cols; c += kLanes) {
            const int k = here + c, b = below + c;
            const f8 sx = load(f1x + k) + load(f1x + k - 1) + load(f2x + k - 1) + load(f1x + b) +
                          load(f2x + b) + load(f2x + b - 1);
            const f8 sy = load(f1y + k) + load(f1y + k - 1) + load(f2y + k - 1) + load(f1y + b) +
                          load(f2y + b) + load(f2y + b - 1);
            const f8 sz = load(f1z + k) + load(f1z + k - 1) + load(f2z + k - 1) + load(f1z + b) +
                          load(f2z + b) + load(f2z + b - 1);
            const f8 squared = sx * sx + sy * sy + sz * sz;
            f8 len;
            for (int i = 0; i < kLanes; ++i) len[i] = std::sqrt(squared[i]);
            const i8 keep = len > tiny;
            const f8 inv = select(keep, one / select(keep, len, one), zero);
            const f8 ox = sx * inv, oy = sy * inv, oz = sz * inv;
            // Straight into the mesh's normals; lanes past the row's end belong to the next row
            // (written again there) or lie past the last vertex (dropped).
            const int lanes = std::min(kLanes, cols - c);
            for (int i = 0; i < lanes; ++i) dst[out + c + i] = {ox[i], oy[i], oz[i]};
        }
    }
}

}  // namespace sea_kernel
