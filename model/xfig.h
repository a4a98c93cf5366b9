#pragma once
/// Geometry helper of the XFig drawing export.

/// Moves the point (*px, *py) by r towards (ax, ay), snapping to the vertical
/// or horizontal when the segment is within r / 20 of it.
void frontieres_corrections(double ax, double ay, double r, double* px, double* py);
