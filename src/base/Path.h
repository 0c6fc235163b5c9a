#pragma once

// Path<char>: a file or folder path. A DynamicString<char> with operations that join
// components with exactly one separator, split a path into its components and cut a file
// extension. Every operation uses this build's separator and nothing else; the other slash is
// an ordinary character. Nothing here touches the file system.

#include "base/DynamicString.h"

// The path separator of this build.
inline constexpr char c_path_sep = '/';

template <class T>
class Path : public DynamicString<T> {
    static_assert(std::is_same_v<T, char>, "paths are UTF-8 text");

public:
    Path() = default;
    // From a text as DynamicString does; with cutExtension, a final ".ext" is cut off: the
    // text ends at its last '.' when that lies after the last separator or there is none
    // ("lib/wall.s2d" gives "lib/wall", ".hidden" gives the empty text).
    Path(const char* text, bool cutExtension);

    // Appends a component with exactly one separator between. Only one separator is looked at
    // on each side ("a//" joined with "/b" gives "a//b"); an empty path takes the component
    // unchanged, an empty component leaves the path unchanged.
    void JoinPath(const char* component);
    void operator+=(const DynamicString<char>& component);
    // A copy of this path joined with the component; this path is unchanged.
    Path operator+(const DynamicString<char>& component) const;

    // Appends the components to the container as new heap strings that it owns. A separator or
    // an embedded NUL ends a component, which is kept even when empty, so a leading separator
    // gives an empty first component (what restores an absolute path when the components are
    // joined again); the text after the last separator is kept only when not empty.
    void DecomposePath(Container<DynamicString<char>>& components) const;

private:
    void Join(const DynamicString<char>& component);
};

extern template class Path<char>;
