#pragma once
// The camera radio of the preferences panel against the battle cameras: positions 1 to 4
// are cameras 0, 3, 5 and 2. Position 0 shows no choice; camera 1 (and any camera
// without a position) clears the radio.
#include <array>
#include <cstdint>

inline constexpr std::array<int32_t, 4> kCameraOfRadioPosition{0, 3, 5, 2};

// The camera of a radio position; -1 for a position outside 1 to 4.
constexpr int32_t CameraOfRadioPosition(int32_t position)
{
    if (position < 1 || position > static_cast<int32_t>(kCameraOfRadioPosition.size()))
        return -1;
    return kCameraOfRadioPosition[static_cast<std::size_t>(position - 1)];
}

// The radio position of a camera; 0 for a camera without one.
constexpr int32_t RadioPositionOfCamera(int32_t camera)
{
    for (std::size_t i = 0; i < kCameraOfRadioPosition.size(); ++i)
        if (kCameraOfRadioPosition[i] == camera)
            return static_cast<int32_t>(i) + 1;
    return 0;
}
