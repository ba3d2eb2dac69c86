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

// The noise's lookups, folded so each point needs three: pair[i] holds the permutation's
// entries i and i + 1 (a lattice column's two hashes); gradients[i] holds, as four signed bytes,
// the gradients (x, y) that the hashes at i and i + 1 pick (a corner and the one above it).
struct NoiseTables {
    unsigned short pair[512];
    unsigned gradients[512];
    NoiseTables() {
        constexpr int gx[8] = {1, -1, 1, -1, 1, -1, 0, 0};
        constexpr int gy[8] = {1, 1, -1, -1, 0, 0, 1, -1};
        const unsigned char* perm = Waves::permutation();
        for (int i = 0; i < 512; ++i) {
            const int h0 = perm[i] & 7, h1 = perm[(i + 1) & 511] & 7;
            pair[i] = static_cast<unsigned short>(perm[i] | perm[(i + 1) & 511] << 8);
            const int g[4] = {gx[h0], gy[h0], gx[h1], gy[h1]};
            gradients[i] = 0;
            for (int k = 0; k < 4; ++k) gradients[i] |= (static_cast<unsigned>(g[k]) & 255u) << (8 * k);
        }
    }
};

const NoiseTables& noise_tables() {
    static const NoiseTables tables;
    return tables;
}

// Signed byte `k` of every lane, as a float.
template <int k>
inline f8 byte_of(i8 v) {
    return __builtin_convertvector((v << (24 - 8 * k)) >> 24, f8);
}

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
    const NoiseTables& tables = noise_tables();
    alignas(32) float swell[kBlock], fx[kBlock], fy[kBlock];
    alignas(32) int cell[kBlock];
    alignas(32) unsigned lower[kBlock], upper[kBlock];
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
            const i8 packed = (ix & 255) | (iy & 255) << 16;
            std::memcpy(cell + j, &packed, sizeof packed);
        }
        // The corners' gradients: the lattice column's two hashes, then the two corners on each.
        for (int j = 0; j < steps; ++j) {
            const int cx = cell[j] & 255, cy = cell[j] >> 16;
            const unsigned p = tables.pair[cx];
            lower[j] = tables.gradients[(p & 255) + cy];  // corners (0, 0) and (0, 1)
            upper[j] = tables.gradients[(p >> 8) + cy];   // corners (1, 0) and (1, 1)
        }
        float* ox = out.x.data() + start;
        float* oy = out.y.data() + start;
        float* oz = out.z.data() + start;
        for (int j = 0; j < steps; j += kLanes) {
            const f8 xf = load(fx + j), yf = load(fy + j);
            const f8 u = fade(xf), v = fade(yf);
            i8 lo, hi;
            std::memcpy(&lo, lower + j, sizeof lo);
            std::memcpy(&hi, upper + j, sizeof hi);
            const f8 n00 = byte_of<0>(lo) * xf + byte_of<1>(lo) * yf;
            const f8 n01 = byte_of<2>(lo) * xf + byte_of<3>(lo) * (yf - one);
            const f8 n10 = byte_of<0>(hi) * (xf - one) + byte_of<1>(hi) * yf;
            const f8 n11 = byte_of<2>(hi) * (xf - one) + byte_of<3>(hi) * (yf - one);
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

SEA_KERNEL_CLONES void store_vertices(const Points& p, engine::Vec3* __restrict first,
                                      engine::Vec3* __restrict second) {
    const float* __restrict x = p.x.data();
    const float* __restrict y = p.y.data();
    const float* __restrict z = p.z.data();
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        first[i].x = second[i].x = x[i];
        first[i].y = second[i].y = y[i];
        first[i].z = second[i].z = z[i];
    }
}

Grid detect_grid(const std::vector<int>& t, std::size_t vertex_count) {
    if (t.size() < 6 || vertex_count < 4) return {};
    const int columns = t[1] - t[0];
    if (columns < 2 || vertex_count % columns != 0) return {};
    const int rows = static_cast<int>(vertex_count / columns);
    if (t.size() !=
        std::size_t{6} * static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1))
        return {};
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
    const int cols = grid.columns, rows = grid.rows, last = cols - 1;
    // Face normals one row of cells at a time, in two rows that take turns and a row of zeros
    // for the grid's edges: row r of cells lies between vertex rows r and r + 1. In a row, cell c
    // sits at c + 1 with a zero cell on either side, so every vertex sums the same six
    // neighbours. Vector steps run past a row's end into room that is cleared again.
    const int width = (cols + 2 * kLanes + kLanes - 1) / kLanes * kLanes;
    const std::size_t size = static_cast<std::size_t>(3) * 6 * width;
    // Cleared once per grid size: every frame writes the same cells and clears its overrun again.
    if (faces_.size() != size) faces_.assign(size, 0.0f);
    auto row_of = [&](int slot) { return faces_.data() + static_cast<std::size_t>(slot) * 6 * width; };
    float* const zeros = row_of(2);
    const int steps_end = (last + kLanes - 1) / kLanes * kLanes;
    const f8 tiny = splat(1e-8f), one = splat(1), zero = splat(0);
    normals.resize(static_cast<std::size_t>(cols) * rows);
    engine::Vec3* dst = normals.data();
    for (int r = 0; r < rows; ++r) {
        float* here = r + 1 < rows ? row_of(r & 1) : zeros;
        const float* below = r > 0 ? row_of((r - 1) & 1) : zeros;
        if (r + 1 < rows) {
            // Row r and the row above it; corners a = (c, r), b = (c + 1, r), c' = (c, r + 1), d.
            const float *x0 = v.x.data() + r * cols, *y0 = v.y.data() + r * cols, *z0 = v.z.data() + r * cols;
            const float *x1 = x0 + cols, *y1 = y0 + cols, *z1 = z0 + cols;
            float *f1x = here + 1, *f1y = f1x + width, *f1z = f1y + width;
            float *f2x = f1z + width, *f2y = f2x + width, *f2z = f2y + width;
            for (int c = 0; c < last; c += kLanes) {
                const f8 ax = load(x0 + c), ay = load(y0 + c), az = load(z0 + c);
                const f8 bx = load(x0 + c + 1), by = load(y0 + c + 1), bz = load(z0 + c + 1);
                const f8 cx = load(x1 + c), cy = load(y1 + c), cz = load(z1 + c);
                const f8 dx = load(x1 + c + 1), dy = load(y1 + c + 1), dz = load(z1 + c + 1);
                // (a, c', b): cross(c' - a, b - a); (b, c', d): cross(c' - b, d - b).
                const f8 e1x = cx - ax, e1y = cy - ay, e1z = cz - az;
                const f8 e2x = bx - ax, e2y = by - ay, e2z = bz - az;
                store(f1x + c, e1y * e2z - e1z * e2y);
                store(f1y + c, e1z * e2x - e1x * e2z);
                store(f1z + c, e1x * e2y - e1y * e2x);
                const f8 e3x = cx - bx, e3y = cy - by, e3z = cz - bz;
                const f8 e4x = dx - bx, e4y = dy - by, e4z = dz - bz;
                store(f2x + c, e3y * e4z - e3z * e4y);
                store(f2y + c, e3z * e4x - e3x * e4z);
                store(f2z + c, e3x * e4y - e3y * e4x);
            }
            for (int c = last; c < steps_end; ++c)
                for (float* f : {f1x, f1y, f1z, f2x, f2y, f2z}) f[c] = 0;
        }
        // A vertex is corner a of its own cell's first face, b of both faces to its left, c of
        // both faces below and d of the second face of the cell below-left.
        const float *h1x = here + 1, *h1y = h1x + width, *h1z = h1y + width;
        const float *h2x = h1z + width, *h2y = h2x + width, *h2z = h2y + width;
        const float *b1x = below + 1, *b1y = b1x + width, *b1z = b1y + width;
        const float *b2x = b1z + width, *b2y = b2x + width, *b2z = b2y + width;
        const int out = r * cols;
        for (int c = 0; c < cols; c += kLanes) {
            const f8 sx = load(h1x + c) + load(h1x + c - 1) + load(h2x + c - 1) + load(b1x + c) +
                          load(b2x + c) + load(b2x + c - 1);
            const f8 sy = load(h1y + c) + load(h1y + c - 1) + load(h2y + c - 1) + load(b1y + c) +
                          load(b2y + c) + load(b2y + c - 1);
            const f8 sz = load(h1z + c) + load(h1z + c - 1) + load(h2z + c - 1) + load(b1z + c) +
                          load(b2z + c) + load(b2z + c - 1);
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
