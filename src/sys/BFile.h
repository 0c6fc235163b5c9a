#pragma once

// BFile: a text file of numbers, one value or one 3-D vector a line, written with six digits
// after the decimal point. It owns one C file stream (null when none). Every operation on a
// file without stream gives false or does nothing. The shape library adds its string and 2-D
// lines on the same stream.
//
// Lines are read whole (up to c_bfile_line_max bytes; the rest of a longer line is skipped), so
// a line that does not hold its numbers is consumed and reported: a reading loop always moves
// on and ends.
//
// Numbers are written and read with "." as the decimal point whatever the process locale.
//
// A string line is its length in bytes, one blank and the text ("0 " for an empty string); the
// text may hold blanks. The reader takes exactly the bytes the length counts and never more than
// the stream holds.

#include "base/DynamicString.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "sys/OsSys.h"

#include <cstdio>

class BFile {
public:
    // Longest line kept for parsing.
    static constexpr int c_bfile_line_max = 1024;

    BFile() = default;
    ~BFile() { Close(); }
    BFile(BFile const&) = delete;
    BFile& operator=(BFile const&) = delete;

    // Opens the file as text for reading or writing (writing empties it; no folders are
    // made). A file still open is closed first. True when open.
    bool Open(const char* path, e_RW mode);
    // Closes the stream; true when there was none or it closed cleanly.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }
    std::FILE* File() const { return m_file; }

    // Reads one line holding one number. False at the end of the file, and for a line whose
    // number does not parse (the line is consumed, `value` unchanged).
    bool ReadDBLuni(double& value);
    // Reads one line holding three numbers. False at the end of the file, and for a line that
    // does not hold all three (the line is consumed, `value` unchanged).
    bool ReadVEC3Duni(Vec3<double>& value);
    // Reads one line holding two numbers; as above.
    bool ReadVEC2D(Vec2<double>& value);

    // Reads one string line. False without a file, at the end of the input before the length,
    // for a length that does not convert or is negative, and when the input ends inside the
    // text (`value` unchanged in every failure).
    bool ReadSTR(DynamicString<char>& value);
    // The same on any stream: the library readers work on plain streams.
    static bool ReadSTR(std::FILE* f, DynamicString<char>& value);

    // Writes "%lf\n"; the characters written, negative on failure.
    int WriteDBLuni(double value);
    // Writes "%lf %lf %lf\n" with x, y and z; as above.
    int WriteVEC3Duni(const Vec3<double>& value);
    // Writes the length, one blank, the text's bytes and a line end ("0 \n" when empty); as
    // above.
    int WriteSTR(const DynamicString<char>& value);
    static int WriteSTR(std::FILE* f, const DynamicString<char>& value);

private:
    // Reads the next line into `line` (NUL-terminated, newline dropped); false at the end.
    bool ReadLine(char (&line)[c_bfile_line_max]);
    // Reads the next line and parses n numbers separated by blanks into out (left unchanged
    // unless all n parse); false at the end or when they do not.
    bool ReadNumbers(double* out, int n);

    std::FILE* m_file = nullptr;
};
