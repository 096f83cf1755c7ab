// The model reaching up into the screens: the one include the rules refuse.
#pragma once

#include "screens/program_state.h"
