// Fuzzes the run record reading of postprocess_datasets: the input is a
// dataset's run record, in which the program searches the parameter table,
// skips two lines and reads five parameter rows.
//
// The whole main routine runs, with N = 2 and the input as the run record of
// both datasets, so the reading is that of the program itself: opening by
// dataset stem on the dataset's unit, the search, the skips, the rows, the
// listing rows and the closing sections. Two equal values make every
// interpolation exact, so nothing in this run may raise a floating-point
// exception: a flag raised comes from the reading.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/harness_support.h"
#include "postprocess_datasets/postprocess_driver.h"

namespace {

// The program works on fixed names in the current folder; the harness runs
// it in the scratch folder and returns to where libFuzzer keeps its files.
class InScratchFolder {
public:
    InScratchFolder() : saved_(getcwd(nullptr, 0)) {
        if (saved_ == nullptr || chdir(fuzz::scratch_folder().c_str()) != 0) fuzz::finding("cannot enter the scratch folder");
    }
    ~InScratchFolder() {
        if (chdir(saved_) != 0) fuzz::finding("cannot leave the scratch folder");
        std::free(saved_);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    char* saved_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    static const std::string nr_of_datasets = fuzz::write_scratch_file("nr_of_datasets.txt", "datasets\r\n2\r\n");
    fuzz::write_scratch_file("0001.rec", record);
    fuzz::write_scratch_file("0002.rec", record);

    fuzz::FloatEnvironment environment;
    {
        InScratchFolder folder;
        fuzz::run_one_input(postprocess_datasets::postprocess_driver);
    }
    environment.require_no_trap("the run record reading of postprocess_datasets");
    return 0;
}
