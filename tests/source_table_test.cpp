// The source table phase: what it keeps of "source.vkf" (in process), and
// every way it ends a run of generate_datasets (end to end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate_datasets/generation_state.h"
#include "generate_datasets/source_table.h"
#include "runtime/units.h"
#include "tests/test_support.h"

namespace {

using generate_datasets::GenerationState;
using test_support::crlf;
using test_support::InFolder;
using test_support::lf;
using test_support::not_found_lines;
using test_support::ScratchFolder;

// Joins lines built at run time, each followed by CR LF, where test_support::crlf would need a
// fixed initializer list; an empty vector gives an empty string.
std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A table file of three observation rows with lines 1 to 10:
// title, NumRepSet, temperature table (3 to 5), table Observations, rows, end_table.
std::vector<std::string> base_vkf() {
    // The fifth value of the three rows names the replicate sets 1, 2 and 3, which agree with
    // NumRepSet 3, so each case below that edits one line fails in that one place only.
    return {"input table of the fit", "3  NumRepSet  (-)",   "table Tem (C)",        "20.0",
            "end_table",              "table Observations",  " 0.0 20.0 10.0 1.0 1", " 1.0 20.0  9.0 0.9 2",
            " 2.0 20.0  8.0 0.8 3",   "end_table"};
}

// Line numbers count from 1; at() throws std::out_of_range for zero (number - 1 wraps round) or
// for a number past the last line.
std::vector<std::string> with_line(std::vector<std::string> lines, std::size_t number, std::string line) {
    lines.at(number - 1) = std::move(line);
    return lines;
}

// Both ends are included: without_lines(base_vkf(), 7, 9) erases the indices 6 to 8, the three
// observation rows, and without_lines(lines, 6, 6) erases only "table Observations".
std::vector<std::string> without_lines(std::vector<std::string> lines, std::size_t first, std::size_t last) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first - 1),
                lines.begin() + static_cast<std::ptrdiff_t>(last));
    return lines;
}

// `line` becomes line `number`, the lines from there on move down.
std::vector<std::string> with_inserted(std::vector<std::string> lines, std::size_t number, const std::string& line) {
    // A number one past the last line appends; with_inserted(base_vkf(), 10, row) puts the row in
    // front of the closing "end_table".
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(number - 1), line);
    return lines;
}

std::vector<std::string> with_appended(std::vector<std::string> lines, const std::string& line) {
    lines.push_back(line);
    return lines;
}

// folder_ is declared before in_folder_, so the folder exists before the working directory moves
// into it, and the directory moves back out before the folder is removed.
class SourceTable : public ::testing::Test {
protected:
    // Writes the text, opens it on the unit the phase reads and runs the phase on a fresh state;
    // closing the unit afterwards lets a loop such as the one in TemperatureRows call this again.
    // If the phase throws, the unit stays open until in_folder_ closes all units.
    GenerationState read(const std::string& content) {
        folder_.write("source.vkf", content);
        rt::open_unit(generate_datasets::source_vkf_unit, "source.vkf");
        GenerationState state;
        generate_datasets::read_source_table(state);
        rt::close_unit(generate_datasets::source_vkf_unit);
        return state;
    }

    ScratchFolder folder_;
    InFolder in_folder_{folder_};
};

TEST_F(SourceTable, HeaderRowsAndReplicateSets) {
    // 95 letters and 36 digits make 131 characters, so the cut at 100 keeps the letters and the
    // digits 12345.
    const std::string long_line = std::string(95, 'h') + "123456789012345678901234567890123456";
    const GenerationState state = read(crlf({
        long_line,                      // 1: 131 characters, cut to 100
        "abc",                          // 2: filled up with blanks
        "",                             // 3: an empty header line
        "table Tem (C)",                // temperature table before NumRepSet
        "20.0",
        "end_table",
        "3  NumRepSet  (-)",
        "table Observations",           // 8: the last header line
        " 0.5, 21.5 , 10 1.0 1 extra 9",  // trailing values and text
        " 1.0 21.5 10 1.0 1",
        " 2.0 21.5 10 1.0 2",
        " 3.0 21.5 10 1.0 2",
        " 4.0 21.5 10 1.0 3",
        " 5.0 22.5 10 1.0,3,",
        "end_tableXYZ",                 // only the first 9 characters count
    }));
    EXPECT_EQ(state.n_lines, 15);
    EXPECT_EQ(state.obs_table_line, 8);
    EXPECT_EQ(state.n_obs, 6);
    EXPECT_EQ(state.n_temperature_rows, 1);
    // ASSERT, so the indexed reads below never go past the 8 stored lines.
    ASSERT_EQ(state.source_text.size(), 8);
    EXPECT_EQ(state.source_text(1), long_line.substr(0, 100));
    EXPECT_EQ(state.source_text(2), "abc" + std::string(97, ' '));
    EXPECT_EQ(state.source_text(3), std::string(100, ' '));
    EXPECT_EQ(state.source_text(8), "table Observations" + std::string(82, ' '));
    ASSERT_EQ(state.tim.size(), 6);
    // Row 1 shows that a comma separates values as a blank does, and that text after the fifth
    // value is ignored.
    EXPECT_EQ(state.tim(1), 0.5f);
    EXPECT_EQ(state.tem(1), 21.5f);
    EXPECT_EQ(state.rep(1), 1);
    EXPECT_EQ(state.tim(6), 5.0f);
    EXPECT_EQ(state.tem(6), 22.5f);
    // The rows name the sets 1, 1, 2, 2, 3, 3, so the last row's set equals NumRepSet.
    EXPECT_EQ(state.rep(6), 3) << "rows 1, 1, 2, 2, 3, 3 pass the test against NumRepSet 3";
    EXPECT_EQ(state.mr_mea.size(), 6);
    EXPECT_EQ(state.cl_mea.size(), 6);
}

// The cases show that only the first character is tested: " end_table" and "End_table" count as
// rows, an empty line counts as a row, and a lone "e" ends the table.
TEST_F(SourceTable, TemperatureRows) {
    const struct {
        const char* label;
        std::vector<std::string> table;  // the lines behind "table Tem", its closing line included
        int rows;
    } cases[] = {
        {"one row", {"20.0", "end_table"}, 1},
        {"two rows", {"20.0", "25.0", "end_table"}, 2},
        {"no row", {"end_table"}, 0},
        {"a row beginning with a blank and an empty line count", {" 20.0", "", "end_table"}, 2},
        {"only a lower-case e in column 1 ends", {"20.0", " end_table", "End_table", "e"}, 3},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = {"3  NumRepSet  (-)", "table Tem (C)"};
        lines.insert(lines.end(), c.table.begin(), c.table.end());
        for (const char* line : {"table Observations", " 0.0 20.0 10.0 1.0 3", "end_table"}) lines.emplace_back(line);
        // Every case is framed by the same NumRepSet line and a one-row observation table, so the
        // phase reads through to the end and only the temperature count differs.
        EXPECT_EQ(read(crlf_lines(lines)).n_temperature_rows, c.rows) << c.label;
    }
}

// Expected on standard error with status 2 whenever reading runs past the end of source.vkf, which
// is the case for a missing file and for an empty one.
constexpr const char* end_of_source_vkf =
    "run-time failure: end of file: no more lines to read, unit 10001, file \"source.vkf\"\n"
    "active routines: generate_datasets > read_source_table\n";
// The cases below show that the last line must hold "end_table" in its first nine characters,
// starting in column 1 and in lower case; "end_tableXYZ" passes this test.
constexpr const char* last_line_stop =
    " error: last line of vkf file should be \"end_table\" (check whether there are empty lines below)\n";

// Message for a value that cannot be read as the type asked for; the detail names the text found,
// the type and the line, and the run ends with status 3.
std::string unreadable(const std::string& detail) {
    return "run-time failure: unreadable input: " + detail + ", unit 10001, file \"source.vkf\"\n" +
           "active routines: generate_datasets > read_source_table\n";
}

TEST(SourceTableRun, EveryWayThePhaseEndsARun) {
    const std::string not_found_err = lf({test_support::not_found_stop});
    const std::string no_observations =
        not_found_lines("table Observations", 10001, "in function line_number_of_string");
    const struct {
        const char* label;
        std::string vkf;  // "(missing)" for no file
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"missing", "(missing)", 2, "", end_of_source_vkf},
        {"empty", "", 2, "", end_of_source_vkf},
        {"more than 999,999 lines", std::string(1000000, '\n'), 1, "", "length_file > 1 000 000\n"},
        {"last line begins with a blank", crlf_lines(with_line(base_vkf(), 10, " end_table")), 1, "", last_line_stop},
        {"last line in upper case", crlf_lines(with_line(base_vkf(), 10, "END_TABLE")), 1, "", last_line_stop},
        {"last line too short", crlf_lines(with_line(base_vkf(), 10, "end_tabl")), 1, "", last_line_stop},
        {"empty line behind end_table", crlf_lines(with_appended(base_vkf(), "")), 1, "", last_line_stop},
        {"no table Observations", crlf_lines(without_lines(base_vkf(), 6, 6)), 1, no_observations, not_found_err},
        {"only a line end_tableXYZ", "end_tableXYZ", 1, no_observations, not_found_err},
        {"table Observations with no row behind it", crlf_lines(without_lines(base_vkf(), 7, 9)), 1, "",
         " error: table Observations in vkf file has no observation rows\n"},
        {"text in a row", crlf_lines(with_line(base_vkf(), 8, " 1.0 20.0 abc 0.9 2")), 3, "",
         unreadable("\"abc\" where a real is expected (line 8)")},
        {"four values in a row", crlf_lines(with_line(base_vkf(), 7, " 0.0 20.0 10.0 1.0")), 3, "",
         unreadable("\"1.0\" where an integer is expected (line 8)")},
        {"empty line among the rows", crlf_lines(with_line(base_vkf(), 8, "")), 3, "",
         unreadable("\"end_table\" where a real is expected (line 10)")},
        {"no NumRepSet", crlf_lines(with_line(base_vkf(), 2, "3  NumberOfSets  (-)")), 1,
         not_found_lines("NumRepSet", 10001, "in subroutine find_text_string_anywhere"), not_found_err},
        {"NumRepSet value not an integer", crlf_lines(with_line(base_vkf(), 2, "three  NumRepSet  (-)")), 3, "",
         unreadable("\"three\" where an integer is expected (line 2)")},
        {"rows of the sets 1, 2, 3, 1 with NumRepSet 3",
         crlf_lines(with_inserted(base_vkf(), 10, " 3.0 20.0 7.0 0.7 1")), 1,
         "", "NumRepSet does not correspond with number of datasets in table Observations\n"},
        {"no table Tem", crlf_lines(with_line(base_vkf(), 3, "table Heat (C)")), 1,
         not_found_lines("table Tem", 10001, "in subroutine find_text_string_anywhere"), not_found_err},
        {"table Tem only on the last line",
         crlf_lines(with_line(with_line(base_vkf(), 3, "table Heat (C)"), 10, "end_table table Tem")), 2, "",
         end_of_source_vkf},
    };
    // Each case gets a fresh folder whose dataset count is valid. folder.read throws when a file
    // cannot be opened, so the last two checks also require that every run leaves a source.vkf,
    // which is empty when none was written, and an empty source_output.txt.
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write("nr_of_datasets.txt", crlf({"number of datasets", "2"}));
        if (c.vkf != "(missing)") folder.write("source.vkf", c.vkf);
        const auto result = test_support::run_in(folder, test_support::generate_program());
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.out, c.out) << c.label;
        EXPECT_EQ(result.err, c.err) << c.label;
        EXPECT_EQ(folder.read("source.vkf"), c.vkf == "(missing)" ? "" : c.vkf) << c.label;
        EXPECT_EQ(folder.read("source_output.txt"), "") << c.label << ": nothing written";
    }
}

}  // namespace
