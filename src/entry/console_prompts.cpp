// Console prompts with a default, and the file-name prompt: the caller asks the question, the
// prompt shows the default and reads the answer on the next line.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "entry/choose.h"
#include "platform/console.h"

namespace marvane {

namespace {

constexpr int kNumberRead = 9;  // fgets size: at most 8 characters of the line, newline included
constexpr int kTextRead = 29;   // at most 28 characters for a text answer
constexpr int kTextRoom = 28;   // what the caller's text holds, terminator included
constexpr int kNameLength = 24;

// Reads the rest of the input line, up to and including its newline.
void discard_line() {
  while (con_fgetc() != '\n') {
  }
}

}  // namespace

void assign_i(int* def) {
  char value[10];
  for (;;) {
    con_printf("(default = %d )\n  ", *def);
    con_fgets(value, kNumberRead);
    if (value[0] == '\n') return;
    // At most eight characters are read, so the number always fits an int.
    if (std::sscanf(value, "%d", def) == 1) return;
  }
}

void assign_d(double* def) {
  char value[10];
  for (;;) {
    con_printf(" ( default  = %f )\n  ", *def);
    con_fgets(value, kNumberRead);
    if (value[0] == '\n') return;
    // "inf", "nan" or "1e999" are not lengths: asked again, like any other non-number.
    double answer = 0;
    if (std::sscanf(value, "%lf", &answer) == 1 && std::isfinite(answer)) {
      *def = answer;
      return;
    }
  }
}

void assign_f(float* def) {
  char value[10];
  for (;;) {
    con_printf(" ( default  = %f )\n  ", double(*def));
    con_fgets(value, kNumberRead);
    if (value[0] == '\n') return;
    float answer = 0;
    if (std::sscanf(value, "%f", &answer) == 1 && std::isfinite(answer)) {
      *def = answer;
      return;
    }
  }
}

void assign_s(char* def) {
  char value[30];
  con_printf(" ( default  = %s )\n  ", def);
  con_fgets(value, kTextRead);
  if (value[0] == '\n') return;
  // The answer replaces the default whole, without its newline. A line too long for the text
  // keeps what fits; the rest of it is thrown away, so it cannot answer the next question.
  int n = 0;
  while (n < kTextRoom - 1 && value[n] != '\0' && value[n] != '\n') {
    def[n] = value[n];
    ++n;
  }
  def[n] = '\0';
  if (std::strchr(value, '\n') == nullptr) discard_line();
}

char* filename() {
  static char filenm[kNameLength + 1];
  do {
    con_printf("enter filename :");
    con_scanf_word(filenm, kNameLength);
    discard_line();
  } while (filenm[0] == '\0');
  return filenm;
}

}  // namespace marvane
