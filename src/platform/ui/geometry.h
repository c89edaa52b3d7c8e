#pragma once
// The window geometry values: a point, a size, and a box whose origin is its
// lower-left corner in a system where y grows upwards. The box covers the
// columns x to x + width - 1 and the rows y to y + height - 1.

#include <algorithm>
#include <cstdint>

namespace vldx::ui {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Dimension {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Dimension&, const Dimension&) = default;
};

struct BoundingBox {
    Point origin;
    Dimension extent;
    friend bool operator==(const BoundingBox&, const BoundingBox&) = default;

    // The smallest box that holds both.
    BoundingBox unionWith(const BoundingBox& other) const
    {
        const std::int32_t left = std::min(origin.x, other.origin.x);
        const std::int32_t bottom = std::min(origin.y, other.origin.y);
        const std::int32_t right = std::max(origin.x + extent.width, other.origin.x + other.extent.width);
        const std::int32_t top = std::max(origin.y + extent.height, other.origin.y + other.extent.height);
        return {{left, bottom}, {right - left, top - bottom}};
    }

    // Boxes that only touch along an edge do not overlap.
    bool overlap(const BoundingBox& other) const
    {
        const BoundingBox u = unionWith(other);
        return u.extent.width < extent.width + other.extent.width &&
               u.extent.height < extent.height + other.extent.height;
    }

    // The common part; origin (0, 0) and size (0, 0) when the boxes do not overlap.
    BoundingBox intersect(const BoundingBox& other) const
    {
        if (!overlap(other)) return {};
        const std::int32_t left = std::max(origin.x, other.origin.x);
        const std::int32_t right = std::min(origin.x + extent.width - 1, other.origin.x + other.extent.width - 1);
        const std::int32_t lower = std::max(origin.y, other.origin.y);
        const std::int32_t upper = std::min(origin.y + extent.height - 1, other.origin.y + other.extent.height - 1);
        return {{left, lower}, {right - left + 1, upper - lower + 1}};
    }
};

}  // namespace vldx::ui
