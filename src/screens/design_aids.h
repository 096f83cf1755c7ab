// Design aids of the dimension editor: they work out a dimension that the user enters as zero,
// from the lap of the valve to the slide radius and the offset of the lever's top joint.
#pragma once

namespace marvane {

// Every aid is called with the prompt strip clear and returns with it clear. Where the gear gives
// no value (gh shorter than ab, a zero divisor), the aid says why at the top of the strip and asks
// the user to type the dimension instead, until a value other than 0 comes.

// The lap from the port opening, lead and cut-off wanted in full gear, asked in the prompt strip;
// the lead typed becomes the shared lead. Values that give no lap (a port opening not above 0, a
// cut-off not in 0..100 per cent, a lead above the port opening) are asked for again under a
// message saying why; the record's lap is left alone until they give one.
void lap();

// The height of the slide centre, with the drive beam (A) or the valve rod (B) horizontal at dead
// centre; fills in the shared lead first when it is 0. When mh is shorter than lap + lead, B is
// refused with a message and the choice is asked again.
void slide_height();

// The place of the drive point d on the connecting rod, offered as the minimum recommended value;
// replaces the shared lead with the lead that the gear gives.
void cd();

// The drive beam's length from d to g1, square to the arm g1-g at front dead centre.
void cor_lever();

// Places the anchor point f (the record's as and fs) for the anchor link length fe.
// Throws GearError when d and g stand too far apart for the beam.
void anchor_point(double fe);

// The anchor link length by a secant search, with the anchor point placed for it. Throws
// GearError when a trial linkage cannot be built or the search does not settle.
void anchor_link();

// The radius of a curved slide by bisection between half and twice the valve rod length. Throws
// GearError when a trial linkage cannot be built or the interval holds no root.
void slide_radius();

// The offset mn of the valve rod's joint from the lever's top joint, asked in the prompt strip;
// entered as 0 it is worked out together with the valve rod length pn. When it cannot be worked
// out, mn is put back as it was and asked again under a message saying why.
void offset();

}  // namespace marvane
