// The reverb environments: silence, then the 26 published presets in their order.

#include "app/sound/sound_device.h"

const ReverbPreset kReverbPresets[kNumReverbPresets] = {
    {1, 0.0f, 0.0f, 0.0f},          // silence
    {1, 0.5f, 1.493f, 0.5f},        // generic
    {2, 0.25f, 0.1f, 0.0f},         // padded cell
    {3, 0.417f, 0.4f, 0.666f},      // room
    {4, 0.653f, 1.499f, 0.166f},    // bathroom
    {5, 0.208f, 0.478f, 0.0f},      // living room
    {6, 0.5f, 2.309f, 0.888f},      // stone room
    {7, 0.403f, 4.279f, 0.5f},      // auditorium
    {8, 0.5f, 3.961f, 0.5f},        // concert hall
    {9, 0.5f, 2.886f, 1.304f},      // cave
    {10, 0.361f, 7.284f, 0.332f},   // arena
    {11, 0.5f, 10.0f, 0.3f},        // hangar
    {12, 0.153f, 0.259f, 2.0f},     // carpeted hallway
    {13, 0.361f, 1.493f, 0.0f},     // hallway
    {14, 0.444f, 2.697f, 0.638f},   // stone corridor
    {15, 0.25f, 1.752f, 0.776f},    // alley
    {16, 0.111f, 3.145f, 0.472f},   // forest
    {17, 0.111f, 2.767f, 0.224f},   // city
    {18, 0.194f, 7.841f, 0.472f},   // mountains
    {19, 1.0f, 1.499f, 0.5f},       // quarry
    {20, 0.097f, 2.767f, 0.224f},   // plain
    {21, 0.208f, 1.652f, 1.5f},     // parking lot
    {22, 0.652f, 2.886f, 0.25f},    // sewer pipe
    {23, 1.0f, 1.499f, 0.0f},       // underwater
    {24, 0.875f, 8.392f, 1.388f},   // drugged
    {25, 0.139f, 17.234f, 0.666f},  // dizzy
    {26, 0.486f, 7.563f, 0.806f},   // psychotic
};
