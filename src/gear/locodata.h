// The gear record: one locomotive's radial valve gear, its title, kind of slide and nineteen
// dimensions, each named after the two lettered points it joins.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace marvane {

struct locodata {
  char name[20];  // title, one word of at most 19 characters
  short slide;    // -1 curved slide; any other value is treated as straight (+1)
  double ab;      // crank radius (half the stroke)
  double cb;      // connecting rod
  double fe;      // anchor link
  double lap;     // lap of the slide valve
  double pw;      // port width
  double aq;      // height of the valve rod's line above the line of stroke
  double de;      // drive beam, d to e
  double pn;      // valve rod
  double at;      // height of the slide centre j above the line of stroke
  double dg1;     // drive beam, d to g1 along the beam line
  double gg1;     // offset of g from g1, square to the beam line
  double gh;      // vibrating lever, g to the die-block pin h
  double mh;      // vibrating lever, h to the top joint m
  double mn;      // offset of the valve rod joint n from m; 0 for a curved slide
  double rs;      // slide radius; 10000 stands for a straight slide
  double cd;      // place of d on the connecting rod, from c
  double as;      // depth of the anchor point f below the line of stroke
  double fs;      // horizontal distance of f from the axle towards the cylinder
  double jt;      // horizontal distance of the slide centre j from the axle
};

// Number of whole crank degrees in one revolution's arrays (0..360 inclusive).
inline constexpr int kRevolution = 361;

// The radius that stands for a straight slide.
inline constexpr double kStraightSlideRadius = 10000.0;

// A dimension of the record by its name, in the order the data file holds them.
struct Dimension {
  std::string_view name;
  double locodata::*field;
};
inline constexpr std::array<Dimension, 19> kDimensions = {{
    {"ab", &locodata::ab},   {"cb", &locodata::cb},   {"fe", &locodata::fe},
    {"lap", &locodata::lap}, {"pw", &locodata::pw},   {"aq", &locodata::aq},
    {"de", &locodata::de},   {"pn", &locodata::pn},   {"at", &locodata::at},
    {"dg1", &locodata::dg1}, {"gg1", &locodata::gg1}, {"gh", &locodata::gh},
    {"mh", &locodata::mh},   {"mn", &locodata::mn},   {"rs", &locodata::rs},
    {"cd", &locodata::cd},   {"as", &locodata::as},   {"fs", &locodata::fs},
    {"jt", &locodata::jt},
}};

// The demonstration gear, "Marvane_demo", with its curved slide.
locodata demonstration_gear();

// The record with its title set to `title`, cut to the 19 characters a record holds.
void set_title(locodata* record, std::string_view title);

// The bytes as valid UTF-8: sequences that are UTF-8 kept, any other byte taken as the Latin-1
// letter it stands for (0xA0..0xFF) or written as the escape \x80..\x9F, so that a title typed
// on another code page can be written everywhere.
std::string utf8_text(std::string_view bytes);

// The record's title as valid UTF-8, for every output that carries it.
std::string title_text(const locodata& record);

}  // namespace marvane
