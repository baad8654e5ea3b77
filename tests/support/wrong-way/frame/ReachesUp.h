#pragma once
// A framework header that reaches up into the save: the include check must refuse it.
#include "data/GameData.h"
