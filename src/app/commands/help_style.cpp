// The help of the commands, in one style for all of them.
#include "app/commands/help_style.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <sstream>

namespace marvane {

namespace {

// Builds the help text of a CLI11 program and its subcommands as one string. use_help_style
// installs a HelpStyle formatter, and CLI11 calls its make_help when help is asked for. make_help
// puts together the usage, description, subcommands, options by group and the example, which
// set_example leaves in the command's footer. Descriptions go through wrapped, which keeps them
// right of kNameColumn and breaks them at the width given to the formatter; example lines are
// printed as they stand.
constexpr std::size_t kNameColumn = 26;  // where an option's description begins
constexpr const char* kOwnGroup = "options";

// The words of text, put on lines of at most width columns after indent spaces; the first line
// starts at column `first`.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width,
                    std::size_t first) {
  // Extraction splits on whitespace, so runs of spaces and line breaks in the text become single
  // spaces.
  std::istringstream words(text);
  std::string out;
  std::size_t column = first;
  bool line_empty = true;
  for (std::string word; words >> word;) {
    // The 1 is the space before the word: at width 100 and column 95 a word of 4 letters stays,
    // one of 5 moves down. A word longer than a whole line is put on a line by itself, never
    // split.
    if (!line_empty && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      column++;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  return out + "\n";
}

// The value's name as the command gave it, without the validators' notes that CLI11 adds to it
// (":{outside,inside}", ":INT in [-360 - 360]").
std::string value_name(const CLI::Option* option) {
  std::string name = option->get_type_name();
  const std::size_t set = name.find(":{");
  // "FORMAT:{table,csv}" becomes "FORMAT".
  if (set != std::string::npos) name.resize(set);
  const std::size_t range = name.find(" in [");
  // Searches back from " in [" to the colon that began the note, so "N:INT in [1 - 9]" becomes
  // "N".
  if (range != std::string::npos) name.resize(name.rfind(':', range));
  if (name == "TEXT") return "VALUE";
  return name;
}

std::string option_line(const CLI::Option* option, std::size_t width) {
  std::string names;
  for (const std::string& s : option->get_snames()) names += "-" + s + ", ";
  for (const std::string& l : option->get_lnames()) names += "--" + l + ", ";
  names.resize(names.size() - 2);
  // A flag takes no value, so its type size is 0 and no value name follows it.
  if (option->get_type_size_max() > 0) names += " " + value_name(option);
  std::string about = option->get_description();
  const std::string fallback = option->get_default_str();
  // A description that already speaks of its default is not given a second one.
  if (!fallback.empty() && about.find("default") == std::string::npos)
    about += " (default " + fallback + ")";
  if (option->get_required()) about += " (required)";
  std::string line = "  " + names;
  // Two spaces at least must part names from description: a line of 24 characters still fits, one
  // of 25 sends the description to the next line.
  if (line.size() + 2 > kNameColumn)
    line += "\n" + std::string(kNameColumn, ' ');
  else
    line += std::string(kNameColumn - line.size(), ' ');
  return line + wrapped(about, kNameColumn, width, kNameColumn);
}

std::string command_path(const CLI::App* app) {
  std::string path;
  // Climbs from the command to the program, putting each parent's name in front: "optimise", then
  // "marvane optimise".
  for (const CLI::App* a = app; a != nullptr; a = a->get_parent())
    path = a->get_name() + (path.empty() ? "" : " ") + path;
  return path;
}

class HelpStyle : public CLI::FormatterBase {
 public:
  explicit HelpStyle(std::size_t width) : width_(width) {}

  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    // With a filter argument CLI11 lists the subcommands defined, not just those parsed; an empty
    // filter lets them all through.
    const std::vector<const CLI::App*> subs = app->get_subcommands({});
    std::string usage = "usage: " + command_path(app);
    if (!subs.empty()) {
      std::string names;
      for (const CLI::App* sub : subs) names += (names.empty() ? "" : "|") + sub->get_name();
      usage += " " + names;
    }
    std::string help = wrapped(usage + " [options]", 4, width_, 0);
    if (!app->get_description().empty())
      help += "\n" + wrapped(app->get_description(), 0, width_, 0);
    if (!subs.empty()) {
      help += "\ncommands:\n";
      for (const CLI::App* sub : subs) {
        std::string line = "  " + command_path(app) + " " + sub->get_name();
        line += line.size() + 2 > kNameColumn ? "\n" + std::string(kNameColumn, ' ')
                                              : std::string(kNameColumn - line.size(), ' ');
        help += line + wrapped(sub->get_description(), kNameColumn, width_, kNameColumn);
      }
    }
    // The command's own options first, then the groups in the order of their first option.
    std::vector<std::string> groups{kOwnGroup};
    for (const CLI::Option* option : app->get_options())
      if (std::find(groups.begin(), groups.end(), option->get_group()) == groups.end() &&
          option->get_group() != "Options")
        groups.push_back(option->get_group());
    for (const std::string& group : groups) {
      const std::vector<const CLI::Option*> options =
          app->get_options([&](const CLI::Option* option) {
            const bool own = option->get_group() == "Options" || option->get_group() == kOwnGroup;
            return !option->get_group().empty() &&
                   (group == kOwnGroup ? own : option->get_group() == group);
          });
      // Skips a heading with nothing under it, such as the one for options whose empty group name
      // hides them.
      if (options.empty()) continue;
      help += "\n" + group + ":\n";
      for (const CLI::Option* option : options) help += option_line(option, width_);
    }
    const std::string example = app->get_footer();
    if (!example.empty()) {
      help += "\nexample:\n";
      std::istringstream lines(example);
      for (std::string line; std::getline(lines, line);) help += "  " + line + "\n";
    }
    return help;
  }

 private:
  std::size_t width_;
};

}  // namespace

void use_help_style(CLI::App* program, std::size_t width) {
  // CLI11 copies the formatter and help flag into a subcommand when it is added, so this has to
  // run before the commands are added.
  program->formatter(std::make_shared<HelpStyle>(width));
  program->set_help_flag("-h,--help", "this help");
}

void set_example(CLI::App* command, const std::string& lines) {
  command->footer(lines);
}

std::size_t help_width(const char* columns) {
  if (columns == nullptr) return 100;
  // Text without a leading number reads as 0 and so gives 100; 40 and 120 are out of range and
  // give 100 too.
  const long n = std::strtol(columns, nullptr, 10);
  return n >= 60 && n <= 100 ? std::size_t(n) : 100;
}

}  // namespace marvane
