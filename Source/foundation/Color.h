#pragma once
// Colours are COLORREF values: 0x00BBGGRR, red in the low byte.
#include <cstdint>

// Adds amount to each of red, green and blue, each clamped to 0..255.
uint32_t LightenColor(uint32_t colour, int amount);
