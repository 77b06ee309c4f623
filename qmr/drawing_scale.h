// The scales a drawing of the flange is stated at, and the largest that
// fits a view on the page.
#pragma once

#include <optional>
#include <string>

inline constexpr double points_per_inch = 72.0;

// 1:n for n = 1, 2, 5, 10, 20, 50, ... 5 000 000: the drawing is true to
// scale and the scale is one a rule reads.
std::optional<double> largest_fitting_scale(double world_width_in, double world_height_in,
                                            double area_width_pt, double area_height_pt);

// "1:5", "1:1000".
std::string scale_text(double denominator);
