// Feeds arbitrary command lines to the argument cells: a line, a list of words, or a wide line.
// Checked for every input: the parser ends (every word is looked at a bounded number of times),
// never makes more arguments than there were words, every cell writes a text form within its
// room, and a text form that was not cut reads back as the same arguments. The sanitizers
// watch for out-of-bounds access, leaks and undefined behaviour.
//
// Input: one selector byte, then the text. The low two bits of the selector choose the form
// (ArgForm); the seeds in fuzz/corpus_args are written by hand.

#include "FuzzCheck.h"
#include "base/Container.h"
#include "base/DynamicString.h"
#include "sys/Arguments.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum ArgForm : unsigned char {
    af_Line,  // the text as one command line
    af_Words, // the text as words separated by NUL bytes
    af_Wide,  // the text as 32-bit units of a wide line
};

std::string ArgFuzzText(Arguments const& a) {
    DynamicString<char> out;
    a.Export(out);
    return out.Str();
}

// Every cell's text form fits its room; true when none reached it (so none was cut).
bool ArgFuzzCheckCells(Arguments const& a) {
    bool whole = true;
    for (int k = 0; k < a.Count(); ++k) {
        Arg const* const arg = a.Get(k);
        Require(arg != nullptr);
        DynamicString<char> piece;
        arg->Export(piece);
        int const room = arg->CellSKey() == PlatfArg::c_skey ? 128 : 64;
        int const len = static_cast<int>(std::strlen(piece.Str()));
        Require(len <= room);
        if (len >= room) whole = false;
        // A path is written as it is: one with a blank does not read back as one word.
        bool const isPath =
            arg->CellSKey() == ConfigPathArg::c_skey || arg->CellSKey() == ScenePathArg::c_skey;
        if (isPath && std::strchr(piece.Str(), ' ') != nullptr) whole = false;
    }
    return whole;
}

int ArgFuzzWordCount(DynamicString<char> const& line) {
    Container<DynamicString<char>> words;
    line.SeparateArguments(words);
    return words.Length();
}

void ArgFuzzCheck(Arguments const& a, int wordBound, bool mayHoldNul) {
    Require(a.Count() <= wordBound);
    Require(a.Get(-1) == nullptr && a.Get(a.Count()) == nullptr);
    bool const whole = ArgFuzzCheckCells(a);
    std::string const text = ArgFuzzText(a);
    // An escaped NUL ends a decoded text early; such texts are not expected to read back.
    if (!whole || mayHoldNul) return;
    Arguments again;
    again.Ini(DynamicString<char>(text.c_str()));
    Require(again.Count() == a.Count());
    for (int k = 0; k < a.Count(); ++k) Require(again.Get(k)->CellSKey() == a.Get(k)->CellSKey());
    Require(ArgFuzzText(again) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 1) return 0;
    char const* const text = reinterpret_cast<char const*>(data + 1);
    std::size_t const n = size - 1;
    std::string const all(text, n);
    bool const escapedNul = all.find("_00") != std::string::npos;
    switch (data[0] & 3) {
    case af_Line: {
        DynamicString<char> line;
        line.SetString(text, static_cast<int>(n));
        Arguments a;
        a.Ini(line);
        ArgFuzzCheck(a, ArgFuzzWordCount(line), escapedNul);
        break;
    }
    case af_Words: {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (std::size_t k = 0; k <= n; ++k)
            if (k == n || all[k] == '\0') {
                pieces.push_back(all.substr(start, k - start));
                start = k + 1;
            }
        std::vector<char const*> words;
        for (std::string const& p : pieces) words.push_back(p.c_str());
        // A count beyond the list is never read: the constructor is given the true one, and a
        // negative count must give nothing.
        Arguments a(static_cast<int>(words.size()), words.data());
        ArgFuzzCheck(a, static_cast<int>(n) + 1, escapedNul);
        Arguments none(-static_cast<int>(words.size()) - 1, words.data());
        Require(none.Count() == 0);
        break;
    }
    case af_Wide: {
        std::vector<wchar_t> units;
        for (std::size_t k = 0; k + 4 <= n; k += 4) {
            std::uint32_t u = 0;
            std::memcpy(&u, text + k, 4);
            u %= 0x110000u;
            if (u == 0) continue;
            units.push_back(static_cast<wchar_t>(u));
        }
        units.push_back(0);
        Arguments a(0, units.data());
        ArgFuzzCheck(a, static_cast<int>(units.size()), true);
        break;
    }
    default:
        break;
    }
    return 0;
}
