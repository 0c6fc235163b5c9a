#include "sys/BFile.h"

#include "base/NumericLocale.h"

#include <cstring>

bool BFile::Open(const char* path, e_RW mode) {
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

bool BFile::ReadNumbers(double* out, int n) {
    char line[c_bfile_line_max];
    if (!ReadLine(line)) return false;
    double v[3] = {0.0, 0.0, 0.0};
    CNumericScope const c;
    if (std::sscanf(line, "%lf %lf %lf", &v[0], &v[1], &v[2]) < n) return false;
    for (int i = 0; i < n; ++i) out[i] = v[i];
    return true;
}

bool BFile::ReadDBLuni(double& value) {
    return ReadNumbers(&value, 1);
}

bool BFile::ReadVEC3Duni(Vec3<double>& value) {
    double v[3];
    if (!ReadNumbers(v, 3)) return false;
    value = Vec3<double>(v[0], v[1], v[2]);
    return true;
}

bool BFile::ReadVEC2D(Vec2<double>& value) {
    double v[2];
    if (!ReadNumbers(v, 2)) return false;
    value = Vec2<double>(v[0], v[1]);
    return true;
}

int BFile::WriteDBLuni(double value) {
    if (m_file == nullptr) return -1;
    CNumericScope const c;
    return std::fprintf(m_file, "%lf\n", value);
}

int BFile::WriteVEC3Duni(const Vec3<double>& value) {
    if (m_file == nullptr) return -1;
    CNumericScope const c;
    return std::fprintf(m_file, "%lf %lf %lf\n", value.x, value.y, value.z);
}

bool BFile::ReadSTR(DynamicString<char>& value) {
    return m_file != nullptr && ReadSTR(m_file, value);
}

bool BFile::ReadSTR(std::FILE* f, DynamicString<char>& value) {
    if (f == nullptr) return false;
    int n = -1;
    {
        CNumericScope const c;
        if (std::fscanf(f, "%d", &n) != 1 || n < 0) return false;
    }
    // The one blank after the length belongs to the line's form, not to the text, which may
    // itself begin with a blank.
    int ch = std::fgetc(f);
    if (ch == EOF) return n == 0 ? (value.SetString(""), true) : false;
    if (ch != ' ') std::ungetc(ch, f);
    // The text grows as it is read, so that a damaged length costs no more memory than the
    // stream holds.
    DynamicString<char> text;
    char chunk[256];
    int left = n;
    while (left > 0) {
        int const want = left < int(sizeof chunk) ? left : int(sizeof chunk);
        std::size_t const got = std::fread(chunk, 1, std::size_t(want), f);
        for (std::size_t k = 0; k < got; ++k) text.Add(chunk[k], text.Length() + int(got) + 1);
        if (int(got) < want) return false;
        left -= want;
    }
    // The rest of the line's white space, up to and including its line end.
    while ((ch = std::fgetc(f)) != EOF) {
        if (ch == '\n') break;
        if (ch != ' ' && ch != '\t' && ch != '\r') {
            std::ungetc(ch, f);
            break;
        }
    }
    value = text;
    return true;
}

int BFile::WriteSTR(const DynamicString<char>& value) {
    if (m_file == nullptr) return -1;
    return WriteSTR(m_file, value);
}

int BFile::WriteSTR(std::FILE* f, const DynamicString<char>& value) {
    if (f == nullptr) return -1;
    int const n = value.CharCount();
    if (n == 0) return std::fprintf(f, "0 \n");
    // The text goes out byte for byte, as many bytes as the length says (a NUL inside it
    // included), so that the reader takes exactly it back.
    int const head = std::fprintf(f, "%d ", n);
    if (head < 0) return head;
    if (std::fwrite(value.Str(), 1, std::size_t(n), f) != std::size_t(n)) return -1;
    if (std::fputc('\n', f) == EOF) return -1;
    return head + n + 1;
}
