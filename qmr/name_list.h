// A list of design names, one a line: qmr check --files-from.  A batch of
// 100,000 designs is more than a command line holds (some 2 MB of names on
// Linux, 32,767 characters on Windows), so the names may come from a file or
// standard input, as `find` or a spreadsheet writes them.
//
// Each line is one name, taken byte for byte (blanks are part of it), UTF-8
// on Windows as the command line's names are.  A line ends in LF or CR LF;
// the last one may end without.  Empty lines are passed over: no name is
// empty.  A NUL byte, which no name can hold, and a line longer than
// name_list_max_line_bytes are faults of the list, said with the line's
// number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t name_list_max_line_bytes = 32768;

// The names of a list given piece by piece, as it is read: the pieces may
// split a line (or its CR LF) anywhere.
class name_list_splitter {
public:
    // Takes the next piece; false (and no more) once the list is faulty.
    bool add(std::string_view piece);
    // The last line, ended by the end of the list; false if faulty.
    bool finish();
    // The names so far, in the list's order.
    std::vector<std::string>& names() { return names_; }
    // What is wrong, "line N: ...", once add or finish answered false.
    const std::string& fault() const { return fault_; }

private:
    bool end_line();
    static std::string too_long();
    bool refuse(const std::string& reason);

    std::vector<std::string> names_;
    std::string line_;            // the line being read, its LF not yet met
    std::size_t line_number_ = 1;
    std::string fault_;
};

// The list as its messages name it: "standard input" for "-", else its
// name with control characters escaped.
std::string name_list_shown(const std::string& list);

// The names of the list `list` ("-": standard input), or nothing after
// saying on standard error why ("qmr check: --files-from NAME: ...").
std::optional<std::vector<std::string>> read_name_list(const std::string& list);
