/*
 * Registers the saver's sounds by handing the work to the record sounds' own registration.
 */
#include "saver/app/sounds.h"

#include "effects/sounds.h"

void register_saver_sounds() { register_record_sounds(); }
