// The gear data file as the user meets it: listed, deleted from and loaded at start-up, and added
// to when the editor saves.
#pragma once

namespace marvane {

// Lists the gears of the data file on the text screen, lets the user delete gears and load one
// into the current record, and rewrites the file after deletions, keeping every other byte as it
// stands and whatever another copy added meanwhile. Without a readable gear the demonstration
// gear is loaded.
void input(const char* filename);

// Adds the current record at the end of the data file, creating it if need be. When it cannot,
// the file is left as it was and the user is told in the prompt strip; so too when the next
// start will not list the gear saved.
void append(const char* filename);

}  // namespace marvane
