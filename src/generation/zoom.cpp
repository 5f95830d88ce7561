/*
 * Counts down from the maximum, so position 150 gives 0.5.
 */
#include "zoom.h"

float ScaleFromPosition(int position)
{
    int n = kZoomMaximum - position;
    if (n == 0)
        n = 1;
    return float(n) / 100.0f;
}
