#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What "Send error report" does: the player's texts into "bugreport.txt",
// then the report handed to the desktop's mail program with the files of
// the folder attached. No secret of a mail service is kept here: the
// player's own mail program sends it.
class CrashReportSender {
public:
    enum class Result { Busy, Sent, Failed };

    // Limits of the three texts, in characters.
    static constexpr size_t kDescriptionChars = 511;
    static constexpr size_t kNameChars = 127;
    static constexpr size_t kEmailChars = 127;

    // folder: the report folder (host path); mailbox: the address, may be empty.
    CrashReportSender(const std::string& folder, const std::string& mailbox);

    // "bugreport.txt": UTF-16 little-endian without byte-order mark, texts cut at their limits.
    static std::vector<uint8_t> BugReportBytes(const std::wstring& description, const std::wstring& name,
                                               const std::wstring& email);
    // The mail program's argument vector: subject, body, each report file
    // that exists, the address.
    std::vector<std::string> MailArguments() const;

    // Busy while a sending is under way (a second press does nothing).
    // beforeMail runs once the report file is written, before the mail
    // program starts (the dialog shows its wait notice then).
    template <class BeforeMail>
    Result Send(const std::wstring& description, const std::wstring& name, const std::wstring& email,
                BeforeMail beforeMail)
    {
        if (mSending)
            return Result::Busy;
        mSending = true;
        Result result = Result::Failed;
        if (WriteBugReport(description, name, email)) {
            beforeMail();
            result = Mail();
        }
        mSending = false;
        return result;
    }

    bool IsSending() const { return mSending; }
    // What the last failure was, for the log.
    const std::string& GetError() const { return mError; }

private:
    bool WriteBugReport(const std::wstring& description, const std::wstring& name, const std::wstring& email);
    Result Mail();

    std::string mFolder;
    std::string mMailbox;
    bool mSending;
    std::string mError;
};
