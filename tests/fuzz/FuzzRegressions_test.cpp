// The fuzz targets in the ordinary build: each input a target found once (minimised, with the fault it showed)
// and every seed of fuzz/corpus/ must pass its target, properties included.
#include "fuzz/FuzzSupport.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Runs stored inputs through the fuzz targets registered in QvFuzz::Targets() and turns a failed
// property into a test failure. Two sources feed it: the table of FoundInputs(), whose rows name a
// target and a file, and the corpus folders, whose names are the target names. In both cases
// FuzzInputBytes() loads the file and FuzzRun() looks the target up, calls it and returns the
// failure text, or an empty string for a pass. FuzzRun() depends on failures arriving as
// exceptions, so both tests use the FuzzRegressions fixture, which switches that on before the
// test body and off after it.
struct FoundInput {
    // Looked up as a key of QvFuzz::Targets(). A name that is not registered there fails its row
    // with "no such target" instead of passing over it in silence.
    const char* Target;
    // Appended to the folder as Latin-1, so a name beyond Latin-1 would not be found. By the
    // table's habit it starts with the target's name, but the code does not read the target from
    // it.
    const char* File;   // in tests/fuzz/inputs/
    // Goes into the trace of a failing row and nowhere else, so its wording can change without
    // changing what is tested.
    const char* Fault;  // what it showed before the fault was mended
};

// Every input a fuzz run found, minimised.
const std::vector<FoundInput>& FoundInputs() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Several rows may name the same target (project_files has a good number), and the
    // order of rows sets nothing but the order in which they run. A new row needs its file in the
    // inputs folder as well, or the open in FuzzInputBytes() fails the test.
    static const std::vector<FoundInput> inputs = {
        {"ini_profile", "ini_profile-utf16-odd-tail",
         "a key written into a UTF-16 file that ends in an odd byte was appended one byte out of step: it and every "
         "line after it read as other characters"},
        {"ini_profile", "ini_profile-cut-name-list",
         "a list of section names cut to a 3-unit buffer was copied past the buffer's end (heap overflow)"},
        {"ini_profile", "ini_profile-untrimmed-key",
         "a key name with a control character at its end was written, but the file reads it trimmed, so the value "
         "did not read back under the name it was written with"},
        {"ini_profile", "ini_profile-bom-led-key",
         "a key name starting with U+FEFF (a UTF-16 file with a second mark) lost that unit on its way in and out "
         "of the profile functions, so the key written under the listed name was another one; it began with \"[\" "
         "and read back as a section header: the write was reported done, the value was lost"},
        {"ini_mem", "ini_mem-semicolon-key",
         "the detecting INI reader trims key names, so the line \" ;=v\" held the key \";\"; saved as \";=v\" it read "
         "back as a comment and the key was lost at the next load"},
        {"text_load", "text_load-ebcdic-0a",
         "in EBCDIC (37) the byte 0A, no line feed there, ended a row and was saved as the page's line feed 25, with "
         "no decode failure reported (found by a seed: a fixture cut to 1500 bytes)"},
        {"text_load", "text_load-cr-with-crlf",
         "a text of mostly CR breaks with some CR LF read as pure CR style, and the save wrote CR after every row"},
        {"text_load", "text_load-lf-with-crlf",
         "the same with mostly LF breaks: the CR LF rows came back as LF"},
        {"text_load", "text_load-cp932-controls",
         "Shift-JIS (932): a pure ASCII row was taken byte for byte, while the page's converter reads 1A, 1C and 7F "
         "as other controls, so byte 1C was saved as 1A with no decode failure reported"},
        {"diff_file", "diff_file-lone-surrogate",
         "a UTF-16 file holding a lone surrogate: the harness expected its lines to come back from UTF-8, which has no "
         "form for it (the reader was right; the property now holds for text UTF-8 can hold)"},
        {"html_convert", "html_convert-lone-zero",
         "a text of one zero character came back as it was, while every longer text ends at its first zero"},
        {"url_codec", "url_codec-leading-bom",
         "an address starting with U+FEFF was escaped as %EF%BB%BF, and the decoder took those bytes for a "
         "byte-order mark and dropped them"},
        {"editorconfig", "editorconfig-many-stars",
         "section patterns of many stars and alternatives made the glob try every way to split the name: one "
         "document's properties took longer than the fuzzer's 5 s limit"},
        {"file_info", "file_info-uncarried-characters",
         "texts holding characters XML cannot carry (read from a UTF-7 document) were written raw, and the read of "
         "that document stopped there: the entries after them were lost"},
        {"session_frame", "session_frame-unknown-kind",
         "a message of a kind no sender writes was handed to the window as copy data (found writing the target)"},
        {"session_frame", "session_frame-forward-with-data",
         "a bring-forward message with data was taken (found writing the target)"},
        {"lsp_json", "lsp_json-text-not-json",
         "the command answer's text of a value that is not JSON raised instead of giving the empty text"},
        {"lsp_json", "lsp_json-error-code-out-of-range",
         "an error answer whose code lay far outside int (-3.28e16) was converted to int unchecked, which is undefined "
         "(UndefinedBehaviorSanitizer; 10 minutes, random seed)"},
        {"lsp_framing", "lsp_framing-kept-prefix-mid-line",
         "a stray line cut where a \"Content-Len\" began: the kept bytes were read as the start of a header line on "
         "the next read, so the message after them was lost when the bytes came in two reads and not in one"},
        {"project_files", "project_files-control-in-name",
         "a file line of an old project file held a NUL and other control characters: the project opened it as one "
         "file, the tree file could not carry the name, and the saved project opened with another file"},
        {"project_files", "project_files-root-as-file",
         "the file line \"\\.\" of an old project file came out as the root folder \"/\", was listed as a file and "
         "was gone once the project was saved and opened again"},
        {"project_files", "project_files-file-twice",
         "a file listed twice in an old project file was listed twice in the project and once after a save"},
        {"project_files", "project_files-same-shown-path",
         "two files whose shortened tree paths met (\"../lib/b.c\" and \"x/lib/b.c\") shared one tree node: the "
         "second replaced the first, which was gone from the project at the next save"},
        {"clip_history", "clip_history-second-mark",
         "a history whose only text was U+FEFF was saved after the file's own mark and read back with both marks "
         "stripped: the text was lost"},
        {"terminal_output", "terminal_output-bad-utf8-in-sequence",
         "a broken UTF-8 byte inside a dropped escape sequence hid its replacement character, so the harness compared "
         "cut and whole reads of bytes that do not decode cleanly (the harness was wrong, the filter was not)"},
        {"clip_xml", "clip_xml-second-save",
         "a snippet root inside Clips.XML went to Snippets.XML at the first save and was read before the clips at the "
         "next load, so the walk that numbers the folder ids met the folder one node later: the second save wrote "
         "\"#4\" for \"#3\""},
        {"diff_file", "diff_file-marks-three",
         "a UTF-16 file whose text began with U+FEFF after its mark: the decoder dropped that character as a second "
         "mark, so the lines written as UTF-8 with a mark did not read back as the same lines"},
        {"diff_file", "diff_file-marks-four", "the same with two U+FEFF after the mark"},
        {"macro_file", "macro_file-mark-tripled",
         "a macro file of three UTF-8 marks and a CR: reading dropped the U+FEFF after the mark, so every write and "
         "read lost one more"},
        {"project_files", "project_files-other-files",
         "two files whose tree paths met in every shortened form (\"</it/>>\" inside the folder, \"/it/>>\" "
         "outside it) left the second without a node: the saved project opened without it"},
        {"project_files", "project_files-files-after-state",
         "a [Files] block after [TreeState]: its lines were taken unchecked as the tree state's, so a path holding "
         "a NUL was listed, and the saved tree (XML) brought it back as another file"},
        {"clip_sync", "clip_sync-twin-added-before",
         "a shared file with two clips of one caption and different texts: the second was added in front of the "
         "local twin the first had matched, so the next sync of the same file matched each to the other's text and "
         "reported a change"},
        {"clip_sync", "clip_sync-twin-matched-by-position",
         "the same with a folder between the twins: twins were matched by position from the item's index, which "
         "a local order other than the shared one made the other twin"},
        {"session_file", "session_file-dotless-i",
         "a session saved as \"I\" in a file holding the session \"\u0131\" (dotless i): the save dialog erased "
         "only names equal by Qt's case folding, while the file's lookups upper-case names, so the new keys went "
         "into the old session beside its old ones, under the old name"},
        {"tool_output", "tool_output-crlf-between-deliveries",
         "a tool's CR LF cut between two deliveries of its output broke the message list's line twice: an empty "
         "line appeared where the output had none (found by a seed while writing the target)"},
        {"image_list", "image_list-transparent-colour",
         "a list whose only alpha values lay in unused cells: its images were written with the colour of fully "
         "transparent pixels, which the reader of the written list took from the mask and dropped, so writing "
         "the list read back gave other bytes (10 minutes)"},
        {"quicktree_xml", "quicktree_xml-uncarried-characters",
         "a tree file declared UTF-7 decoded to lone surrogates, which the reader takes and XML cannot carry: "
         "the writer put them out raw and the written file did not read (10 minutes)"},
        {"syntax_editor", "syntax_editor-second-third-save",
         "a definition whose second and third saves differed (45 s, random seed)"},
        {"syntax_editor", "syntax_editor-utf16-odd-tail-crash-copy",
         "a UTF-16 definition whose text ended in an odd byte (its last line without a break), saved, saved as a "
         "crash copy and that reloaded: every save after it added an empty line at the end (the CI smoke's input, "
         "minimised)"},
        {"syntax_editor", "syntax_editor-nameless-section-nul-line",
         "the same through a nameless section \"[]\" holding a lone surrogate (a random-seed run's input, minimised)"},
        {"syntax_editor", "syntax_editor-lone-surrogate-header",
         "the same through a section header holding a lone surrogate (a second random-seed run's input, minimised)"},
        {"syntax_editor", "syntax_editor-utf8-mark-only",
         "a definition file of a UTF-8 mark alone loaded marked modified, and so did the file its save wrote, since "
         "a save keeps the file's own form (found while minimising the inputs above)"},
        {"sftp_entries", "sftp_entries-size-above-int64",
         "an SFTP entry whose size lay above 2^63 (the protocol's size is unsigned) was listed with a negative size "
         "(found while writing the target)"},
        {"emmet_expand", "emmet_expand-bar-left",
         "an expansion with indexed stops asked for still held a caret bar, which a user would get typed into the "
         "page (10 minutes, random seed)"},
        {"emmet_expand", "emmet_expand-climb-past-top",
         "more \"^\" than open levels in a group took the last closing tag of an empty list (heap overflow; 9 "
         "minutes, random seed, while the row above was mended)"},
    };
    return inputs;
}

// Reads a whole input in binary mode. A file that cannot be opened records a failure and yields an
// empty array, so the target still runs, on zero bytes, but the test has already failed and names
// the path.
QByteArray FuzzInputBytes(const QString& path) {
    QFile f(path);
    // An EXPECT and not an ASSERT, because the fatal form returns without a value and so does not
    // compile in a function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Gives the outcome as text, so that a caller compares it with "" and a mismatch prints the reason
// at once. What is turned into text is a PropertyFailure; another exception leaves this function
// and is left to the test framework, and a crash in the target ends the whole test program.
std::string FuzzRun(const std::string& target, const QByteArray& bytes) {
    // Targets() is called here and again for end() on the next line. Comparing the two iterators
    // is valid only while both calls refer to the same container, so Targets() must go on
    // returning a reference and not a fresh copy.
    const auto it = QvFuzz::Targets().find(target);
    if (it == QvFuzz::Targets().end()) return "no such target";
    try {
        // The target gets a pointer and a length, so zero bytes inside an input reach it like
        // other bytes. The pointer belongs to the caller's array and is good for the length of
        // this call. For an empty array it is still not null, with a size of 0.
        it->second(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    } catch (const QvFuzz::PropertyFailure& e) {
        // The text is copied into the returned string before the exception object goes away.
        return e.what();
    }
    // Reached when the target returned normally, which is what counts as a pass.
    return {};
}

// Keeps the switch for throwing failures on for the length of one test. It is a setting outside
// the fixture object, so leaving it on would change how later tests in the same program see a
// failed property.
class FuzzRegressions : public ::testing::Test {
protected:
    void SetUp() override { QvFuzz::SetFailThrows(true); }
    // The framework calls this after a failed test body too, so the setting is put back whatever
    // the outcome.
    void TearDown() override { QvFuzz::SetFailThrows(false); }
};

}  // namespace

// Takes the table row by row, with one run of the target for each row.
TEST_F(FuzzRegressions, EveryFoundInputPassesItsTarget) {
    // Built from QvTestSourceDir(), so the inputs are found whatever the current directory of the
    // test program is.
    const QString folder = QvTestSourceDir() + QStringLiteral("/tests/fuzz/inputs/");
    for (const FoundInput& in : FoundInputs()) {
        // The trace lives for one pass of the loop, so a failure in the file read or in the target
        // is reported with this row's target, file and fault and not with those of an earlier row.
        SCOPED_TRACE(std::string(in.Target) + " " + in.File + ": " + in.Fault);
        // Non-fatal on purpose of coverage: one failing row does not keep the rows after it from
        // running.
        EXPECT_EQ(FuzzRun(in.Target, FuzzInputBytes(folder + QLatin1String(in.File))), "");
    }
}

// Each corpus folder belongs to a target and each target has seeds; every seed passes.
TEST_F(FuzzRegressions, EverySeedPassesItsTarget) {
    // The folders on disk and the registered targets are collected separately and compared, and
    // then the seeds are run target by target.
    const QDir corpus(QvTestSourceDir() + QStringLiteral("/fuzz/corpus"));
    std::set<std::string> folders;
    // Without NoDotAndDotDot the entries "." and ".." would be in the set and the comparison below
    // could not hold. Plain files lying directly in the corpus folder are not listed.
    for (const QString& t : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) folders.insert(t.toStdString());
    std::set<std::string> targets;
    // Just the key is used here; the function of each target is fetched again by name in
    // FuzzRun().
    for (const auto& [name, fn] : QvFuzz::Targets()) targets.insert(name);
    // Comparing whole sets catches both directions: a folder left behind by a renamed target, and
    // a new target without a folder. Sets are ordered, so the order in which the directory is
    // listed plays no part.
    EXPECT_EQ(folders, targets);
    // Goes by the targets, not the folders, so a folder without a target is reported once above
    // and its files are not run.
    for (const std::string& t : targets) {
        const QDir dir(corpus.filePath(QString::fromStdString(t)));
        // Lists the files directly in the folder. Seeds put into a subfolder would not be run.
        const QStringList seeds = dir.entryList(QDir::Files);
        // A target whose folder is absent also ends up here with an empty list. Without this check
        // the loop below would do nothing and the target would seem to pass.
        EXPECT_FALSE(seeds.isEmpty()) << t;
        for (const QString& s : seeds) {
            // Names target and seed for a failure inside this pass, for example "ini_mem/"
            // followed by the file name.
            SCOPED_TRACE(t + "/" + s.toStdString());
            EXPECT_EQ(FuzzRun(t, FuzzInputBytes(dir.filePath(s))), "");
        }
    }
}
