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
  for (int i = 0; i < 3; i++) std::getline(table, line);  // the gear's line and the headings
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
  // and the columns are the CSV's, in its order, with the table's decimals
  const std::string header = events_csv({}).substr(0, events_csv({}).find('\n'));
  std::string names;
  for (const EventsColumn& column : events_columns()) names += std::string(column.name) + ",";
  EXPECT_EQ(names + "failure", header);
  EXPECT_EQ(events_columns()[0].decimals, 3);
  EXPECT_EQ(events_columns()[3].decimals, 1);  // front cut-off, per cent of the stroke
}

}  // namespace
}  // namespace marvane
