// Runs the fuzz entry point once on every file of the folders (or files) named on the command
// line, so that the seed corpus and every input the fuzzer ever found stay regression tests
// under a normal compiler. A fault shows as a sanitizer report or an abort.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);

// Under AddressSanitizer, an allocation as large as libFuzzer refuses (its default malloc limit
// of 2 GiB) fails here too: a reader that reserves what a damaged count asks for is a fault
// even when the memory is never touched. ASAN_OPTIONS in the environment override this.
extern "C" char const* __asan_default_options() {
    return "max_allocation_size_mb=2048";
}

namespace {

bool RunFile(std::filesystem::path const& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> const bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int passed = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path const arg(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::error_code ec; std::filesystem::is_directory(arg, ec)) {
            for (auto const& entry : std::filesystem::directory_iterator(arg, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
            if (ec) {
                std::fprintf(stderr, "cannot list %s\n", argv[i]);
                ++failed;
            }
        } else {
            files.push_back(arg);
        }
        for (auto const& file : files) {
            if (RunFile(file)) {
                ++passed;
            } else {
                std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
                ++failed;
            }
        }
    }
    // An empty corpus would make this test pass without testing anything.
    if (passed == 0) {
        std::fprintf(stderr, "no input files\n");
        ++failed;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
