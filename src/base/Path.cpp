#include "base/Path.h"

#include "base/Container.h"

template <class T>
Path<T>::Path(const char* text, bool cutExtension) : DynamicString<T>(text) {
    if (!cutExtension || this->Length() <= 0) return;
    char* s = this->m_chars.m_buffer;
    char* dot = std::strrchr(s, '.');
    const char* sep = std::strrchr(s, c_path_sep);
    if (dot && (!sep || dot > sep)) {
        *dot = 0;
        this->m_chars.m_length = static_cast<int>(dot - s) + 1;
    }
}

template <class T>
void Path<T>::Join(const DynamicString<char>& component) {
    if (!this->IsEmpty() && !component.IsEmpty()) {
        char* last = this->m_chars.m_buffer + this->Length() - 2;
        const bool pathEnds = *last == c_path_sep;
        const bool compStarts = component.Str()[0] == c_path_sep;
        if (pathEnds && compStarts) {
            *last = 0;
            --this->m_chars.m_length;
        } else if (!pathEnds && !compStarts) {
            const char sep[2] = {c_path_sep, 0};
            this->AddString(sep);
        }
    }
    this->AddString(component);
}

template <class T>
void Path<T>::JoinPath(const char* component) {
    Path temp;
    temp.AddString(component);
    Join(temp);
}

template <class T>
void Path<T>::operator+=(const DynamicString<char>& component) {
    if (&component == this) {
        // Joining changes this path before the component is read.
        const DynamicString<char> copy(component);
        Join(copy);
        return;
    }
    Join(component);
}

template <class T>
Path<T> Path<T>::operator+(const DynamicString<char>& component) const {
    Path result(*this);
    result += component;
    return result;
}

template <class T>
void Path<T>::DecomposePath(Container<DynamicString<char>>& components) const {
    if (this->Length() <= 1) return;
    const char* s = this->m_chars.m_buffer;
    const int n = this->Length() - 1;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] == c_path_sep || s[i] == 0) {
            AddStringToCont(components, s + start, i - start, 16);
            start = i + 1;
        }
    }
    if (n > start) AddStringToCont(components, s + start, n - start, 16);
}

template class Path<char>;
