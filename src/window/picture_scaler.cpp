// The picture scaled by area coverage, with packed-pixel blending and a band of rows at a time.
#include "window/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace marvane {

namespace {

constexpr int kWhole = 256;  // the weight of a tap that covers the whole target pixel

// Blends the pixels of taps [tap, end), each read at src + tap.source * stride. Red and blue are
// summed side by side in one word, alpha and green in another: each 8-bit channel times a weight
// of at most 256 keeps within its 16 bits.
std::uint32_t blend(const Coverage::Tap* tap, const Coverage::Tap* end, const std::uint32_t* src,
                    std::ptrdiff_t stride) {
  std::uint32_t rb = 0x00800080u, ag = 0x00800080u;  // halves, for rounding
  for (; tap != end; ++tap) {
    const std::uint32_t p = src[std::ptrdiff_t(tap->source) * stride];
    rb += (p & 0x00ff00ffu) * std::uint32_t(tap->weight);
    ag += (p >> 8 & 0x00ff00ffu) * std::uint32_t(tap->weight);
  }
  return (rb >> 8 & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

// Two pixels in the shares wa and wb (of 256 together): the common case between the multiples,
// where a window pixel lies across one boundary of picture pixels.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t wa, std::uint32_t wb) {
  const std::uint32_t rb = (a & 0x00ff00ffu) * wa + (b & 0x00ff00ffu) * wb + 0x00800080u;
  const std::uint32_t ag = (a >> 8 & 0x00ff00ffu) * wa + (b >> 8 & 0x00ff00ffu) * wb + 0x00800080u;
  return (rb >> 8 & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

}  // namespace

Coverage coverage(int source, int target) {
  // In units of 1/target of a source pixel, target pixel i spans [i * source, (i + 1) * source)
  // and source pixel j spans [j * target, (j + 1) * target).
  Coverage cover;
  cover.start.reserve(std::size_t(target) + 1);
  for (long i = 0; i < target; ++i) {
    cover.start.push_back(int(cover.taps.size()));
    const long lo = i * source, hi = (i + 1) * source;
    std::size_t heaviest = cover.taps.size();
    int sum = 0;
    for (long j = lo / target; j * target < hi; ++j) {
      const long overlap = std::min(hi, (j + 1) * target) - std::max(lo, j * target);
      const int weight = int((overlap * kWhole + source / 2) / source);
      if (weight == 0) continue;
      if (heaviest == cover.taps.size() || weight > cover.taps[heaviest].weight)
        heaviest = cover.taps.size();
      cover.taps.push_back({int(j), weight});
      sum += weight;
    }
    // Rounding may leave the weights a 256th off: the largest share takes the difference.
    cover.taps[heaviest].weight += kWhole - sum;
  }
  cover.start.push_back(int(cover.taps.size()));
  return cover;
}

Rows PictureScaler::take(const std::vector<std::uint32_t>& picture, int w, int h, int target_w,
                         int target_h) {
  if (w != w_ || h != h_ || target_w != target_w_ || target_h != target_h_) {
    w_ = w;
    h_ = h;
    picture_ = picture;
    target_w_ = target_h_ = 0;
    return fit(target_w, target_h);
  }
  int first = h, last = -1;
  for (int y = 0; y < h; ++y) {
    const std::size_t at = std::size_t(y) * w;
    if (std::memcmp(&picture[at], &picture_[at], std::size_t(w) * sizeof picture[0]) != 0) {
      first = std::min(first, y);
      last = y;
    }
  }
  if (last < 0) return {};
  std::copy(picture.begin() + std::ptrdiff_t(first) * w,
            picture.begin() + std::ptrdiff_t(last + 1) * w,
            picture_.begin() + std::ptrdiff_t(first) * w);
  scale_across(first, last + 1);
  // The target rows whose taps reach into the changed rows.
  Rows rows{target_h, 0};
  for (int i = 0; i < target_h; ++i) {
    const int top = down_cover_.taps[std::size_t(down_cover_.start[i])].source;
    const int bottom = down_cover_.taps[std::size_t(down_cover_.start[i + 1]) - 1].source;
    if (bottom < first || top > last) continue;
    rows.begin = std::min(rows.begin, i);
    rows.end = i + 1;
  }
  return rows;
}

Rows PictureScaler::fit(int target_w, int target_h) {
  if (w_ == 0 || (target_w == target_w_ && target_h == target_h_)) return {};
  target_w_ = target_w;
  target_h_ = target_h;
  across_cover_ = coverage(w_, target_w);
  down_cover_ = coverage(h_, target_h);
  across_.assign(std::size_t(h_) * target_w, 0);
  scale_across(0, h_);
  return {0, target_h};
}

void PictureScaler::scale_across(int first_row, int end_row) {
  const Coverage::Tap* taps = across_cover_.taps.data();
  const int* start = across_cover_.start.data();
  const int factor = target_w_ % w_ == 0 ? target_w_ / w_ : 0;
  for (int y = first_row; y < end_row; ++y) {
    const std::uint32_t* src = &picture_[std::size_t(y) * w_];
    std::uint32_t* dst = &across_[std::size_t(y) * target_w_];
    if (factor > 0) {  // a whole multiple: each pixel repeated, as its taps would give
      for (int x = 0; x < w_; ++x) dst = std::fill_n(dst, factor, src[x]);
      continue;
    }
    for (int x = 0; x < target_w_; ++x) {
      const Coverage::Tap* tap = taps + start[x];
      const Coverage::Tap* end = taps + start[x + 1];
      if (end - tap == 1)
        dst[x] = src[tap->source];
      else if (end - tap == 2)
        dst[x] = mix(src[tap[0].source], src[tap[1].source], std::uint32_t(tap[0].weight),
                     std::uint32_t(tap[1].weight));
      else
        dst[x] = blend(tap, end, src, 1);
    }
  }
}

void PictureScaler::draw(Rows rows, std::uint32_t* out, int pitch_px) const {
  const Coverage::Tap* taps = down_cover_.taps.data();
  for (int i = rows.begin; i < rows.end; ++i, out += pitch_px) {
    const Coverage::Tap* tap = taps + down_cover_.start[i];
    const Coverage::Tap* end = taps + down_cover_.start[i + 1];
    const std::uint32_t* first = &across_[std::size_t(tap->source) * target_w_];
    if (end - tap == 1) {
      std::memcpy(out, first, std::size_t(target_w_) * sizeof(std::uint32_t));
    } else if (end - tap == 2) {
      // Two whole rows mixed, which the compiler does several pixels at a time.
      const std::uint32_t* second = first + target_w_;
      const std::uint32_t w0 = std::uint32_t(tap[0].weight), w1 = std::uint32_t(tap[1].weight);
      for (int x = 0; x < target_w_; ++x) out[x] = mix(first[x], second[x], w0, w1);
    } else {
      for (int x = 0; x < target_w_; ++x)
        out[x] = blend(tap, end, &across_[std::size_t(x)], target_w_);
    }
  }
}

}  // namespace marvane
