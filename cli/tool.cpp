/*
 * Turns the command line into one of five commands and runs it. RunTool cuts the arguments at the
 * first "--" and refuses an unknown first word itself. It then has Describe build the CLI11
 * parser, whose options write into one Commands record. After parse fills that record, Dispatch
 * asks each subcommand whether it was parsed, adds the files after "--" to that command's own
 * files and calls the command. The command runs inside a SyncBatch, so in-place writes reach the
 * disk in one flush, and every outcome, parser exceptions included, ends as an exit status of 0, 1
 * or 2.
 */
#include "cli/tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "cli/commands.h"
#include "cli/plain_text.h"
#include "engine/disk_sync.h"
#include "quendra_version.h"

namespace {

// The status for a refused command line: a CLI11 parse error or a UsageError thrown by Dispatch.
constexpr int kUsageStatus = 2;

const char* const kDescription =
    "Shows and edits the ID3v1 and ID3v2 tags of MP3 files, with the rules of the Quendra "
    "editor. All texts are UTF-8.";

const char* const kFooter =
    "Fields: title, artist, album, year, comment, track, genre (both tags); composer, "
    "orig_artist, copyright, url, encoded_by, cover (ID3v2 only). Dashes and underscores are "
    "the same.\n"
    "Everything after -- is a file.\n"
    "Exit status: 0 success, 1 a file failed (the others are still handled) or the output "
    "could not be written, 2 bad command line.";

// What the parser fills in. The subcommand pointers let Dispatch ask which command was given, and
// each other field is bound to one option or flag in Describe, so the record must outlive the
// parse.
struct Commands {
    CLI::App* show = nullptr;
    CLI::App* set = nullptr;
    CLI::App* strip = nullptr;
    CLI::App* copy = nullptr;
    CLI::App* cover = nullptr;
    CLI::App* coverSave = nullptr;

    bool json = false;
    bool truncate = false;
    std::vector<std::string> showFiles;
    std::vector<std::string> setArguments;
    std::vector<std::string> stripArguments;
    std::string direction;
    std::vector<std::string> copyFiles;
    std::vector<std::string> coverArguments;
    bool force = false;
};

void Describe(CLI::App& app, Commands& c) {
    app.set_version_flag("--version", "quendra-tag " QUENDRA_VERSION);
    // With this, a command line without a command is a parse error, so Dispatch always finds a
    // parsed subcommand.
    app.require_subcommand(1);
    app.footer(kFooter);

    c.show = app.add_subcommand("show", "Show both tags of every file");
    c.show->add_flag("--json", c.json, "One JSON array with one object per file");
    c.show->add_option("FILE", c.showFiles, "MP3 files");
    c.show->footer(
        "Control characters and bytes that are not UTF-8 are shown as \\n, \\t, \\xHH or "
        "\\u0085; --json gives the texts as they are (and the bytes of a file name that is not "
        "UTF-8 as \"file_bytes\").\n"
        "Example: quendra-tag show --json *.mp3");

    c.set = app.add_subcommand("set", "Set fields in every file");
    // Assignments and files arrive mixed in one list, and SplitSetArguments in Dispatch tells them
    // apart; the files after "--" never go through that split.
    c.set->add_option("ASSIGNMENT|FILE", c.setArguments,
                      "v1.FIELD=VALUE or v2.FIELD=VALUE (an empty VALUE clears the field); "
                      "v2.cover=@IMAGE makes the JPEG, PNG, GIF, BMP or WebP file IMAGE the "
                      "front cover, v2.cover= removes the front cover; every other argument is "
                      "a file, in any order");
    c.set->add_flag("--truncate", c.truncate,
                    "Store what fits of an ID3v1 value that does not fit (a text over 30 "
                    "characters, 28 for a comment beside a track number; characters outside "
                    "ISO-8859-1; a track number outside 1 to 255) and say so, instead of "
                    "refusing it");
    c.set->footer("ID3v1 is written before ID3v2; a file without the tag gets one. The image "
                  "is read and checked before any file is touched; other pictures (a back "
                  "cover, an artist) stay as they are.\n"
                  "Example: quendra-tag set v2.title=Song v1.year=1999 v2.cover=@front.jpg *.mp3");

    c.strip = app.add_subcommand("strip", "Remove tags from every file");
    // Dispatch picks the words v1 and v2 out of this list, so a file literally named v1 or v2 has
    // to follow "--".
    c.strip->add_option("[v1] [v2] FILE", c.stripArguments,
                        "the tags to remove (both when none is named), then the files");
    c.strip->footer("Example: quendra-tag strip v1 *.mp3");

    c.copy = app.add_subcommand("copy", "Copy fields between the two tags of every file");
    // It is required and limited to these two words, so Dispatch can treat anything but "to-v2" as
    // from-v2.
    c.copy->add_option("DIRECTION", c.direction,
                       "to-v2 (ID3v1 to ID3v2) or from-v2 (ID3v2 to ID3v1)")
        ->required()
        ->check(CLI::IsMember({"to-v2", "from-v2"}));
    c.copy->add_option("FILE", c.copyFiles, "MP3 files");
    c.copy->footer(
        "Copies title, artist, album, year, comment, track and genre, and says which it copied. "
        "to-v2 leaves an ID3v2 field alone where the ID3v1 field is empty or holds what ID3v1 "
        "can hold of it (the text cut to 30 characters, the same track number).");

    c.cover = app.add_subcommand("cover", "Save the front cover of a file: cover save FILE OUT");
    // "cover" alone is refused; only its save subcommand does any work.
    c.cover->require_subcommand(1);
    c.coverSave = c.cover->add_subcommand("save", "Write the front cover's bytes to a file");
    // Collects any number of words; Dispatch checks that there are exactly two once the files
    // after "--" are added.
    c.coverSave->add_option("FILE OUT", c.coverArguments,
                            "the MP3 file, then the file to write (- for the standard output)");
    c.coverSave->add_flag("--force", c.force, "Replace OUT when it exists");
    c.coverSave->footer("The bytes are written as the tag holds them; the first front cover is "
                        "taken.\nExample: quendra-tag cover save song.mp3 cover.jpg");
}

// The parser's own word for this case ("A subcommand is required") does
// not name the word it did not know.
bool IsUnknownCommand(const std::string& word) {
    // An empty word, and an option such as --help or --version, is left to the parser. For
    // example, "sho" is unknown and gets the message in RunTool with status 2, while "-x" goes to
    // the parser and fails there.
    if (word.empty() || word[0] == '-') return false;
    // This list has to match the subcommands added in Describe; "save" is absent because it only
    // follows "cover".
    for (const char* command : {"show", "set", "strip", "copy", "cover"}) {
        if (word == command) return false;
    }
    return true;
}

void RequireFiles(const std::vector<std::string>& files) {
    // Thrown rather than returned, so RunTool reports it like a parse error, with status 2.
    if (files.empty()) throw UsageError{"no file given"};
}

// Runs the one command that was parsed. Copy comes last and needs no test of its own, because with
// one subcommand required it is the only one left when the other four were not parsed.
int Dispatch(Commands& c, const std::vector<std::string>& trailingFiles, std::ostream& out,
             std::ostream& err) {
    // Takes the command's files by value and appends the ones after "--", so those always come
    // last.
    const auto with = [&](std::vector<std::string> files) {
        files.insert(files.end(), trailingFiles.begin(), trailingFiles.end());
        return files;
    };
    if (c.show->parsed()) {
        const std::vector<std::string> files = with(c.showFiles);
        RequireFiles(files);
        return ShowTags(files, c.json, out, err);
    }
    if (c.set->parsed()) {
        SetArguments arguments = SplitSetArguments(c.setArguments);
        arguments.files = with(arguments.files);
        // This is checked before RequireFiles, so "set a.mp3" is refused as having nothing to set.
        if (arguments.assignments.empty() && !arguments.cover) throw UsageError{"nothing to set"};
        RequireFiles(arguments.files);
        return SetFields(arguments, c.truncate, err);
    }
    if (c.strip->parsed()) {
        bool v1 = false;
        bool v2 = false;
        std::vector<std::string> files;
        for (const std::string& argument : c.stripArguments) {
            if (argument == "v1") {
                v1 = true;
            } else if (argument == "v2") {
                v2 = true;
            } else {
                files.push_back(argument);
            }
        }
        files = with(files);
        RequireFiles(files);
        // Naming no tag removes both. For example, "strip a.mp3" removes v1 and v2, while "strip
        // v2 a.mp3" removes only v2.
        if (!v1 && !v2) v1 = v2 = true;
        return StripTags(v1, v2, files, err);
    }
    if (c.cover->parsed()) {
        const std::vector<std::string> arguments = with(c.coverArguments);
        // Counted after the merge, so "cover save a.mp3 -- -out" gives FILE a.mp3 and OUT -out.
        if (arguments.size() != 2) throw UsageError{"cover save takes FILE and OUT"};
        return SaveCover(arguments[0], arguments[1], c.force, out, err);
    }
    const std::vector<std::string> files = with(c.copyFiles);
    RequireFiles(files);
    return CopyFields(c.direction == "to-v2" ? CopyDirection::ToV2 : CopyDirection::FromV2, files,
                      out, err);
}

}  // namespace

// Returns 0, 1 or 2; a help or version request prints to out and returns 0.
int RunTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Everything after the first "--" is a file. The parser is not shown the
    // rest, since its own "--" handling would not keep the boundary that
    // set needs between assignments and files.
    const auto dashes = std::find(arguments.begin(), arguments.end(), "--");
    // Without "--" both iterators are end() and the list is empty. For example, set v2.title=x --
    // v1.year=1 makes v1.year=1 a file name, not an assignment.
    const std::vector<std::string> trailingFiles(
        dashes == arguments.end() ? arguments.end() : dashes + 1, arguments.end());

    CLI::App app(kDescription, "quendra-tag");
    Commands commands;
    Describe(app, commands);
    // Checked before parsing so the message can name the word; "--" and options start with '-' and
    // pass on to the parser.
    if (!arguments.empty() && IsUnknownCommand(arguments[0])) {
        err << "quendra-tag: unknown command \"" << Printable(arguments[0])
            << "\"; the commands are show, set, strip, copy and cover (see quendra-tag --help)\n";
        return kUsageStatus;
    }
    // The parser takes its arguments last first.
    std::vector<std::string> reversed(std::make_reverse_iterator(dashes), arguments.rend());
    int status = 0;
    try {
        app.parse(reversed);
        // Files written in place reach the disk in one flush after the last.
        SyncBatch batch;
        status = Dispatch(commands, trailingFiles, out, err);
        // A failed flush turns even a successful command into status 1.
        if (!batch.Finish()) {
            err << "quendra-tag: the changes could not be flushed to the disk\n";
            status = 1;
        }
    } catch (const CLI::CallForHelp&) {
        // Help and version leave the status at 0.
        out << app.help();
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << '\n';
    } catch (const CLI::ParseError& e) {
        err << "quendra-tag: " << Printable(e.what()) << " (see quendra-tag --help)\n";
        status = kUsageStatus;
    } catch (const UsageError& e) {
        err << "quendra-tag: " << Printable(e.message) << " (see quendra-tag --help)\n";
        status = kUsageStatus;
    }
    // Output that did not arrive (a full disk, a closed pipe) is a failure.
    if (!out.flush()) {
        err << "quendra-tag: can't write to the standard output\n";
        if (status == 0) status = 1;
    }
    return status;
}
