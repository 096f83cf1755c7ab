// A gear the commands made, added under a new title at the end of a data file: the one saver of
// the commands (optimise --save, scale --save), so that every save is checked and written alike.
#pragma once

#include <ostream>
#include <string>

#include "app/commands/gear_options.h"
#include "gear/locodata.h"

namespace marvane {

// Refuses, by CommandError(kExitUsage) naming it, a title the data file cannot hold and give
// back: one word of 1 to 19 characters. `option` names where it came from ("--save").
void check_title(const std::string& title, const std::string& option);

// The data file a gear goes to: the one --file names, else the one the gear came from, else
// mardata of the working folder (made if need be).
std::string save_path(const GearOptions& options, const ChosenGear& gear);

// Refuses, before any work is done and with nothing written, a title already in the file or a
// file that does not read to its end (a record added behind a rest that does not read could
// never be read back). A missing file is free.
void check_free(const std::string& path, const std::string& title, const std::string& option);

// Adds the record under its title at the end of the file, in one write cut back if it fails,
// the title looked for again under the file's write lock, so that of two copies saving one title
// at once only the first adds it. A record the editor would refuse is never written. Says on err,
// as the editor does, when the program's start will not list it (`command`: "optimise").
// Throws CommandError having written nothing.
void save_gear(const std::string& path, const std::string& title, locodata record,
               const std::string& option, const std::string& command, std::ostream& err);

}  // namespace marvane
