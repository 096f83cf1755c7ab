// marvane trace: the revolution at one slide angle degree by degree.
#include "app/commands/trace_command.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "app/commands/command_error.h"
#include "app/commands/events_output.h"
#include "app/commands/help_style.h"
#include "app/commands/number_text.h"
#include "app/commands/output_file.h"
#include "app/commands/valve_options.h"
#include "gear/gear_error.h"
#include "gear/trace.h"

namespace marvane {

namespace {

// The columns after the crank angle, in order; the joints follow them as x and y. All are
// lengths but the piston's per cent of the stroke.
struct Column {
  const char* name;
  // A plain function pointer, which lambdas without captures convert to, so the table below can be
  // constexpr.
  double (*value)(const TraceRow&);
  // True by default, so only a column that is not a length has to say so; the CSV heading uses it
  // to decide on a unit suffix.
  bool length = true;
};
// The order here is the order of the output, and a column added here appears in both CSV and JSON.
constexpr Column kColumns[] = {
    {"piston", [](const TraceRow& r) { return r.piston; }},
    {"piston_pct", [](const TraceRow& r) { return r.piston_pct; }, false},
    {"valve_travel", [](const TraceRow& r) { return r.valve_travel; }},
    {"front_steam", [](const TraceRow& r) { return r.openings.front_steam; }},
    {"front_exhaust", [](const TraceRow& r) { return r.openings.front_exhaust; }},
    {"back_steam", [](const TraceRow& r) { return r.openings.back_steam; }},
    {"back_exhaust", [](const TraceRow& r) { return r.openings.back_exhaust; }},
};
struct JointColumn {
  const char* name;
  // Pointer to the member of Joints to read, so one loop can fetch each joint from any row.
  Point Joints::*joint;
};
// Each joint gives two values, so a row holds 7 + 2 * 10 = 27 values after its crank angle.
constexpr JointColumn kJoints[] = {
    {"b", &Joints::b}, {"c", &Joints::c}, {"d", &Joints::d}, {"e", &Joints::e}, {"g1", &Joints::g1},
    {"g", &Joints::g}, {"h", &Joints::h}, {"m", &Joints::m}, {"n", &Joints::n}, {"p", &Joints::p},
};

// Every value of a row after its crank angle, with its name and whether it is a length, in
// column order.
template <class Visit>
void each_value(const TraceRow& row, const Visit& visit) {
  // The CSV heading, the CSV rows and the JSON all walk the values through this one function,
  // which keeps names and values in step.
  for (const Column& column : kColumns)
    visit(std::string(column.name), column.value(row), column.length);
  for (const JointColumn& joint : kJoints) {
    // The outer parentheses are needed: .x binds tighter than .*, so without them it would be
    // applied to the member pointer.
    visit(std::string(joint.name) + "x", (row.joints.*joint.joint).x, true);
    visit(std::string(joint.name) + "y", (row.joints.*joint.joint).y, true);
  }
}

// The CSV names its columns' units as the notch table does: the crank in degrees, lengths in
// the unit shown ("valve_travel_in", "bx_mm").
std::string trace_csv(const std::vector<TraceRow>& rows, const LengthStyle& style) {
  // The heading is made by visiting the first row for its names and ignoring its values, so rows
  // must not be empty.
  std::string text = "crank_deg";
  each_value(rows.front(), [&](const std::string& name, double, bool length) {
    text += ',';
    text += name;
    // "piston_pct" is no length and keeps its bare name; "valve_travel" becomes "valve_travel_in"
    // when inches are shown.
    if (length) text.append("_").append(shown_unit(style));
  });
  text += "\n";
  for (const TraceRow& row : rows) {
    text += std::to_string(row.crank);
    each_value(row, [&](const std::string&, double value, bool) {
      text += ',';
      append_number(&text, value, 6);
    });
    text += "\n";
  }
  return text;
}

// Unlike the CSV, the members' names carry no unit suffix.
std::string trace_json(const ChosenGear& gear, const PortFace& face, double w,
                       const std::vector<TraceRow>& rows) {
  std::string text = "{\n" + json_head(gear, face) + ",\n  \"slide_angle\": " + fixed_text(w, 6) +
                     ",\n  \"rows\": [";
  for (std::size_t i = 0; i < rows.size(); i++) {
    // The comma goes before each row but the first, since JSON allows none after the last.
    text += i ? ",\n    {\"crank\":" : "\n    {\"crank\":";
    text += std::to_string(rows[i].crank);
    each_value(rows[i], [&](const std::string& name, double value, bool) {
      // The crank member is already written, so a comma can precede each value without a test for
      // the first.
      text += ',';
      append_json_member(&text, name, value);
    });
    text += '}';
  }
  return text + "\n  ]\n}\n";
}

}  // namespace

// The options are bound to the fields of command, which must stay alive until the command line has
// been parsed.
CLI::App* add_trace_command(CLI::App* program, TraceCommand* command) {
  CLI::App* trace = program->add_subcommand(
      "trace",
      "One revolution at a slide angle, a row per crank degree as the analysis turns it: crank "
      "angle, piston position (and percent of stroke), valve travel, the steam and exhaust "
      "opening of each port, and every joint b to p as x, y. Exit status 1 where the linkage "
      "cannot be placed, 2 for a bad command line.");
  trace->add_option("--angle", command->w, "the slide angle, degrees, positive forward")
      ->type_name("W")
      ->required();
  add_gear_options(trace, &command->gear);
  add_valve_options(trace, &command->exhaust_lap, &command->admission);
  add_output_options(trace, &command->format, {"csv", "json"}, &command->output);
  set_example(trace, "marvane trace --angle 20 --output trace.csv");
  return trace;
}

int run_trace(const TraceCommand& command, std::ostream& out, std::ostream& err) {
  // Checked first, so a bad angle is reported before any gear is resolved.
  check_slide_angle(command.w, "--angle");
  const ChosenGear gear = resolve_gear(command.gear);
  // The note goes to the error stream so that it cannot mix with CSV or JSON written to out.
  if (gear.note) err << "marvane trace: " << *gear.note << "\n";
  const PortFace face = resolve_face(gear, command.exhaust_lap, command.admission);
  std::vector<TraceRow> rows;
  try {
    // Only the trace itself is guarded, so a GearError caught here comes from turning the gear at
    // this angle. It is rethrown with the angle named, and since nothing has been written yet, a
    // failure leaves no partial output.
    rows = trace(gear.gear, face, command.w);
  } catch (const GearError& error) {
    throw CommandError(kExitFailed, "at slide angle " + fixed_text(command.w, 3) +
                                        " the linkage cannot be placed: " + error.what());
  }
  // The text is built whole before it is handed over. Any format but "json" is written as CSV, and
  // the options offer only those two.
  write_result(command.output,
               command.format == "json" ? trace_json(gear, face, command.w, rows)
                                        : trace_csv(rows, gear.lengths),
               out);
  return 0;
}

}  // namespace marvane
