// The user's language from the environment's locale names.
#include "platform/win32/Win32.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Language codes and the languages' names in themselves. Codes not listed
// give no name, as a locale the system does not know.
struct Language {
    const char* code;
    const char* nativeName;
};
const Language kLanguages[] = {
    {"cs", "\xc4\x8c"
           "e\xc5\xa1tina"},
    {"da", "Dansk"},
    {"de", "Deutsch"},
    {"el", "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac"},
    {"en", "English"},
    {"es", "Espa\xc3\xb1ol"},
    {"fi", "Suomi"},
    {"fr", "Fran\xc3\xa7"
           "ais"},
    {"hu", "Magyar"},
    {"it", "Italiano"},
    {"ja", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
    {"ko", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"},
    {"nb", "Norsk"},
    {"nl", "Nederlands"},
    {"no", "Norsk"},
    {"pl", "Polski"},
    {"pt", "Portugu\xc3\xaas"},
    {"ru", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"},
    {"sv", "Svenska"},
    {"tr", "T\xc3\xbcrk\xc3\xa7"
           "e"},
    {"uk", "\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba\xd0\xb0"},
    {"zh", "\xe4\xb8\xad\xe6\x96\x87"},
};

// The locale name that decides messages: the first of the three that is set.
std::string UserLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return std::string();
}

// "en_GB.UTF-8@euro" -> "en".
std::string LanguageCode(const std::string& locale)
{
    const size_t end = locale.find_first_of("_.@");
    return locale.substr(0, end);
}

const char* NativeLanguageName()
{
    const std::string code = LanguageCode(UserLocaleName());
    for (const Language& l : kLanguages)
        if (code == l.code)
            return l.nativeName;
    return nullptr;
}

} // namespace

int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size)
{
    if (locale != LOCALE_USER_DEFAULT || type != LOCALE_SNATIVELANGNAME || size < 0)
        return 0;
    const char* name = NativeLanguageName();
    if (!name)
        return 0;
    const int needed = static_cast<int>(std::strlen(name)) + 1;
    if (size == 0)
        return needed;
    if (!data || size < needed)
        return 0;
    std::memcpy(data, name, static_cast<size_t>(needed));
    return needed;
}
