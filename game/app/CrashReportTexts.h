#pragma once

#include <string>
#include <utility>
#include <vector>

// The crash report dialog's texts, in the two languages it speaks.
struct CrashReportTexts {
    const wchar_t* caption;
    const wchar_t* intro;
    const wchar_t* describe;
    const wchar_t* name;
    const wchar_t* email;
    const wchar_t* dontSend;
    const wchar_t* send;
    const wchar_t* wait;
    const wchar_t* errorTitle;
    const wchar_t* errorText;
    const wchar_t* notSentTitle;
    // Followed by the mailbox, then notSentTextEnd.
    const wchar_t* notSentText;
    const wchar_t* notSentTextEnd;
    // The button that closes the dialog's message box.
    const wchar_t* ok;

    static const CrashReportTexts& English();
    static const CrashReportTexts& Russian();
    // By the player's language as the system names it ("Русский", "Russian", ...).
    static const CrashReportTexts& ForLanguage(const std::string& language);

    // The dialog's fixed labels by control name. The box's title and text
    // are given when it is shown. The dialog loads no message book: every
    // text it shows comes from here.
    std::vector<std::pair<const char*, const wchar_t*>> Labels() const;

    // The "not sent" box's text: where the report was left.
    std::wstring NotSentMessage(const std::string& mailbox, const std::string& folder) const;
};
