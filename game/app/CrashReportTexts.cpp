/*
 * Holds the dialog's texts as two static tables, English and Russian. Each table is built on first
 * use and lives until the program ends, so the raw pointers handed out by Labels and kept by the
 * dialog stay valid. ForLanguage picks a table from a language name, Labels pairs the fixed labels
 * with their control names, and NotSentMessage composes the text of the not-sent box.
 */
#include "game/app/CrashReportTexts.h"

#include "platform/host/Platform.h"

#include <algorithm>
#include <cctype>

// The texts are the players' own since the first release, typos included:
// they are kept word for word.
const CrashReportTexts& CrashReportTexts::English()
{
    // Fourteen texts, given in the field order of the struct.
    static const CrashReportTexts texts = {
        L"Critical error",
        L"The game has detected a critical error. Please send error report to the developer. You can specify a "
        L"name and an email to get newer version",
        L"Describe what happened before this window was shown (optional)",
        L"Your name (optional):",
        L"Your e-mail (optional)",
        L"Don't send error report",
        L"Send error report",
        L"Please wait...",
        L"Error",
        L"Can't send error report. Can't connect to the server.",
        L"Error report was not been sent",
        L"Error report was not been sent. You can send it manually to email address ",
        L". Please attach all files from the folder",
        L"OK"};
    return texts;
}

const CrashReportTexts& CrashReportTexts::Russian()
{
    static const CrashReportTexts texts = {
        L"Критическая ошибка",
        L"В приложении обнаружена критическая ошибка. Пожалуйста, отправьте данные об ошибке разработчику. Вы "
        L"можете указать свое имя и email, чтобы получить новую исправленную версию.",
        L"Опишите, что происходило перед появлением этого окна (необязательно):",
        L"Ваше имя (необязательно):",
        L"Ваш e-mail для связи (необязательно):",
        L"Не отправлять данные об ошибке",
        L"Оптравить данные об ошибке",
        L"Идет отправка...",
        L"Ошибка",
        L"Невозможно отправить данные об ошибке. Невозможно соединиться с сервером.",
        L"Данные об ошибке не отправлены",
        L"Данные не были отправлены. Вы можете отправить их позже по адресу '",
        L"'. Необходимо прикрепить к письму все файлы из папки",
        L"ОК"};
    return texts;
}

const CrashReportTexts& CrashReportTexts::ForLanguage(const std::string& language)
{
    // The lower-cased copy serves the ASCII test only; the two byte sequences are matched against
    // the name as given. Example: "Russian (Russia)" lowers to a string containing "russian" and
    // picks Russian, while "English" and an empty name pick English.
    std::string lower = language;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const bool russian = lower.find("russian") != std::string::npos ||
                         language.find("\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9") != std::string::npos ||
                         language.find("\xd1\x80\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9") != std::string::npos;
    return russian ? Russian() : English();
}

std::vector<std::pair<const char*, const wchar_t*>> CrashReportTexts::Labels() const
{
    // Nine pairs. The error texts and the not-sent texts are left out, because they go to the box
    // when it is shown.
    return {{"crash_caption", caption}, {"crash_intro", intro},       {"crash_describe", describe},
            {"crash_name_label", name}, {"crash_email_label", email}, {"crash_dont_send_label", dontSend},
            {"crash_send_label", send}, {"crash_wait", wait},         {"crash_box_ok_label", ok}};
}

std::wstring CrashReportTexts::NotSentMessage(const std::string& mailbox, const std::string& folder) const
{
    // Example: mailbox M and folder F give notSentText, M, notSentTextEnd, a blank, then F.
    return std::wstring(notSentText) + plat::Utf8ToWide(mailbox) + notSentTextEnd + L" " + plat::Utf8ToWide(folder);
}
