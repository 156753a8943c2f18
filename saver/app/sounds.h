// The saver's sounds: "BREAKWR" (news of a record), "NEWLEADER" (a new
// leader of the standings) and "BREAK", made in code as short chimes.
#pragma once

void register_saver_sounds();
