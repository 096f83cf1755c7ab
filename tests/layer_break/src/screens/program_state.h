// A screen's header, which the model below it may not include.
#pragma once

#include "gear/upward.h"
