// The saver's table of the records that orbits are judged against.
#pragma once

#include "records/categories.h"

extern CategoryTable g_categories;

void fill_category_names();
