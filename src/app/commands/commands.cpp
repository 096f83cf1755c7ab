// The program's commands: one command line parser for all of them, and the one place where a
// command's failure, or a command line that asks for what is not there, becomes its message and
// exit status.
#include "app/commands/commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string_view>

#include "app/commands/command_error.h"
#include "app/commands/draw_command.h"
#include "app/commands/events_command.h"
#include "app/commands/help_style.h"
#include "app/commands/indicator_command.h"
#include "app/commands/near_miss.h"
#include "app/commands/optimise_command.h"
#include "app/commands/output_file.h"
#include "app/commands/report_command.h"
#include "app/commands/scale_command.h"
#include "app/commands/studio_command.h"
#include "app/commands/study_command.h"
#include "app/commands/tolerance_command.h"
#include "app/commands/trace_command.h"
#include "app/commands/zeuner_command.h"
#include "modules/module.h"

namespace marvane {

namespace {

// The commands' names, which the first word of a command line is looked up in before any parser
// is built; a test holds it to the parser's.
constexpr std::array<std::string_view, 11> kCommandNames = {
    "events",    "trace",     "draw",   "report", "study", "optimise",
    "tolerance", "indicator", "zeuner", "scale",  "studio"};

// Every command with its options, ready to parse a command line, or only the one named by `only`,
// since the options of every command take longer to build than a short table takes to work out.
// A new command is added here, once: the help, the checks of its messages and the manual page find
// it in the parser.
struct Program {
  explicit Program(std::size_t help_width, std::string_view only = {}) : only_(only) {
    use_help_style(&cli, help_width);
    cli.require_subcommand(1, 1);
    // A command's output is never the data file it reads or saves to: refused before it runs.
    if (wanted("events"))
      add(add_events_command(&cli, &events), "valve events notch by notch: table, csv or json",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(events.output, events.gear);
            return run_events(events, out, err);
          });
    if (wanted("trace"))
      add(add_trace_command(&cli, &trace), "one revolution degree by degree: csv or json",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(trace.output, trace.gear);
            return run_trace(trace, out, err);
          });
    if (wanted("draw"))
      add(add_draw_command(&cli, &draw), "drawings: ovals, gear or events as SVG, PDF, PNG or DXF",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(draw.drawing.output, draw.gear);
            return run_draw(draw, out, err);
          });
    if (wanted("report"))
      add(add_report_command(&cli, &report), "the design report of the gear as a PDF",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(report.drawing.output, report.gear);
            return run_report(report, out, err);
          });
    if (wanted("study"))
      add(add_study_command(&cli, &study), "figures of merit over a grid of one or two fields",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(study.output, study.gear);
            return run_study(study, out, err);
          });
    if (wanted("optimise"))
      add(add_optimise_command(&cli, &optimise), "a search for better dimensions under constraints",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(optimise.output, optimise.gear);
            return run_optimise(optimise, out, err);
          });
    if (wanted("tolerance"))
      add(add_tolerance_command(&cli, &tolerance),
          "which dimensions to hold tight, how far the events spread",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(tolerance.output, tolerance.gear);
            return run_tolerance(tolerance, out, err);
          });
    if (wanted("indicator"))
      add(add_indicator_command(&cli, &indicator),
          "the indicator diagram and the engine's figures at one notch",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(indicator.output, indicator.gear);
            return run_indicator(indicator, out, err);
          });
    if (wanted("zeuner"))
      add(add_zeuner_command(&cli, &zeuner),
          "the equivalent eccentric and the Zeuner diagram at one notch",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(zeuner.output, zeuner.gear);
            return run_zeuner(zeuner, out, err);
          });
    if (wanted("scale"))
      add(add_scale_command(&cli, &scale),
          "the gear taken between full size and a model, its events before and after",
          [this](auto& out, auto& err) {
            refuse_output_on_data_file(scale.output, scale.gear);
            return run_scale(scale, out, err);
          });
    if (wanted("studio"))
      add(add_studio_command(&cli, &studio),
          "the design studio in the browser, served on this machine",
          [this](auto& out, auto& err) { return run_studio(studio, out, err); });
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  CLI::App cli{"Marvane valve gear: the analysis as data, with no screen.", "marvane"};
  EventsCommand events;
  TraceCommand trace;
  DrawCommand draw;
  ReportCommand report;
  StudyCommand study;
  OptimiseCommand optimise;
  ToleranceCommand tolerance;
  IndicatorCommand indicator;
  ZeunerCommand zeuner;
  ScaleCommand scale;
  StudioCommand studio;
  struct Run {
    CLI::App* command;
    std::string summary;  // its line in the program's --help
    std::function<int(std::ostream&, std::ostream&)> run;
  };
  std::vector<Run> runs;

 private:
  bool wanted(std::string_view name) const { return only_.empty() || only_ == name; }
  void add(CLI::App* command, std::string summary,
           std::function<int(std::ostream&, std::ostream&)> run) {
    runs.push_back({command, std::move(summary), std::move(run)});
  }
  std::string_view only_;
};

// Each line of the message under the command's name.
void tell(std::ostream& err, const std::string& command, const std::string& message) {
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);)
    err << "marvane " << command << ": " << line << "\n";
}

std::vector<std::string> command_names(const CLI::App* app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app->get_subcommands({})) names.push_back(sub->get_name());
  return names;
}

std::vector<std::string> option_names(const CLI::App* app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app->get_options())
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  return names;
}

// The command the parser had reached, and the name it goes by ("draw gear").
const CLI::App* reached(const CLI::App* app) {
  for (;;) {
    const std::vector<const CLI::App*> parsed =
        app->get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
    if (parsed.empty()) return app;
    app = parsed.front();
  }
}

std::string path_of(const CLI::App* app) {
  std::string path;
  for (; app != nullptr && app->get_parent() != nullptr; app = app->get_parent())
    path = app->get_name() + (path.empty() ? "" : " ") + path;
  return path;
}

// "a, b or c".
std::string one_of(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); i++)
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return list;
}

// A word of the command line the command has no place for: an option it does not have, or a
// kind of drawing that is not there. Options before values, since a mistyped option leaves its
// value behind as well.
std::string unexpected(const CLI::App* command, const std::vector<std::string>& left) {
  // A command of commands ("draw") is first missing its kind, whatever options follow.
  if (!command->get_subcommands({}).empty())
    for (const std::string& word : left)
      if (!word.starts_with("-"))
        return "there is no '" + command->get_name() + " " + word + "' (" +
               one_of(command_names(command)) + ")" + did_you_mean(word, command_names(command));
  for (const std::string& word : left)
    if (word.starts_with("-"))
      return "there is no option " + word.substr(0, word.find('=')) +
             did_you_mean(word.substr(0, word.find('=')), option_names(command));
  return "'" + left.front() + "' is not an option, nor the value of one";
}

// What CLI11 says, in the commands' own words where it has none of its own worth keeping.
std::string parse_message(const CLI::ParseError& error, const CLI::App* command) {
  const std::vector<std::string> left = command->remaining();
  if (!left.empty() && (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr ||
                        dynamic_cast<const CLI::RequiredError*>(&error) != nullptr))
    return unexpected(command, left);
  std::string message = error.what();
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
      !command->get_subcommands({}).empty())
    return "which one: " + one_of(command_names(command)) + "?";
  // "--angle: 1 required W missing": the option was given no value.
  const std::size_t required = message.find(": 1 required ");
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
      required != std::string::npos && message.ends_with(" missing"))
    return message.substr(0, required) +
           " needs a value: " + message.substr(required + 13, message.size() - required - 13 - 8);
  // "Could not convert: --angle = abc" names the option and the value already.
  constexpr std::string_view kConvert = "Could not convert: ";
  if (message.starts_with(kConvert)) {
    message = message.substr(kConvert.size());
    const std::size_t equals = message.find(" = ");
    if (equals != std::string::npos)
      message = message.substr(0, equals) + " " + message.substr(equals + 3) + ": not a number";
  }
  return message;
}

}  // namespace

bool is_command(const std::string& word) {
  return std::find(kCommandNames.begin(), kCommandNames.end(), word) != kCommandNames.end();
}

std::string unknown_command(const std::string& word) {
  const Program program(100);
  return "there is no command '" + word + "'" + did_you_mean(word, command_names(&program.cli)) +
         "\nmarvane --help lists the commands";
}

std::vector<CommandLine> command_lines() {
  const Program program(100);
  std::vector<CommandLine> lines;
  const std::function<void(const CLI::App*, const std::vector<std::string>&)> walk =
      [&](const CLI::App* app, const std::vector<std::string>& words) {
        for (const CLI::App* sub : app->get_subcommands({})) {
          std::vector<std::string> longer = words;
          longer.push_back(sub->get_name());
          lines.push_back({longer, option_names(sub)});
          walk(sub, longer);
        }
      };
  walk(&program.cli, {});
  return lines;
}

std::string no_display_note() {
  std::string names;
  for (const CommandLine& line : command_lines())
    if (line.words.size() == 1) names += (names.empty() ? "" : ", ") + line.words.front();
  return "marvane: with no graphics display the program ends at the graphics start; the commands "
         "work without one: marvane " +
         names + " (marvane --help)\n";
}

std::string commands_usage() {
  const Program program(100);
  std::string usage = "commands (each with --help):\n";
  for (const Program::Run& run : program.runs) {
    std::string line = "  marvane " + run.command->get_name();
    line.resize(std::max<std::size_t>(line.size() + 1, 19), ' ');
    usage += line + run.summary + "\n";
  }
  return usage;
}

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Program program(help_width(std::getenv("COLUMNS")),
                  !args.empty() && is_command(args.front()) ? args.front() : std::string_view());
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // as the parser takes them
  try {
    program.cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << reached(&program.cli)->help();
    return 0;
  } catch (const CLI::ParseError& error) {
    const CLI::App* command = reached(&program.cli);
    const std::string path = path_of(command);
    tell(err, path.substr(0, path.find(' ')), parse_message(error, command));
    err << "marvane " << path << " --help lists its options\n";
    return kExitUsage;
  }
  const CLI::App* command = reached(&program.cli);
  const std::string path = path_of(command);
  const std::string name = path.substr(0, path.find(' '));
  try {
    for (const Program::Run& run : program.runs)
      if (run.command->parsed()) return run.run(out, err);
    return kExitUsage;
  } catch (const CommandError& error) {
    tell(err, name, error.what());
    return error.status;
  } catch (const ModuleError& error) {
    // A part of the program that this command needs is missing from its install.
    tell(err, name, error.what());
    return error.status;
  } catch (const std::bad_alloc&) {
    tell(err, name,
         "out of memory: the work asked for is larger than the memory the program may use");
    return kExitFailed;
  } catch (const std::exception& error) {
    // A failure of the system underneath (a file system's error, a thread refused): told, not an
    // abort.
    tell(err, name, error.what());
    return kExitFailed;
  }
}

}  // namespace marvane
