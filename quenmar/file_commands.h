// The file commands of the File menu and the icon column: New starts a
// design, Open loads one from a design file chosen in the file selector,
// Save and Save As write the current design.  They keep the title row, the
// menu check marks and the preview in step with the design.
//
// design_file_name (quenmar/globals.h) is the current design file, relative to
// the current directory, or empty while the design has none.  The title
// row shows " QUENMAR vVERSION " for a design without a name and
// " QUENMAR vVERSION - NAME " for one with a name.  Cancelling at any prompt
// ends a command with every window it opened closed again.
#pragma once

#include <string>

// Clears the design and every mark, then asks the flange type and (unless
// it is a blind flange) the category, runs all data screens and Save As.
// The design is defined once it has a file name.
void new_command();
// Runs the file selector; only once a file has been chosen is the design
// cleared and the file read into it, the title set and the preview opened.
// A cancelled Open changes nothing, not even the current directory.
void open_command();
// Opens `path` as Open opens a file chosen in the file selector, which
// leaves the file's folder current and hands over its bare name: the folder
// of `path` becomes the current directory and the design is read from the
// name in it (the title shows that name).  When the folder cannot be
// entered the path is read as given, and read_file reports why it fails in
// its own box.  For `quenmar FILE`.
void open_design_file(const std::string& path);
// Writes the design to design_file_name; Save As when it has none.
void save_command();
// Asks for a name of at most 8 characters (".qmr" is appended as typed) and
// a description, and writes the design when the description is not empty.
// Cancelled at the name, the design has no file name any more.
void save_as_command();

