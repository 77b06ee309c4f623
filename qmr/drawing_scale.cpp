#include "qmr/drawing_scale.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double series_steps[] = {1.0, 2.0, 5.0};
constexpr double largest_denominator = 5e6;

}  // namespace

std::optional<double> largest_fitting_scale(double world_width_in, double world_height_in,
                                            double area_width_pt, double area_height_pt) {
    if (!(world_width_in > 0.0) || !(world_height_in > 0.0) || !std::isfinite(world_width_in) ||
        !std::isfinite(world_height_in))
        return std::nullopt;
    for (double decade = 1.0; decade <= largest_denominator; decade *= 10.0)
        for (const double step : series_steps) {
            const double denominator = step * decade;
            if (world_width_in * points_per_inch / denominator <= area_width_pt &&
                world_height_in * points_per_inch / denominator <= area_height_pt)
                return denominator;
        }
    return std::nullopt;
}

std::string scale_text(double denominator) {
    char text[32];
    std::snprintf(text, sizeof text, "1:%.0f", denominator);
    return text;
}
