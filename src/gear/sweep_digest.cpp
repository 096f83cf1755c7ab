// The fingerprint of the sweeps' arithmetic.
#include "gear/sweep_digest.h"

#include <cstring>

namespace marvane {

namespace {

// Takes the word's eight bytes lowest first, by shifting, so the machine's own byte order does not
// alter the digest.
std::uint64_t mixed(std::uint64_t digest, std::uint64_t word) {
  for (int byte = 0; byte < 8; byte++) {
    digest ^= (word >> (8 * byte)) & 0xffu;
    digest *= 0x100000001b3u;
  }
  return digest;
}

// Hashes the bits, not the value: 0.0 and -0.0 compare equal yet give different digests.
std::uint64_t mixed(std::uint64_t digest, double value) {
  std::uint64_t bits;  // the web build's library has no std::bit_cast
  std::memcpy(&bits, &value, sizeof bits);
  return mixed(digest, bits);
}

}  // namespace

std::uint64_t sweep_digest(const Sweep& s, std::uint64_t digest) {
  // Sign-extended to 64 bits first, so a step of -1 goes in as eight bytes of 0xff.
  digest = mixed(digest, std::uint64_t(std::int64_t(s.step)));
  for (double v : s.posn_c) digest = mixed(digest, v);
  for (double v : s.valtrav) digest = mixed(digest, v);
  for (double v : {s.maxdie, s.die_low, s.die_high}) digest = mixed(digest, v);
  return digest;
}

std::uint64_t reference_sweeps_digest(
    const std::function<Sweep(const locodata&, double)>& sweeper) {
  locodata curved = demonstration_gear();
  locodata straight = curved;
  straight.slide = 1;
  straight.rs = kStraightSlideRadius;
  locodata offset = straight;
  offset.mn = 0.3;
  std::uint64_t digest = 0xcbf29ce484222325u;
  // Each sweep's digest seeds the next, so reordering the gears or angles changes the result.
  for (const locodata& gear : {curved, straight, offset})
    for (double w : {-25.0, 0.3, 20.0}) digest = sweep_digest(sweeper(gear, w), digest);
  return digest;
}

}  // namespace marvane
