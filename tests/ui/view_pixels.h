// Counts of drawn pixels in a grab of the window's views: both the 3D view
// and the 2D paint box are black where they show nothing.
#pragma once

#include <QImage>

namespace orvane {

inline int NonBlackPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) != 0;
  }
  return count;
}

}  // namespace orvane
