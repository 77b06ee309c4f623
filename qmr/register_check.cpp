#include "qmr/register_check.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <unistd.h>

#include "documents/document_fields.h"
#include "documents/number_text.h"
#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/file_replace.h"
#include "platform/thread_descriptor_table.h"
#include "qmr/command_output.h"
#include "qmr/design_source.h"
#include "qmr/ordered_parallel_map.h"

namespace {

namespace fs = std::filesystem;

// The TAG column's width in the table: a register is read once, as it
// comes, so its longest tag is not known before the first line; a longer
// tag runs past the column.
constexpr std::size_t register_tag_width = 16;

// The register is read in pieces of about this many bytes, a few hundred
// rows: each is one worker's job.
constexpr std::size_t register_piece_bytes = 1 << 16;

// The register's own keys of a JSON line, beside the design document's.
constexpr const char* tag_key = "tag";
constexpr const char* design_key = "design";
constexpr const char* units_key = "units";

// A setter's message without the field's name in front, which the line
// names as the column.
std::string reason_of(const std::string& why, const std::string& field) {
    const std::string prefix = field + ": ";
    if (why.rfind(prefix, 0) == 0) return why.substr(prefix.size());
    if (why == "unknown field name: " + field) return "no such field";
    return why;
}

// The units a bare number of the row is in.
struct row_units {
    std::optional<unit_system> system;
    std::string fault;
};

row_units units_of(const std::string& text, const std::optional<unit_system>& option,
                   const std::optional<unit_system>& design) {
    row_units units;
    if (!text.empty()) {
        units.system = system_of_name(text);
        if (!units.system) units.system = system_of_option(text);
        if (!units.system) units.fault = "US or SI: " + text;
        return units;
    }
    units.system = option ? option : design ? design : std::optional<unit_system>(unit_system::us);
    return units;
}

// The design a row starts from: the one its design column names (relative
// to the register's folder), or an empty one.
bool base_design(const std::string& name, const std::string& folder, design_source& design, std::string& fault) {
    if (name.empty()) {
        design = design_source{};
        return true;
    }
    const fs::path given(name);
    const std::string path = given.is_absolute() || folder.empty() ? name : (fs::path(folder) / given).string();
    std::string told;
    std::optional<design_source> read = read_design_source(path, [&told](const std::string& line) {
        if (told.empty()) told = line;
    });
    if (!read) {
        // "qmr: NAME: reason" names the file; the row names the column.
        const std::string prefix = "qmr: " + path + ": ";
        fault = told.rfind(prefix, 0) == 0 ? name + ": " + told.substr(prefix.size()) : told;
        if (fault.empty()) fault = name + ": cannot be read";
        return false;
    }
    design = std::move(*read);
    return true;
}

// A JSON value of a line as the text the field setter reads.
bool value_text(const nlohmann::ordered_json& value, std::string& text) {
    if (value.is_string()) {
        text = value.get<std::string>();
        return true;
    }
    if (value.is_number_integer()) {
        text = value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
        return true;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) return false;
        text = shortest_digits(number);
        return true;
    }
    return false;
}

// Reads a JSON line's object: every key once, the register's own keys
// taken out, the rest in order as (field, text).
struct line_fields {
    std::string tag, design, units;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string fault, fault_column;
};

line_fields fields_of_line(const std::string& line) {
    line_fields read;
    // The keys of the top-level object as the parser meets them, so that a
    // key given twice is refused (the parser itself keeps the last).
    std::set<std::string> seen;
    std::string repeated;
    // A key whose value is an object or an array is noted and its value not
    // built: no field takes one, and the ordered object copies its members
    // as it grows, one stack frame a level, so that a value nested some
    // 100,000 deep would end the program.
    std::string key;
    std::optional<std::string> nested;
    const nlohmann::ordered_json::parser_callback_t watch =
        [&](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json& parsed) {
            using event_kind = nlohmann::ordered_json::parse_event_t;
            if (depth == 1 && event == event_kind::key) {
                key = parsed.get<std::string>();
                if (repeated.empty() && !seen.insert(key).second) repeated = key;
            }
            if (depth >= 1 && (event == event_kind::object_start || event == event_kind::array_start)) {
                if (!nested) nested = key;
                return false;
            }
            return true;
        };
    nlohmann::ordered_json object;
    try {
        object = nlohmann::ordered_json::parse(line, watch);
    } catch (const nlohmann::ordered_json::exception& error) {
        // The library's own tag ("[json.exception.parse_error.101] ") is
        // not for the user: the reason after it is.
        const std::string what = error.what();
        const std::size_t tag_end = what.rfind("] ", what.find(' '));
        read.fault = "not a JSON object: " + (what.rfind("[json.exception.", 0) == 0 && tag_end != std::string::npos
                                                  ? what.substr(tag_end + 2)
                                                  : what);
        return read;
    }
    if (!object.is_object()) {
        read.fault = "not a JSON object";
        return read;
    }
    // The joint's name first, so that a line at fault is still named.
    if (const auto tag = object.find(tag_key); tag != object.end() && !value_text(*tag, read.tag)) {
        read.tag.clear();
        read.fault_column = tag_key;
        read.fault = "neither a number nor a string";
        return read;
    }
    if (!repeated.empty()) {
        read.fault_column = repeated;
        read.fault = "named twice";
        return read;
    }
    if (nested) {
        read.fault_column = *nested;
        read.fault = "neither a number nor a string";
        return read;
    }
    for (auto item = object.begin(); item != object.end(); ++item) {
        const std::string& key = item.key();
        if (key == "format") {
            if (!item->is_string() || item->get<std::string>() != design_document_format) {
                read.fault_column = key;
                read.fault = std::string("not \"") + design_document_format + "\"";
                return read;
            }
            continue;
        }
        if (key == "version") {
            if (!item->is_number_integer() || item->get<long long>() != design_document_version) {
                read.fault_column = key;
                read.fault = "not " + std::to_string(design_document_version);
                return read;
            }
            continue;
        }
        std::string text;
        if (!value_text(*item, text)) {
            read.fault_column = key;
            read.fault = item->is_number() ? "not a finite number" : "neither a number nor a string";
            return read;
        }
        if (key == tag_key) continue;
        if (key == design_key) read.design = text;
        else if (key == units_key) read.units = text;
        else read.fields.emplace_back(key, std::move(text));
    }
    return read;
}

// A cell's text under a header that gives a unit: a bare number gets it,
// a cell that names its own unit keeps it.
std::string with_header_unit(const std::string& text, const std::string& unit) {
    double value = 0.0;
    if (parse_real(text, value) != number_status::ok) return text;
    return text + " " + unit;
}

}  // namespace

register_joint check_register_row(const register_row& row, const std::string& folder,
                                  const std::optional<unit_system>& units, const analysis_answers& answers,
                                  const check_options& options, bool with_ratios) {
    register_joint joint;
    // What the row says, whichever its format: a JSON line is read here
    // (on the worker's thread), a CSV row's cells were read with it.
    std::string tag = row.tag;
    std::string design_name = row.design;
    std::string units_text = row.units;
    line_fields read;
    const bool json_line = row.fault.empty() && !row.line.empty();
    if (json_line) {
        read = fields_of_line(row.line);
        tag = read.tag;
        design_name = read.design;
        units_text = read.units;
    }
    if (tag.empty()) tag = "row " + std::to_string(row.row);
    const auto fault = [&](const std::string& column, const std::string& reason) {
        joint.line.file = tag;
        joint.line.verdict = design_verdict::unreadable;
        joint.line.message =
            "row " + std::to_string(row.row) + (column.empty() ? "" : ", column " + column) + ": " + reason;
        return joint;
    };
    if (!row.fault.empty()) return fault(row.fault_column, row.fault);
    if (json_line && !read.fault.empty()) return fault(read.fault_column, read.fault);

    design_source design;
    std::string design_fault;
    if (!base_design(design_name, folder, design, design_fault)) return fault(design_key, design_fault);
    const row_units bare = units_of(units_text, units,
                                    design.is_document ? std::optional<unit_system>(design.document.units)
                                                       : std::nullopt);
    if (!bare.fault.empty()) return fault(units_key, bare.fault);
    std::string why;
    const auto set = [&](const std::string& field, std::string_view text) {
        return set_field_from_text(design.document.record, field, text, bare.system, why);
    };
    if (json_line) {
        for (const auto& [field, text] : read.fields)
            if (!set(field, text)) return fault(field, reason_of(why, field));
    } else {
        for (const register_cell& cell : row.cells) {
            const register_column& column = row.column_of(cell);
            const std::string with_unit = column.unit.empty() ? std::string() : with_header_unit(cell.text, column.unit);
            const std::string_view text = column.unit.empty() ? std::string_view(cell.text) : std::string_view(with_unit);
            const bool given = column.known != nullptr
                                   ? set_field_from_text(design.document.record, *column.known, text, bare.system, why)
                                   : set(column.field, text);
            if (!given) return fault(column.field, reason_of(why, column.field));
        }
    }
    design.is_document = true;
    joint.line = check_design_source(tag, design, answers, options, with_ratios ? &joint.ratios : nullptr);
    return joint;
}

namespace {

// A file of the program's own for what an output keeps aside until the
// run's end: the rows of the CSV output (whose header names every check,
// known only at the end) and those of the page (whose summary comes first).
// Named in the system's folder for temporary files and removed when done.
class spill_file {
public:
    bool open(const char* what, int& error) {
        std::error_code failed;
        const fs::path folder = fs::temp_directory_path(failed);
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            path_ = (folder / ("qmr-register-" + std::to_string(::getpid()) + "-" + what + "-" +
                               std::to_string(attempt) + ".part"))
                        .string();
            if (writer_.open(path_, file_access::create_new, file_mode::binary, 0600)) return true;
            if (writer_.error() != EEXIST) break;
        }
        error = writer_.error();
        path_.clear();
        return false;
    }
    ~spill_file() {
        if (writer_.is_open()) writer_.close();
        if (!path_.empty()) {
            int ignored = 0;
            remove_file(path_, ignored);
        }
    }
    bool write(std::string_view bytes) { return writer_.write(bytes); }
    // Gives back everything written, piece by piece.
    bool replay(const content_writer& write, int& error) {
        if (!writer_.close()) {
            error = writer_.error();
            return false;
        }
        platform_file reader;
        if (!reader.open(path_, file_access::read, file_mode::binary)) {
            error = reader.error();
            return false;
        }
        char buffer[1 << 16];
        for (;;) {
            const long got = reader.read(buffer, sizeof buffer);
            if (got < 0) {
                error = reader.error();
                return false;
            }
            if (got == 0) return true;
            if (!write(std::string_view(buffer, static_cast<std::size_t>(got)))) return false;
        }
    }
    int error() const { return writer_.error(); }

private:
    std::string path_;
    platform_file writer_;
};

// A CSV field, quoted where it must be.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ratio_digits(double ratio) { return std::isnan(ratio) ? "nan" : shortest_digits(ratio); }

const char* verdict_text(design_verdict verdict) {
    switch (verdict) {
    case design_verdict::pass: return "PASS";
    case design_verdict::fail: return "FAIL";
    case design_verdict::stopped: return "STOPPED";
    case design_verdict::unreadable: return "UNREADABLE";
    }
    return "";
}

// The CSV output: the four columns of every joint, then a column for each
// check that any joint has, named as the table names it, in the order
// first met.  The rows wait in a spill file as (tag, verdict, governing,
// ratio, then column index and ratio pairs) until every column is known.
class csv_output {
public:
    bool open(int& error) { return spill_.open("csv", error); }
    // A joint's record as far as a worker can write it: every column but
    // the checks' numbers, which are known here only, in the order the
    // checks are first met.
    struct joint_record {
        std::string head;  // tag, verdict, governing, ratio
        std::vector<std::pair<std::string, std::string>> ratios;  // each check's name and ratio's digits
    };
    static joint_record record_of(const register_joint& joint) {
        joint_record record;
        record.head = csv_field(joint.line.file) + "," + verdict_text(joint.line.verdict) + ",";
        if (joint.line.governing)
            record.head += csv_field(check_name(*joint.line.governing)) + "," + ratio_digits(joint.line.governing->ratio);
        else
            record.head += csv_field(joint.line.message) + ",";
        record.ratios.reserve(joint.ratios.size());
        for (const auto& [name, ratio] : joint.ratios) record.ratios.emplace_back(name, ratio_digits(ratio));
        return record;
    }
    // The records of consecutive joints, in order.
    bool add(const std::vector<joint_record>& records) {
        std::string spilled;
        for (const joint_record& record : records) {
            spilled += record.head;
            for (const auto& [name, digits] : record.ratios) {
                auto [found, added] = columns_.try_emplace(name, names_.size());
                if (added) names_.push_back(name);
                spilled += "," + std::to_string(found->second) + "," + digits;
            }
            spilled += "\r\n";
        }
        return spill_.write(spilled);
    }
    bool write(const std::string& name, int& error) {
        return replace_file_with(
            name,
            [&](const content_writer& write) {
                std::string header = "tag,verdict,governing,ratio";
                for (const std::string& column : names_) header += "," + csv_field(column);
                if (!write(header + "\r\n")) return false;
                // The spilled records read back, each spread over every
                // column.
                bool read_ok = true;
                return replay_records(write, read_ok, error) && read_ok;
            },
            file_mode::binary, replace_mode::replace, error);
    }

private:
    bool replay_records(const content_writer& write, bool& read_ok, int& error) {
        // The spill is read back whole through a byte source fed by replay.
        std::string buffer;
        bool replayed = spill_.replay(
            [&](std::string_view piece) {
                buffer.append(piece);
                // Whole records only: a record ends at CR LF outside quotes;
                // the tag and the texts are quoted where they hold one.
                std::size_t start = 0;
                for (;;) {
                    const std::size_t end = record_end(buffer, start);
                    if (end == std::string::npos) break;
                    if (!write_spread(std::string_view(buffer).substr(start, end - start), write)) return false;
                    start = end + 2;
                }
                buffer.erase(0, start);
                return true;
            },
            error);
        if (!buffer.empty()) read_ok = false;
        return replayed;
    }
    // The end of the record that starts at `start`: its CR LF outside quotes.
    static std::size_t record_end(const std::string& text, std::size_t start) {
        bool quoted = false;
        for (std::size_t i = start; i + 1 < text.size(); ++i) {
            if (text[i] == '"') quoted = !quoted;
            else if (!quoted && text[i] == '\r' && text[i + 1] == '\n') return i;
        }
        return std::string::npos;
    }
    bool write_spread(std::string_view record, const content_writer& write) {
        std::vector<std::string> fields;
        std::size_t at = 0;
        csv_record_reader reader([&](char* into, std::size_t room) {
            const std::size_t bytes = std::min(room, record.size() - at);
            std::memcpy(into, record.data() + at, bytes);
            at += bytes;
            return bytes;
        });
        if (!reader.next(fields) || fields.size() < 4) return false;
        std::vector<std::string> ratios(names_.size());
        for (std::size_t i = 4; i + 1 < fields.size(); i += 2) ratios[std::stoul(fields[i])] = fields[i + 1];
        std::string line = csv_field(fields[0]) + "," + fields[1] + "," + csv_field(fields[2]) + "," + fields[3];
        for (const std::string& ratio : ratios) line += "," + ratio;
        return write(line + "\r\n");
    }

    spill_file spill_;
    std::map<std::string, std::size_t> columns_;
    std::vector<std::string> names_;
};

// The HTML page: the summary gathered row by row, the table rows spilled.
class html_output {
public:
    bool open(int& error) { return spill_.open("html", error); }
    // A joint as the page shows it.
    static register_page_joint shown_of(const register_joint& joint) {
        register_page_joint shown;
        shown.tag = joint.line.file;
        shown.verdict = verdict_text(joint.line.verdict);
        if (joint.line.governing) {
            shown.has_ratio = true;
            shown.ratio = joint.line.governing->ratio;
            shown.governing = check_name(*joint.line.governing);
        } else {
            shown.governing = joint.line.message;
        }
        return shown;
    }
    // Consecutive joints, in order, and their table rows (register_page_row).
    bool add(const std::vector<register_page_joint>& joints, std::string_view rows) {
        for (const register_page_joint& joint : joints) summary_.add(joint);
        return spill_.write(rows);
    }
    bool write(const std::string& name, const std::string& title, int& error) {
        return replace_file_with(
            name,
            [&](const content_writer& write) {
                return write(register_page_head(title, summary_)) && spill_.replay(write, error) &&
                       write(register_page_end());
            },
            file_mode::binary, replace_mode::replace, error);
    }

private:
    spill_file spill_;
    register_page_summary summary_;
};

// The register's bytes, from a file or standard input.
struct register_input {
    platform_file file;
    bool failed = false;
    std::size_t read(char* buffer, std::size_t size) {
        if (failed) return 0;
        const long got = file.read(buffer, size);
        if (got < 0) {
            failed = true;
            return 0;
        }
        return static_cast<std::size_t>(got);
    }
};

}  // namespace

check_summary run_register_check(const register_check_options& register_options, const analysis_answers& answers,
                                 const check_options& options, const check_writer& write) {
    check_summary summary;
    const bool from_input = register_options.file == "-";
    register_format format = register_format::csv;
    if (register_options.format) format = *register_options.format;
    else if (from_input || !register_format_of_name(register_options.file, format)) {
        say("qmr check: --register: " +
            std::string(from_input ? "standard input needs --register-format csv or jsonl"
                                   : "a .csv or .jsonl file, or --register-format csv|jsonl: ") +
            (from_input ? "" : escaped_controls(register_options.file)));
        return summary;
    }
    register_input input;
    if (from_input) {
        input.file.attach(0, file_mode::binary, false, "standard input");
    } else if (!input.file.open(register_options.file, file_access::read, file_mode::binary)) {
        say("qmr: " + escaped_controls(register_options.file) + ": " + failure_reason(input.file.error()));
        return summary;
    }
    const std::string folder = from_input ? std::string() : fs::path(register_options.file).parent_path().string();

    for (const std::string* output : {&register_options.csv_output, &register_options.html_output})
        if (!output->empty() && !from_input && !output_spares_design("check", register_options.file, *output))
            return summary;
    csv_output csv;
    html_output html;
    int error = 0;
    if (!register_options.csv_output.empty() && !csv.open(error)) {
        say("qmr check: --csv: a file to keep the rows in: " + failure_reason(error));
        return summary;
    }
    if (!register_options.html_output.empty() && !html.open(error)) {
        say("qmr check: --html: a file to keep the rows in: " + failure_reason(error));
        return summary;
    }

    // The register is cut into pieces of whole rows as it is read, by
    // whichever worker is free next (one at a time, in order); that worker
    // then reads the piece's rows, judges them and writes out their lines
    // (and what the CSV and the page take), and this thread only writes
    // each piece's lines once it and every piece before it are done.  On one
    // thread the pieces are worked on in turn.  A piece goes as soon as the
    // input at hand ends with a row, so that rows fed slowly are checked as
    // they come.
    check_listing listing(options.json, register_tag_width, write, check_listing_names{"joint", "TAG", "tag"});
    if (!listing.begin()) return summary;
    const bool with_csv = !register_options.csv_output.empty();
    const bool with_html = !register_options.html_output.empty();
    struct made_rows {
        std::string text;
        check_tally tally;
        std::vector<csv_output::joint_record> records;  // with --csv
        std::vector<register_page_joint> shown;          // with --html
        std::string page_rows;
    };
    register_splitter splitter(format, [&input](char* buffer, std::size_t size) { return input.read(buffer, size); },
                               register_piece_bytes);
    const auto produce = [&]() -> std::optional<register_piece> {
        register_piece piece;
        if (!splitter.next(piece)) return std::nullopt;
        return piece;
    };
    const auto work = [&](register_piece& piece) {
        // The rows' design files are opened and closed in a descriptor
        // table of the worker's own (the register itself was opened before
        // the workers started, so it is in every table).
        if (options.jobs > 1) use_own_descriptor_table();
        made_rows made;
        register_reader reader(format, std::move(piece));
        register_row row;
        while (reader.next(row)) {
            const register_joint joint =
                check_register_row(row, folder, register_options.units, answers, options, with_csv);
            made.tally.add(joint.line);
            listing.append_line(joint.line, made.text);
            if (with_csv) made.records.push_back(csv_output::record_of(joint));
            if (with_html) {
                made.shown.push_back(html_output::shown_of(joint));
                made.page_rows += register_page_row(made.shown.back());
            }
        }
        return made;
    };
    const auto consume = [&](made_rows&& made) {
        return listing.add_lines(made.tally, made.text) && (!with_csv || csv.add(made.records)) &&
               (!with_html || html.add(made.shown, made.page_rows));
    };
    // A few pieces a worker ahead of the one being written: memory stays
    // flat whatever the register's length.
    const std::size_t window = static_cast<std::size_t>(options.jobs) * 4;
    const bool outputs_ok = ordered_parallel_map<register_piece>(options.jobs, window, produce, work, consume);
    if (input.failed) {
        say("qmr: " + escaped_controls(from_input ? std::string("standard input") : register_options.file) + ": " +
            failure_reason(input.file.error()));
        return summary;
    }
    if (!outputs_ok || !listing.end()) return summary;
    if (!register_options.csv_output.empty() && !csv.write(register_options.csv_output, error)) {
        say("qmr check: " + escaped_controls(register_options.csv_output) + ": " + failure_reason(error));
        return summary;
    }
    const std::string title = from_input ? std::string("standard input") : fs::path(register_options.file).filename().string();
    if (!register_options.html_output.empty() && !html.write(register_options.html_output, title, error)) {
        say("qmr check: " + escaped_controls(register_options.html_output) + ": " + failure_reason(error));
        return summary;
    }
    summary.status = listing.status();
    summary.rigidity_unchecked = listing.rigidity_unchecked();
    summary.notes = listing.notes();
    return summary;
}
