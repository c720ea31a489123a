/*
 * Makes deterministic test pictures and the means to judge an encoding of them. PhotoLike and Flat
 * build float pictures with the bottom row first. ToRgbTopDown flips such a picture and rounds it
 * through To8 into the bytes a decoder returns, and Psnr then scores two byte arrays of that form.
 */
#pragma once
// Test pictures for the JPEG encoder, in the encoder's layout (float RGBA, bottom row first).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace jpegtest {

// Smooth shading with edges, fine texture and a little deterministic noise, like a photo.
inline std::vector<engine::Color> PhotoLike(int width, int height) {
    std::vector<engine::Color> px(static_cast<std::size_t>(width) * height);
    // The seed restarts on each call, so two calls with the same size give identical pixels.
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Takes bits 8 to 23, because the low bits of a generator that wraps at 2^32 repeat after
        // short periods. The result lies between -0.5 and 0.5.
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f - 0.5f;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A one-pixel side would divide 0 by 0, so it takes the middle value instead.
            const float u = width > 1 ? static_cast<float>(x) / (width - 1) : 0.5f;
            const float v = height > 1 ? static_cast<float>(y) / (height - 1) : 0.5f;
            const float disc = ((u - 0.6f) * (u - 0.6f) + (v - 0.4f) * (v - 0.4f)) < 0.06f ? 0.25f : 0.0f;
            const float ripple = 0.08f * std::sin(x * 0.35f) * std::cos(y * 0.21f);
            const float n = 0.03f * noise();
            px[static_cast<std::size_t>(y) * width + x] = {
                std::clamp(0.2f + 0.6f * u + disc + ripple + n, 0.0f, 1.0f),
                std::clamp(0.3f + 0.5f * v + ripple + n, 0.0f, 1.0f),
                std::clamp(0.7f - 0.4f * u * v + disc * 0.5f - ripple + n, 0.0f, 1.0f), 1.0f};
        }
    }
    return px;
}

inline std::vector<engine::Color> Flat(int width, int height, engine::Color c = {0.8f, 0.35f, 0.1f, 1.0f}) {
    return std::vector<engine::Color>(static_cast<std::size_t>(width) * height, c);
}

// Rounds to nearest rather than truncating: 0.5 becomes 127.5 and then 128.
inline std::uint8_t To8(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// 8-bit RGB, top row first: what a decoder gives back for a perfect encoding.
inline std::vector<std::uint8_t> ToRgbTopDown(const std::vector<engine::Color>& px, int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Output row 0 reads source row height - 1, which is the top of the picture.
        const engine::Color* src = px.data() + static_cast<std::size_t>(height - 1 - y) * width;
        std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = To8(src[x].r);
            dst[3 * x + 1] = To8(src[x].g);
            dst[3 * x + 2] = To8(src[x].b);
        }
    }
    return rgb;
}

// Returns decibels, higher meaning closer: if each byte is off by 1, the mean squared error is 1
// and the result about 48.1. Arrays that are empty or differ in size score 0, so a threshold check
// fails on them.
inline double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    double se = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        se += d * d;
    }
    // Identical data would divide by zero below, so it gets a fixed high score.
    if (se == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (se / a.size()));
}

}  // namespace jpegtest
