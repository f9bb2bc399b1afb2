// The options as one table: the reader walks it, and the usage text is printed from it.
#include "main/command_line.h"

#include <string>
#include <string_view>

#include "main/visible_text.h"
#include "ui/frame.h"

namespace vantro::main {

namespace {

// Turns the program's arguments into one CommandLine and prints the usage from the same table.
// Each kind ties a row of that table to a case in read_command_line's switch, which has no
// default: a new option needs its row, its kind and its case, or it would be accepted and do
// nothing. Rules that join several options are checked only after the last argument is read, and a
// refusal comes back as an ordinary CommandLine whose text mistake_text completes.
enum class OptionKind { help, version, report, details, disk_usage, format, linux_mode, jobs };

struct Option {
    std::string_view long_name;   // "--help"
    std::string_view short_name;  // "-h", or empty
    // Also decides the parsing: an option with an empty value is refused when written with "=", so
    // --details=x is an unknown option.
    std::string_view value;       // the value's name in the usage, or empty for a flag
    // A newline starts a further line in the same column; none belongs at the end, as usage_text
    // adds the last one.
    std::string_view description;
    OptionKind kind;
};

// The usage lists the options in this order; the lookup doesn't depend on it while the names
// differ.
constexpr Option options[] = {
    {"--linux", "-l", "", "Linux mode: the host's names, exact sizes, no DOS limits",
     OptionKind::linux_mode},
    {"--report", "", "FILE",
     "write the report of DIR (default: the current folder) to FILE\n"
     "without opening the screen; FILE - is standard output",
     OptionKind::report},
    {"--details", "", "", "with --report: each file's name, size, date and time too", OptionKind::details},
    {"--disk-usage", "", "",
     "with --report in Linux mode: the disk space files take (their\n"
     "allocated blocks, a file of several names once) for their sizes",
     OptionKind::disk_usage},
    {"--format", "", "FORM",
     "with --report: report (the default), tsv (one tab-separated\n"
     "record a folder, raw numbers) or json (Linux mode: the JSON\n"
     "tree other disk-usage tools open)",
     OptionKind::format},
    {"--jobs", "", "N",
     "read folders with N threads during a scan (default: one more\n"
     "than the processors this process may run on, 1 on one\n"
     "processor); 1 reads them in one thread",
     OptionKind::jobs},
    {"--help", "-h", "", "show this text and exit", OptionKind::help},
    {"--version", "", "", "show the version and exit", OptionKind::version},
};

constexpr std::string_view usage_head =
    "Usage: vantro [--jobs N] [DIR]\n"
    "       vantro -l [--jobs N] [DIR]\n"
    "       vantro [-l] --report FILE [--details] [--jobs N] [DIR]\n"
    "       vantro -l --report FILE [--details] [--disk-usage] [--jobs N] [DIR]\n"
    "       vantro [-l] --report FILE --format tsv [--details] [--jobs N] [DIR]\n"
    "       vantro -l --report FILE --format json [--details] [--jobs N] [DIR]\n"
    "       vantro --help | --version\n"
    "\n"
    "Reports on the directory tree at DIR: every directory below it with the number\n"
    "and the bytes of its own files, and the totals, on the full screen or, with\n"
    "--report, in a file. Without DIR the main menu opens. Two modes:\n"
    "\n"
    "            DOS mode (the default)             Linux mode (-l)\n"
    "  DIR       C:\\USR\\SHARE, or a host folder     /usr/share, ~/src, . (host paths)\n"
    "            turned into its DOS form\n"
    "  names     8.3 names and aliases              the host's names, escaped if odd\n"
    "  limits    2,048 folders, 32-bit sizes        none but memory; exact sizes\n"
    "  dates      5-25-23  3:54p                    2023-05-25 15:54\n"
    "  report    CR LF, DOS names                   LF, UTF-8, the host's names\n"
    "  rows      own files and bytes                own, and a Total of all below\n"
    "\n"
    "In both, ? and * in DIR's last part keep only the folders whose names match.\n"
    "In Linux mode the directory list sorts (s c n), goes folder by folder (t), shows\n"
    "disk usage (a) and reads a folder again (r); the file list sorts too (s m n).\n"
    "Examples: vantro -l ~    vantro -l --report - . | less    vantro C:\\ETC\n"
    "Options may come in any order; -- ends them (vantro -- -name).\n"
    "\n";

// Starts with a newline so that a blank line parts it from the last option.
constexpr std::string_view usage_tail =
    "\n"
    "Exit status: 0 when --report, --help or --version did their work; 1 when the full\n"
    "screen ends (always) or the report could not be written; 2 for a wrong command line.\n"
    "See vantro(1) for the screens, their keys and the report's format.\n";

// Options start the usage's lines at this column; their descriptions at the next.
constexpr std::size_t description_column = 18;

// Names match whole: neither a shortened --rep nor joined letters such as -lh are found, and a
// lone "-" is no option either. The result points into the constant table, so it stays valid.
const Option* find_option(std::string_view name) {
    for (const Option& option : options)
        if (name == option.long_name || (!option.short_name.empty() && name == option.short_name))
            return &option;
    return nullptr;
}

// More threads than this would only hold memory and descriptors while they wait.
constexpr int jobs_max = 1024;

// N of --jobs: a whole number from 1 to jobs_max, digits only; 0 when it is not.
int jobs_count(std::string_view text) {
    // At most four digits keep the sum at 9999 or below, so it cannot overflow. Leading zeros
    // count towards the length: 0016 gives 16, but 00016 is refused.
    if (text.empty() || text.size() > 4) return 0;
    int count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + (c - '0');
    }
    // 1024 passes and 1025 gives 0. A typed 0 gives 0 too, so the caller refuses it with the same
    // message as a text that is no number.
    return count <= jobs_max ? count : 0;
}

// Starts from a fresh CommandLine, so nothing read before the mistake reaches the caller.
CommandLine mistake(std::string line) {
    CommandLine wrong;
    wrong.request = Request::mistake;
    wrong.mistake = std::move(line);
    return wrong;
}

// The form --format names; false for one there is none of.
bool read_format(std::string_view name, report::ReportFormat& format) {
    // The match is exact, case included, and `format` is left as it was when no name fits.
    constexpr struct {
        std::string_view name;
        report::ReportFormat format;
    } forms[] = {{"report", report::ReportFormat::report}, {"tsv", report::ReportFormat::tsv}, {"json", report::ReportFormat::json}};
    for (const auto& form : forms) {
        if (form.name != name) continue;
        format = form.format;
        return true;
    }
    return false;
}

// An option's value: after its "=", or else the next argument, which it then takes.
std::string_view value_of(std::string_view argument, std::size_t equals, int& i, int argc, char** argv) {
    // An "=" with nothing after it gives an empty value and does not fall back to the next
    // argument: --report= DIR is refused rather than writing to DIR.
    if (equals != std::string_view::npos) return argument.substr(equals + 1);
    // Moves the caller's loop index, so the value is not read again as an argument. Whatever comes
    // next is taken, even "--" or another option; the caller must judge it.
    if (i + 1 < argc) return argv[++i];
    // Nothing follows the option; each caller treats the empty value as a mistake.
    return {};
}

}  // namespace

// The first bad argument ends the reading at once, so --help followed by an unknown option is
// still a mistake.
CommandLine read_command_line(int argc, char** argv) {
    CommandLine line;
    bool help = false, version = false, report = false, options_ended = false, format_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" even a second "--" is a plain argument. An empty argument is plain as well,
        // since it does not start with a dash.
        if (options_ended || !argument.starts_with('-')) {
            line.plain.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Only the first "=" splits: --report=a=b gives the name --report and the value a=b.
        // Without one, `equals` is npos and the name is the whole argument.
        const std::string_view name = argument.substr(0, equals);
        const Option* option = find_option(name);
        if (option == nullptr || (equals != std::string_view::npos && option->value.empty()))
            return mistake("unknown option '" + visible_text(argument) + "'");
        switch (option->kind) {
        case OptionKind::help: help = true; break;
        case OptionKind::version: version = true; break;
        case OptionKind::details: line.details = true; break;
        case OptionKind::disk_usage: line.disk_usage = true; break;
        case OptionKind::format: {
            // Refused even when both name the same form. Repeated flags do no harm, and of several
            // --jobs the last one counts.
            if (format_given) return mistake("--format is given twice");
            const std::string_view form = value_of(argument, equals, i, argc, argv);
            if (!read_format(form, line.format))
                return mistake("--format takes report, tsv or json" +
                               (form.empty() ? std::string() : ", not '" + visible_text(form) + "'"));
            // Kept apart from line.format, which cannot tell an explicit "report" from the
            // default; the check for --format without --report needs the difference.
            format_given = true;
            break;
        }
        case OptionKind::linux_mode: line.linux_mode = true; break;
        case OptionKind::jobs: {
            const std::string_view count = value_of(argument, equals, i, argc, argv);
            line.jobs = jobs_count(count);
            if (line.jobs == 0)
                return mistake("--jobs needs a number of threads from 1 to " + std::to_string(jobs_max) +
                               (count.empty() ? std::string() : ", not '" + visible_text(count) + "'"));
            break;
        }
        case OptionKind::report: {
            if (report) return mistake("--report is given twice");
            const std::string_view file = value_of(argument, equals, i, argc, argv);
            if (file.empty()) return mistake("--report needs a file name (- for standard output)");
            // Most likely an option typed where FILE belongs (--report --details DIR); a file
            // of that name is still written as ./NAME.
            if (file.starts_with('-') && file != "-")
                return mistake("--report needs a file name, not '" + visible_text(file) + "' (write ./" +
                               visible_text(file) + " for a file of that name)");
            line.report_file = file;
            report = true;
            break;
        }
        }
    }
    // Help wins over version, and version over a report. Either one skips the checks below, so
    // --help --details shows the help instead of a mistake.
    if (help) {
        line.request = Request::help;
    } else if (version) {
        line.request = Request::version;
    } else if (report) {
        // Checked for a report alone; without --report any number of plain arguments passes
        // through to the caller.
        if (line.plain.size() > 1) return mistake("--report takes one directory at most");
        // DOS gives no file's allocated blocks, so its report has sizes alone.
        if (line.disk_usage && !line.linux_mode) return mistake("--disk-usage needs Linux mode (-l)");
        if (line.format == report::ReportFormat::json && !line.linux_mode)
            return mistake("--format json needs Linux mode (-l)");
        line.request = Request::report;
    } else if (line.details) {
        // Without --report these options would have no effect, so they are refused. Only the first
        // found is named: --details, then --disk-usage, then --format.
        return mistake("--details goes with --report");
    } else if (line.disk_usage) {
        return mistake("--disk-usage goes with --report");
    } else if (format_given) {
        return mistake("--format goes with --report");
    }
    // With none of the three requests given, `request` keeps the value CommandLine starts with.
    return line;
}

std::string usage_text() {
    std::string text(usage_head);
    for (const Option& option : options) {
        std::string names = "  ";
        if (!option.short_name.empty()) names.append(option.short_name).append(", ");
        names.append(option.long_name);
        if (!option.value.empty()) names.append(" ").append(option.value);
        // Pads the names to the column, but would also cut longer ones. The longest now, "
        // --report FILE", takes 15 of the 18 characters; a longer option needs a wider column.
        names.resize(description_column, ' ');
        // A description of several lines keeps its column.
        std::string_view rest = option.description;
        // Prints every line but the last. The first carries the names, and `names` then becomes 18
        // spaces for those that follow.
        for (std::string_view::size_type end; (end = rest.find('\n')) != std::string_view::npos;
             rest.remove_prefix(end + 1)) {
            text.append(names).append(rest.substr(0, end)).append("\n");
            names.assign(description_column, ' ');
        }
        // The text after the last newline, or the whole description when it has one line.
        text.append(names).append(rest).append("\n");
    }
    text.append(usage_tail);
    return text;
}

// `line.mistake` must hold neither the program's name nor a final newline, as both are added here.
std::string mistake_text(const CommandLine& line) {
    return "vantro: " + line.mistake + "\nTry 'vantro --help' for more information.\n";
}

std::string version_text() { return std::string("vantro ") + ui::program_version; }

}  // namespace vantro::main
