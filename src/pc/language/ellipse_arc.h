#pragma once
#include "pc/devices/cga.h"
#include "pc/language/clip_rect.h"

namespace pc {

// Which part of an ellipse to draw. Angles are radians, counterclockwise from
// the positive x direction (east), on the ellipse's own parameter: the point at
// angle a is (cx + rx cos a, cy - ry sin a). From start to end counterclockwise;
// an end below the start runs through angle 0. A start equal to the end is the
// single point there. A radius line joins the centre to that end.
struct ArcSpan {
  bool whole = true;
  double start = 0.0;
  double end = 0.0;
  bool startRadius = false;
  bool endRadius = false;
};

// The outline of an ellipse (or an arc of it) about (cx, cy), rx pixels across
// and ry pixels down, held to clip. The outline has no gaps; work is bounded by
// the part of the clip it crosses, whatever the radii. Negative or non-finite
// radii draw nothing; radii of 0 plot the centre.
void DrawEllipseArc(Cga& cga, const ClipRect& clip, long long cx, long long cy, double rx, double ry,
                    const ArcSpan& span, int colour);

// The radii of an ellipse asked for by one radius and an aspect (vertical over
// horizontal): an aspect up to 1 takes the radius across, a larger one down.
void RadiiFromAspect(double radius, double aspect, double& rx, double& ry);

}  // namespace pc
