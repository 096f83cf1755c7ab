// The notch table's cells as the studio shows them: the figures of the events command's table,
// one a column, under the CSV's column names.
#include <gtest/gtest.h>

#include <sstream>

#include "app/commands/events_output.h"
#include "gear/notch.h"

namespace marvane {
namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

TEST(EventsCells, AreTheTablesFiguresUnderTheCsvNames) {
  // Given the demonstration gear's rows at 20 and -20 degrees, and at -40, where the lever
  // cannot reach the slide
  const locodata gear = demonstration_gear();
  const PortFace face = port_face(gear, 0.02, Admission::Inside);
  const std::vector<NotchRow> rows = {notch_row(gear, face, 20), notch_row(gear, face, -20),
                                      notch_row(gear, face, -40)};
  ChosenGear chosen;
  chosen.gear = gear;
  std::istringstream table(events_table(chosen, face, rows));
  std::string line;
  for (int i = 0; i < 4; i++) std::getline(table, line);  // the gear's line and the headings
  // Then each placed row's cells are its line's figures, and a failed row has its angle only
  for (const NotchRow& row : rows) {
    std::getline(table, line);
    const std::vector<std::string> cells = events_cells(row);
    if (row.failure) {
      ASSERT_EQ(cells.size(), 1u);
      EXPECT_EQ(cells[0], words(line)[0]);
    } else {
      EXPECT_EQ(cells, words(line));
    }
  }
  // and the columns are the CSV's, in its order, the CSV's each with its unit after it, with the
  // table's decimals
  const std::string header = events_csv({}).substr(0, events_csv({}).find('\n'));
  std::string names;
  for (const EventsColumn& column : events_columns()) names += std::string(column.name) + ",";
  EXPECT_EQ(names + "failure",
            "slide_angle,front_lead,front_port,front_cut,back_lead,back_port,back_cut,max_diedisp,"
            "valve_travel,cut_imbalance,front_release,front_compression,back_release,"
            "back_compression,front_admission_deg,back_admission_deg,front_opening,"
            "front_overtravel,back_opening,back_overtravel,die_slip_along_slide,failure");
  EXPECT_EQ(header,
            "slide_angle_deg,front_lead_in,front_port_in,front_cut_pct,back_lead_in,back_port_in,"
            "back_cut_pct,max_diedisp_in,valve_travel_in,cut_imbalance_pct,front_release_pct,"
            "front_compression_pct,back_release_pct,back_compression_pct,front_admission_deg,"
            "back_admission_deg,front_opening_in,front_overtravel_in,back_opening_in,"
            "back_overtravel_in,die_slip_along_slide_in,failure");
  EXPECT_EQ(events_columns()[0].decimals, 3);
  EXPECT_EQ(events_columns()[3].decimals, 1);  // front cut-off, per cent of the stroke
}

}  // namespace
}  // namespace marvane
