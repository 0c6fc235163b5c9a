/*
 * Reads and writes text files of numbers, one value or one vector per line, through a single C
 * file handle. Open has to succeed first; without a handle, reads return false and writes -1. Each
 * read takes a whole line through ReadLine, so a line that does not parse is still used up.
 */
#include "scene/sys/BFile.h"

#include <cstring>

bool BFile::Open(const char* path, e_RW mode) {
    // One object holds one file at a time, so a file still open is closed even if the new path is
    // then refused.
    Close();
    if (path == nullptr || path[0] == '\0') return false;
    if (mode == e_RW_READ)
        m_file = g_os_sys.OpenFileRecur(path, e_RW_READ);
    else if (mode == e_RW_WRITE)
        m_file = std::fopen(path, "w");
    return m_file != nullptr;
}

bool BFile::Close() {
    if (m_file == nullptr) return true;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

bool BFile::ReadLine(char (&line)[c_bfile_line_max]) {
    if (m_file == nullptr) return false;
    if (std::fgets(line, c_bfile_line_max, m_file) == nullptr) return false;
    const std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') {
        line[n - 1] = '\0';
        return true;
    }
    // No newline: either the last line of the file or a line longer than the buffer, whose
    // rest is skipped.
    int c = 0;
    while ((c = std::fgetc(m_file)) != EOF && c != '\n') {
    }
    return true;
}

bool BFile::ReadDBLuni(double& value) {
    char line[c_bfile_line_max];
    if (!ReadLine(line)) return false;
    double v = 0.0;
    if (std::sscanf(line, "%lf", &v) != 1) return false;
    // Assigned only after a full parse, so on failure the caller's value stays unchanged.
    value = v;
    return true;
}

bool BFile::ReadVEC3Duni(Vec3<double>& value) {
    char line[c_bfile_line_max];
    if (!ReadLine(line)) return false;
    double x = 0.0, y = 0.0, z = 0.0;
    if (std::sscanf(line, "%lf %lf %lf", &x, &y, &z) != 3) return false;
    value.x = x;
    value.y = y;
    value.z = z;
    return true;
}

int BFile::WriteDBLuni(double value) {
    if (m_file == nullptr) return -1;
    // %lf writes six decimals: 0.1234567 becomes 0.123457.
    return std::fprintf(m_file, "%lf\n", value);
}

int BFile::WriteVEC3Duni(const Vec3<double>& value) {
    if (m_file == nullptr) return -1;
    return std::fprintf(m_file, "%lf %lf %lf\n", value.x, value.y, value.z);
}
