#pragma once
// The sea's height function: a sine swell travelling along z plus a Perlin ripple that only
// lifts the surface. The sea mesh and the boats float on the same function.

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Component.h"

class Waves : public engine::Component {
public:
    float scale = 0.1f;       // height of the sine swell, metres
    float speed = 1;          // speed of the swell along z
    float waveDistance = 1;   // wave length factor of the swell
    float noiseStrength = 1;  // height of the noise ripple, metres
    float noiseWalk = 1;      // offset of the noise along x

    // The parts of the height that depend only on the time, worked out once per frame.
    struct Frame {
        float swell_phase = 0;  // t * speed
        float noise_drift = 0;  // sin(t * 0.1)
    };

    // Height offset at world (x_coord, z_coord) at the current game time.
    float GetWaveYPos(float x_coord, float z_coord) const;
    Frame frame_at(double t) const;
    float height(const Frame& frame, float x_coord, float z_coord) const {
        return scale * sin_of((frame.swell_phase + z_coord) / waveDistance) +
               perlin_noise(noiseWalk + x_coord, frame.noise_drift + z_coord) * noiseStrength;
    }

    // Two-dimensional Perlin noise in 0..1 (0.5 at every integer lattice point).
    static float perlin_noise(float x, float y) {
        const float fx = std::floor(x), fy = std::floor(y);
        const int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
        const float xf = x - fx, yf = y - fy;
        const float u = fade(xf), v = fade(yf);
        const int a = kPerm[xi] + yi, b = kPerm[xi + 1] + yi;
        const float x1 = mix(grad(kPerm[a], xf, yf), grad(kPerm[b], xf - 1, yf), u);
        const float x2 = mix(grad(kPerm[a + 1], xf, yf - 1), grad(kPerm[b + 1], xf - 1, yf - 1), u);
        // The eight gradients keep the raw value within -1..1; map it to 0..1.
        return std::clamp((mix(x1, x2, v) + 1) * 0.5f, 0.0f, 1.0f);
    }

    // Ken Perlin's permutation, twice over (512 entries), for callers that evaluate in bulk.
    static const unsigned char* permutation() { return kPerm.data(); }

private:
    static float sin_of(float radians);
    static float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static float mix(float a, float b, float t) { return a + t * (b - a); }
    // Dot product of one of eight lattice gradients, picked by `hash`, with (x, y).
    static float grad(int hash, float x, float y) {
        static constexpr float gx[8] = {1, -1, 1, -1, 1, -1, 0, 0};
        static constexpr float gy[8] = {1, 1, -1, -1, 0, 0, 1, -1};
        return gx[hash & 7] * x + gy[hash & 7] * y;
    }
    // Ken Perlin's permutation, twice over so that lookups never wrap.
    static const std::array<unsigned char, 512> kPerm;
};
