#include "saver/record_hooks.h"

// The record files are read here once their formats are in place.
void load_category_records() {}
void start_user_records() {}
void free_category_buffers() {}
