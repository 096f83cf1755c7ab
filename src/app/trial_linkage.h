// Reduced solutions of the gear for a trial dimension: the error functions whose zeros the
// searches for the anchor link length and the slide radius find.
#pragma once

namespace marvane {

// Places the joints b to h for the crank angle crank (radians, 0 at front dead centre) with the
// anchor link fe instead of the record's, the slide standing vertical and straight whatever the
// record holds. Leaves the joints in the shared coordinates and returns the height of the die-block
// pin h. Throws ProgramEnd (graphics screen, status 1) when the connecting rod or the anchor link
// cannot reach, and MathFailure when the lever cannot reach the slide.
double short_calc(double crank, double fe);

// Error of a trial anchor link length fe: zero when the die block rises and falls symmetrically
// about the slide centre at the two crank angles of mid-stroke. Places the anchor point for fe
// first (the record's as and fs). Throws ProgramEnd (graphics screen, status 1) when fe is shorter
// than the crank radius, since the link cannot then span the crank's lean at dead centre.
double sub1(double fe);

// Error of a trial slide radius rs: zero when the arc of radius rs through the two die positions
// that hold the valve at its mean position at mid-stroke also passes through the slide centre.
// Throws ProgramEnd (graphics screen, status 1) when the valve rod cannot reach the valve's line.
double sub2(double rs);

}  // namespace marvane
