// The help command: the help file quenmar.hlp in the text viewer.
//
// The file is looked for in the current directory, then along PATH, then in
// the program's data folder and beside the executable (where an installed
// or a freshly built quenmar keeps it; quenmar/data_folder.h).  The current
// directory is never changed.
#pragma once

// Shows the help file, or "Unable to find file QUENMAR.HLP!".
void help_command();
