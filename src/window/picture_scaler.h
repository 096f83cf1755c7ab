// The screen's picture scaled to the size it has in the window. At whole multiples every screen
// pixel is a uniform block; at any other size each window pixel is the average of the screen
// pixels under it, weighted by how much of it each covers, so that between the multiples the
// picture stays even and below 1x no line of one pixel drops out. (Nearest-neighbour up to the
// next whole multiple followed by an area reduction gives exactly this.)
#pragma once

#include <cstdint>
#include <vector>

namespace marvane {

// How one axis of the picture covers that axis of the window: target pixel i takes the source
// pixels of taps[start[i]] up to taps[start[i + 1]], each weighted in 256ths.
struct Coverage {
  struct Tap {
    int source;
    int weight;
  };
  std::vector<int> start;
  std::vector<Tap> taps;
};
Coverage coverage(int source, int target);

// The rows [begin, end) of a picture.
struct Rows {
  int begin = 0, end = 0;
  bool empty() const { return begin >= end; }
  bool operator==(const Rows&) const = default;
};

// Keeps the picture last shown and its rows scaled across, so that a picture of which only a band
// of rows changed (the moving picture) is scaled again only there.
class PictureScaler {
 public:
  // Takes a new picture of w x h pixels (0xAARRGGBB) for a target of target_w x target_h, and
  // gives the target rows that now differ: all of them when any size changed.
  Rows take(const std::vector<std::uint32_t>& picture, int w, int h, int target_w, int target_h);
  // The picture last taken for a target of this size: all rows when the size is new, else none.
  Rows fit(int target_w, int target_h);
  // Writes the target rows, the first at out and each pitch_px pixels after the one before.
  void draw(Rows rows, std::uint32_t* out, int pitch_px) const;

  const std::vector<std::uint32_t>& picture() const { return picture_; }
  int width() const { return w_; }
  int height() const { return h_; }
  int target_width() const { return target_w_; }
  int target_height() const { return target_h_; }

 private:
  void scale_across(int first_row, int end_row);

  int w_ = 0, h_ = 0, target_w_ = 0, target_h_ = 0;
  std::vector<std::uint32_t> picture_;
  std::vector<std::uint32_t> across_;  // each picture row at the target's width
  Coverage across_cover_, down_cover_;
};

}  // namespace marvane
