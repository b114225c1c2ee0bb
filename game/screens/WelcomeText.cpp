/*
 * Fills the name into the book's text with boost::wformat; any formatting exception returns the
 * text unchanged with failed set.
 */
#include "game/screens/WelcomeText.h"

#include <boost/format.hpp>

#include <exception>

std::wstring FormatWelcomeText(const std::wstring& format, const std::wstring& name, bool& failed)
{
    failed = false;
    try {
        return (boost::wformat(format) % name).str();
    } catch (const std::exception&) {
        failed = true;
        return format;
    }
}
