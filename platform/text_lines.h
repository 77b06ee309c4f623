// Text lines: one line of a text file read into a fixed buffer, and arrays
// of equal-size text buffers.
//
// What: read_line is the one line reader of the report copies and the text
// viewer.  It keeps only printable characters: every byte below 0x20 (tab,
// CR, form feed, the LF itself) is dropped, so a DOS text file and a Unix
// one read alike.  A line longer than the buffer is cut; with skip_rest the
// rest of it is passed over, so the next call reads the next line.
//
// When: on an open platform_file, any time; it reads through the file's own
// read-ahead, so it is as fast as the file's buffer allows.
//
// Who: the viewer (ui/text_viewer.h) and the printer, serial and disk-file
// copies of the report; the text arrays also hold the viewer's lines.
#pragma once

#include <cstddef>
#include <functional>

class platform_file;

// Reads one line into `buffer`, which must hold max + 1 bytes; the buffer
// always ends with a NUL.  Answers 1 when a line end ended the read, or max
// characters were taken (then, with skip_rest 1, the rest of the line up to
// and including its LF, or up to the end of the file, is read and dropped;
// with skip_rest 0 it is left for the next call).  Answers -1 when the end
// of the file was reached during the read (what was read before it is in
// the buffer), when a read failed (the file then reads as ended), or when
// the file is null or not open.
int read_line(platform_file* file, char* buffer, int max, int skip_rest);

// The number of read_line(file, buffer, max, 1) calls from here up to and
// including the first that answers -1 (so a file whose last line ends in
// an LF counts one more than its lines), found without storing the lines:
// fast enough for a file of millions of lines.  Leaves the file at its end.
//
// A file of gigabytes still takes seconds, so `stop` (when given) is asked
// after every count_lines_poll_bytes bytes counted; when it answers true the
// count ends at once and answers count_lines_stopped.  A file shorter than
// that is never interrupted.
constexpr long count_lines_stopped = -1;
constexpr std::size_t count_lines_poll_bytes = std::size_t{1} << 20;
long count_lines(platform_file* file, int max, const std::function<bool()>& stop = {});

// count buffers of size bytes each, zero-filled, and an array of count
// pointers to them; nullptr when any of it cannot be had (what was obtained
// is released again).
char** alloc_text_array(int count, std::size_t size);
// Releases the count buffers and the array; nullptr is accepted.
void free_text_array(int count, char** array);
