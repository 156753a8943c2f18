// The record sounds both programs play: "BREAKWR" (news of a record),
// "NEWLEADER" (a new leader of the standings) and "BREAK" (a broken world
// record), made in code as short chimes.
#pragma once

void register_record_sounds();
