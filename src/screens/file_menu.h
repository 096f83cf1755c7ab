// The gear data file as the user meets it: listed, deleted from and loaded at start-up, and added
// to when the editor saves.
#pragma once

namespace marvane {

// Lists the gears of the data file on the text screen, lets the user delete gears and load one
// into the current record, and rewrites the file after deletions. Without a readable gear the
// demonstration gear is loaded.
void input(const char* filename);

// Adds the current record at the end of the data file, creating it if need be. When it cannot,
// the file is left as it was and the user is told in the prompt strip.
void append(const char* filename);

}  // namespace marvane
