// Counts of drawn pixels in a grab of the window's views: the 3D view is
// black where it shows nothing, the 2D paint box white.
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

inline int NonWhitePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      count += (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    }
  }
  return count;
}

}  // namespace orvane
