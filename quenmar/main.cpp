// quenmar: the interactive flange design program.  It takes no arguments.
#include "quenmar/shell.h"

int main() { return run_quenmar(); }
