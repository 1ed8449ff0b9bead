/*
 * Tests seedgenerator and getun. With a "prescribed_seed.txt", seedgenerator returns the first
 * integer read from it; without one, it derives the seed from the local time of day. Either way it
 * writes the seed as one fixed-width line that replaces "seed.txt". The checks cover the returned
 * seed, the units the two files sit on, the exact bytes of "seed.txt", and the failure status and
 * diagnostic when the prescribed file yields no 32-bit integer. getun hands out the lowest unit
 * from 100000 to 100199 that is not open.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "generate_datasets/seedgenerator.h"
#include "runtime/failure.h"
#include "runtime/local_time.h"
#include "runtime/units.h"
#include "tests/test_support.h"
#include "text_files/getun.h"

namespace {

using generate_datasets::seedgenerator;
using test_support::crlf;
using test_support::InFolder;
using test_support::ScratchFolder;

TEST(Seedgenerator, ReadsAndRecordsThePrescribedSeed) {
    struct Case {
        const char* label;
        std::string prescribed;
        std::int32_t seed;
        const char* line;
    };
    // Blank lines before the seed are skipped, and text, a comma or a further line after it are
    // ignored. A plus sign is accepted, and both ends of the 32-bit range are read.
    const Case cases[] = {
        {"plain", crlf({"12345"}), 12345, " seedgenerator =       12345"},
        {"blank lines first, text behind", crlf({"", "   ", "  12345 copied from seed.txt", "99"}), 12345,
         " seedgenerator =       12345"},
        {"comma behind, LF ends", "-1234567,8\n", -1234567, " seedgenerator =    -1234567"},
        {"plus sign, no line end", "+42", 42, " seedgenerator =          42"},
        {"largest", crlf({"2147483647"}), 2147483647, " seedgenerator =  2147483647"},
        {"smallest", crlf({"-2147483648"}), -2147483647 - 1, " seedgenerator = -2147483648"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        folder.write("prescribed_seed.txt", c.prescribed);
        // An earlier run's longer record must not survive behind the new one.
        folder.write("seed.txt", crlf({" seedgenerator =       -8643457 of an earlier run", "more"}));
        {
            InFolder in(folder);
            EXPECT_EQ(seedgenerator(), c.seed) << c.label;
            // The seed record is on unit 100000 and the prescribed file on 100001.
            EXPECT_EQ(rt::unit_file(100000), "seed.txt") << c.label;
            EXPECT_EQ(rt::unit_file(100001), "prescribed_seed.txt") << c.label;
        }
        // The earlier two-line file is gone; only the new line and its CRLF remain.
        EXPECT_EQ(folder.read("seed.txt"), crlf({c.line})) << c.label;
        // " seedgenerator =" is 16 characters and the number is right-aligned in 12, so with CRLF
        // every line is 30 bytes.
        EXPECT_EQ(crlf({c.line}).size(), 30u) << c.label;
        EXPECT_EQ(folder.read("prescribed_seed.txt"), c.prescribed) << c.label;
    }
}

// The clock seed of a time of day, counted in hundredths of a second.
std::int32_t clock_seed_at(std::int32_t hundredths_of_day) {
    const std::int32_t hundredths = hundredths_of_day % 100;
    const std::int32_t second = hundredths_of_day / 100 % 60;
    const std::int32_t minute = hundredths_of_day / 6000 % 60;
    const std::int32_t hour = hundredths_of_day / 360000;
    // At time 0 each factor is 1, giving -3458. At the last hundredth of the day the factors are
    // 24, 60, 60 and 100, so the product is 8640000 and the seed is -8643457.
    return -3457 - (hour + 1) * (minute + 1) * (second + 1) * (hundredths + 1);
}

// Turns the clock reading into the count of hundredths that clock_seed_at takes.
std::int32_t hundredths_of_day(const rt::TimeOfDay& t) {
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

TEST(Seedgenerator, TakesTheClockWithoutPrescribedSeed) {
    ScratchFolder folder;
    std::int32_t seed = 0;
    std::int32_t before = 0;
    std::int32_t after = 0;
    {
        InFolder in(folder);
        before = hundredths_of_day(rt::local_time_of_day());
        seed = seedgenerator();
        after = hundredths_of_day(rt::local_time_of_day());
        EXPECT_EQ(rt::unit_file(100000), "seed.txt");
        EXPECT_FALSE(rt::unit_is_open(100001));
    }
    EXPECT_GE(seed, -8643457);
    EXPECT_LE(seed, -3458);
    // Across midnight, before is larger than after, and the scan of hundredths between them would
    // be empty.
    if (after >= before) {  // not across midnight
        bool matches = false;
        // Any hundredth between the two clock readings may be the one seedgenerator read.
        for (std::int32_t t = before; t <= after; ++t) matches = matches || clock_seed_at(t) == seed;
        EXPECT_TRUE(matches) << "seed " << seed << " is no clock seed from " << before << " to " << after;
    }
    EXPECT_EQ(clock_seed_at(0), -3458);
    EXPECT_EQ(clock_seed_at(24 * 360000 - 1), -8643457);
    char number[16];
    // The same 12-wide right-aligned number as in the prescribed-seed records.
    std::snprintf(number, sizeof number, "%12d", static_cast<int>(seed));
    EXPECT_EQ(folder.read("seed.txt"), crlf({std::string(" seedgenerator =") + number}));
    // The clock path only reads the clock and never creates the prescribed file.
    EXPECT_FALSE(folder.exists("prescribed_seed.txt"));
}

// A prescribed seed file that yields no integer ends the run on its unit;
// "seed.txt" has been created by then but holds no line.
TEST(Seedgenerator, FailsOnAPrescribedSeedFileWithoutASeed) {
    struct Case {
        const char* label;
        std::string prescribed;
        rt::ExitStatus status;
    };
    const Case cases[] = {
        {"empty", "", rt::ExitStatus::end_of_file},
        {"blank lines only", crlf({"", "  "}), rt::ExitStatus::end_of_file},
        {"leading comma", crlf({",12345"}), rt::ExitStatus::unreadable_input},
        {"slash", crlf({"/ 12345"}), rt::ExitStatus::unreadable_input},
        {"line of seed.txt", crlf({" seedgenerator =       12345"}), rt::ExitStatus::unreadable_input},
        {"above 32 bits", crlf({"2147483648"}), rt::ExitStatus::unreadable_input},
        {"below 32 bits", crlf({"-2147483649"}), rt::ExitStatus::unreadable_input},
        {"real", crlf({"12345.0"}), rt::ExitStatus::unreadable_input},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        folder.write("prescribed_seed.txt", c.prescribed);
        {
            InFolder in(folder);
            // failure_of runs the call and returns the RuntimeFailure it ends with.
            const rt::RuntimeFailure failure = test_support::failure_of([] { seedgenerator(); });
            EXPECT_EQ(failure.status, c.status) << c.label;
            const std::string where = ", unit 100001, file \"prescribed_seed.txt\"";
            // The diagnostic must end with the prescribed file's unit and name.
            EXPECT_EQ(failure.diagnostic.rfind(where), failure.diagnostic.size() - where.size())
                << c.label << ": " << failure.diagnostic;
            EXPECT_NE(failure.trace.find("seedgenerator"), std::string::npos) << c.label;
        }
        // "seed.txt" is opened before the prescribed seed is read, so it exists even though no
        // line reached it.
        EXPECT_TRUE(folder.exists("seed.txt")) << c.label;
        EXPECT_EQ(folder.read("seed.txt"), "") << c.label;
    }
}

// Unit 99999 lies below the range and has no effect. With 100000, 100001 and 100003 open, the
// lowest free unit is 100002.
TEST(Getun, ReturnsTheLowestFreeUnitFrom100000) {
    ScratchFolder folder;
    InFolder in(folder);
    EXPECT_EQ(text_files::getun(), 100000);
    rt::open_unit(99999, "below");
    rt::open_unit(100000, "a");
    rt::open_unit(100001, "b");
    rt::open_unit(100003, "c");
    EXPECT_EQ(text_files::getun(), 100002);
}

// All 200 units from 100000 to 100199 are open. 100200 is open too but lies outside the search, so
// getun stops with its message.
TEST(Getun, StopsWhenAllTwoHundredUnitsAreInUse) {
    ScratchFolder folder;
    InFolder in(folder);
    for (int unit = 100000; unit < 100200; ++unit) {
        std::string name = "u";
        name += std::to_string(unit);
        rt::open_unit(unit, name);
    }
    rt::open_unit(100200, "beyond");  // not one of the units searched
    EXPECT_EQ(test_support::stop_of([] { text_files::getun(); }).message, "cannot find free unit number in GETUN");
    // Freeing the last unit of the range makes it the one returned.
    rt::close_unit(100199);
    EXPECT_EQ(text_files::getun(), 100199);
}

}  // namespace
