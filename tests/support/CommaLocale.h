#pragma once

// A numeric locale whose decimal point is ",", for tests that check that the module's text
// files keep "." whatever locale the host process runs with. An installed German, French or
// Italian locale is taken when there is one; else one is compiled from the system's locale
// sources into a temporary folder. Null when neither works (the test then skips).
//
// CommaLocaleScope makes the calling thread use it (formatted input and output follow the
// thread's locale) until the scope ends.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <locale.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

inline locale_t CommaLocaleGet() {
    static locale_t const loc = [] {
        auto const hasComma = [](locale_t l) {
            if (l == static_cast<locale_t>(nullptr)) return false;
            locale_t const old = uselocale(l);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", 1.5);
            uselocale(old);
            return std::string(buf) == "1,5";
        };
        for (char const* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "it_IT.UTF-8"}) {
            locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
            if (hasComma(l)) return l;
            if (l != static_cast<locale_t>(nullptr)) freelocale(l);
        }
        std::filesystem::path const dir =
            std::filesystem::temp_directory_path() / ("vemro_locale_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string const cmd =
            "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        locale_t l = static_cast<locale_t>(nullptr);
        if (std::system(cmd.c_str()) == 0) {
            char const* old = std::getenv("LOCPATH");
            std::string const saved = old ? old : "";
            ::setenv("LOCPATH", dir.c_str(), 1);
            // The C library keeps the search list of a LOCPATH lookup to the end of the
            // process; that is no leak of ours.
#if defined(__SANITIZE_ADDRESS__)
            __lsan_disable();
#endif
            l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
#if defined(__SANITIZE_ADDRESS__)
            __lsan_enable();
#endif
            if (old)
                ::setenv("LOCPATH", saved.c_str(), 1);
            else
                ::unsetenv("LOCPATH");
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        if (!hasComma(l)) {
            if (l != static_cast<locale_t>(nullptr)) freelocale(l);
            return static_cast<locale_t>(nullptr);
        }
        return l;
    }();
    return loc;
}

class CommaLocaleScope {
public:
    CommaLocaleScope() {
        if (locale_t const l = CommaLocaleGet()) m_old = uselocale(l);
    }
    ~CommaLocaleScope() {
        if (m_old != static_cast<locale_t>(nullptr)) uselocale(m_old);
    }
    CommaLocaleScope(CommaLocaleScope const&) = delete;
    CommaLocaleScope& operator=(CommaLocaleScope const&) = delete;
    bool Active() const { return m_old != static_cast<locale_t>(nullptr); }

private:
    locale_t m_old = static_cast<locale_t>(nullptr);
};
