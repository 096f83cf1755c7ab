// Single-key answers, the graphics start, and the console prompts with defaults.
#pragma once

namespace marvane {

// Waits for one of the answers in pos_ans (upper case), typed in either case; returns it.
signed char choose(const char* pos_ans);

// Starts the graphics screen; when it cannot start, the program ends with the reason.
int set_graph();

// Console prompts: print the default, read a line; RETURN alone keeps the default.
void assign_i(int* def);
void assign_d(double* def);
void assign_s(char* def);  // def has room for 28 characters, the terminator included
void assign_f(float* def);

// Asks for a file name of at most 24 characters; the text is kept until the next call.
char* filename();

}  // namespace marvane
