// NLopt's C functions that the design search calls, taken from the system's libnlopt.so.0 the
// first time a search makes an optimiser, so that a command that searches nothing starts without
// it. Linked into the program alone; the tests link NLopt itself.
#include <nlopt.h>

#include "modules/module.h"

// Each looks its function up once, on its first call.
#define MARVANE_NLOPT(name)                                    \
  static auto* const call = reinterpret_cast<decltype(&name)>( \
      marvane::library_function("libnlopt.so.0", "NLopt: the design search", #name))

extern "C" {

nlopt_opt nlopt_create(nlopt_algorithm algorithm, unsigned n) {
  MARVANE_NLOPT(nlopt_create);
  return call(algorithm, n);
}

void nlopt_destroy(nlopt_opt opt) {
  MARVANE_NLOPT(nlopt_destroy);
  call(opt);
}

nlopt_result nlopt_optimize(nlopt_opt opt, double* x, double* opt_f) {
  MARVANE_NLOPT(nlopt_optimize);
  return call(opt, x, opt_f);
}

nlopt_result nlopt_set_min_objective(nlopt_opt opt, nlopt_func f, void* f_data) {
  MARVANE_NLOPT(nlopt_set_min_objective);
  return call(opt, f, f_data);
}

unsigned nlopt_get_dimension(const nlopt_opt opt) {
  MARVANE_NLOPT(nlopt_get_dimension);
  return call(opt);
}

const char* nlopt_get_errmsg(nlopt_opt opt) {
  MARVANE_NLOPT(nlopt_get_errmsg);
  return call(opt);
}

nlopt_result nlopt_set_lower_bounds(nlopt_opt opt, const double* lb) {
  MARVANE_NLOPT(nlopt_set_lower_bounds);
  return call(opt, lb);
}

nlopt_result nlopt_set_upper_bounds(nlopt_opt opt, const double* ub) {
  MARVANE_NLOPT(nlopt_set_upper_bounds);
  return call(opt, ub);
}

nlopt_result nlopt_add_inequality_mconstraint(nlopt_opt opt, unsigned m, nlopt_mfunc fc,
                                              void* fc_data, const double* tol) {
  MARVANE_NLOPT(nlopt_add_inequality_mconstraint);
  return call(opt, m, fc, fc_data, tol);
}

nlopt_result nlopt_set_xtol_abs(nlopt_opt opt, const double* tol) {
  MARVANE_NLOPT(nlopt_set_xtol_abs);
  return call(opt, tol);
}

nlopt_result nlopt_set_maxeval(nlopt_opt opt, int maxeval) {
  MARVANE_NLOPT(nlopt_set_maxeval);
  return call(opt, maxeval);
}

nlopt_result nlopt_set_force_stop(nlopt_opt opt, int val) {
  MARVANE_NLOPT(nlopt_set_force_stop);
  return call(opt, val);
}

nlopt_result nlopt_set_initial_step(nlopt_opt opt, const double* dx) {
  MARVANE_NLOPT(nlopt_set_initial_step);
  return call(opt, dx);
}

void nlopt_set_munge(nlopt_opt opt, nlopt_munge munge_on_destroy, nlopt_munge munge_on_copy) {
  MARVANE_NLOPT(nlopt_set_munge);
  call(opt, munge_on_destroy, munge_on_copy);
}

}  // extern "C"
