// The gear record and the program-wide state that the calculating and displaying routines share.
#pragma once

namespace marvane {

// One locomotive's radial valve gear. Each length is named after the two lettered points it joins.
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

extern locodata* x;  // the current gear record, one for the whole run
extern double lead;  // required lead; not part of the record
extern double w_mid;  // slide angle at mid gear, degrees

// Joints of the latest solution (the design aids use them as scratch while they search).
extern double xb, yb, xd, yd, xe, ye, xg1, yg1, xg, yg, xh, yh, xn, yn;

// Piston position (x of the crosshead pin c) per whole crank degree of the last sweep, by |crank|.
extern double posn_c[kRevolution];

// Fills the current record with the demonstration gear; `lead` is left alone.
void defaults();

// Puts every program-wide value back as it is when the program starts (for tests and new runs).
void reset_state();

}  // namespace marvane
