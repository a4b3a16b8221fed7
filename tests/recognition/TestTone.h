#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// `seconds` of a 440 Hz tone at 16 kHz, the engines' input rate.
inline std::vector<float> tone(double seconds)
{
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.3 * std::sin(2 * M_PI * 440.0 * double(i) / 16000.0));
    return samples;
}
