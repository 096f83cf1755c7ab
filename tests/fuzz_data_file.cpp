// Fuzz target for the reader of the gear data file: any bytes at all are read without a fault,
// every record taken is sound, the records' spans lie end to end and each reads back alone as its
// record, and writing the records back before the rest keeps everything.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gear/record_format.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Six decimals are kept; beyond the integer range of a double the value is kept exactly.
bool close_enough(double written, double read) {
  return std::fabs(written - read) <= 5e-7 + 1e-15 * std::fabs(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const GearReading reading = parse_gear_records(bytes, kHeldRecords);
  check(reading.records.size() <= kHeldRecords);
  check(reading.stop <= bytes.size());
  check(reading.records.empty() == (reading.stop == 0));
  for (const locodata& r : reading.records) {
    check(std::memchr(r.name, '\0', sizeof r.name) != nullptr);
    check(r.name[0] != '\0');
    for (const Dimension& d : kDimensions) check(std::isfinite(r.*d.field));
  }

  // A rewrite keeps a record as its span stands: the span alone reads as that record, exactly.
  check(reading.spans.size() == reading.records.size());
  std::size_t end = 0;
  for (std::size_t k = 0; k < reading.spans.size(); ++k) {
    const RecordSpan& span = reading.spans[k];
    check(span.begin == end && span.begin < span.end);
    end = span.end;
    const GearReading alone = parse_gear_records(kept_record_text(bytes, span), SIZE_MAX);
    check(alone.records.size() == 1);
    const locodata& a = alone.records[0];
    const locodata& b = reading.records[k];
    check(std::strcmp(a.name, b.name) == 0 && a.slide == b.slide);
    for (const Dimension& d : kDimensions) check(a.*d.field == b.*d.field);
  }
  check(end == reading.stop);

  // The rewrite after a deletion: the records held, then the rest exactly as it stood.
  std::string rewritten;
  for (const locodata& r : reading.records) rewritten += format_gear_record(r);
  const std::string rest = bytes.substr(reading.stop);
  rewritten += rest;
  const GearReading again = parse_gear_records(rewritten, SIZE_MAX);
  const GearReading rest_alone = parse_gear_records(rest, SIZE_MAX);
  check(again.records.size() == reading.records.size() + rest_alone.records.size());
  for (std::size_t k = 0; k < reading.records.size(); ++k) {
    const locodata& a = reading.records[k];
    const locodata& b = again.records[k];
    check(std::strcmp(a.name, b.name) == 0 && a.slide == b.slide);
    for (const Dimension& d : kDimensions) check(close_enough(a.*d.field, b.*d.field));
  }
  return 0;
}
