/*
 * Turns the player's three texts into the report file, then builds the mail program's argument
 * vector and runs it. The reason for any failure is kept in mError for the dialog's log. Send in
 * the header calls WriteBugReport, then the caller's callback, then Mail, and each step runs only
 * when the one before it succeeded.
 */
#include "game/app/CrashReportSender.h"

#include "platform/host/Files.h"
#include "platform/host/Platform.h"
#include "platform/host/Process.h"

namespace {

const char* const kMailProgram = "xdg-email";
const char* const kSubject = "Bug Report: LNF Lanternfall 1.0.1";
const char* const kBody = "Bug report.";
const char* const kBugReportFile = "bugreport.txt";
// In the order the mail lists them.
const char* const kReportFiles[] = {"bugreport.txt", "quenmoor.log",  "highscores.dat", "options.dat",
                                    "profiles.dat",  "minidump.dmp", "screenshot.jpg"};

void AppendUtf16(std::vector<uint8_t>& out, const std::wstring& text)
{
    // Each UTF-16 unit goes out low byte first: 'A' (0x0041) becomes 0x41 then 0x00.
    for (char16_t unit : plat::WideToUtf16(text)) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

} // namespace

CrashReportSender::CrashReportSender(const std::string& folder, const std::string& mailbox)
    : mFolder(folder), mMailbox(mailbox), mSending(false)
{
}

std::vector<uint8_t> CrashReportSender::BugReportBytes(const std::wstring& description, const std::wstring& name,
                                                       const std::wstring& email)
{
    std::vector<uint8_t> out;
    AppendUtf16(out, L"Bug report description:\r\n");
    // Cut at the limit in wide characters before conversion. An empty text leaves just its
    // heading.
    AppendUtf16(out, description.substr(0, kDescriptionChars));
    AppendUtf16(out, L"\r\n\r\nContact Name: ");
    AppendUtf16(out, name.substr(0, kNameChars));
    AppendUtf16(out, L"\r\nContact Email: ");
    AppendUtf16(out, email.substr(0, kEmailChars));
    AppendUtf16(out, L"\r\n");
    return out;
}

std::vector<std::string> CrashReportSender::MailArguments() const
{
    // Example: with only bugreport.txt and minidump.dmp present, the vector is the program,
    // --subject and the subject, --body and the body, --attach and the first path, --attach and
    // the second path, then the mailbox last.
    std::vector<std::string> arguments = {kMailProgram, "--subject", kSubject, "--body", kBody};
    for (const char* name : kReportFiles) {
        const std::string path = mFolder + "/" + name;
        if (plat::FileExists(path)) {
            arguments.push_back("--attach");
            arguments.push_back(path);
        }
    }
    arguments.push_back(mMailbox);
    return arguments;
}

bool CrashReportSender::WriteBugReport(const std::wstring& description, const std::wstring& name,
                                       const std::wstring& email)
{
    const std::vector<uint8_t> bytes = BugReportBytes(description, name, email);
    const std::string path = mFolder + "/" + kBugReportFile;
    plat::File file;
    if (!file.Open(path, plat::File::WriteNew)) {
        mError = "can't make " + path;
        return false;
    }
    const bool written = file.Write(bytes.data(), bytes.size());
    // Close runs before written is tested, so the file is closed even after a failed write.
    if (!file.Close() || !written) {
        mError = "can't write " + path;
        return false;
    }
    return true;
}

CrashReportSender::Result CrashReportSender::Mail()
{
    // An empty mailbox fails before any program is started.
    if (mMailbox.empty()) {
        mError = "no address to send to (game_cfg_bugreport_mailbox is empty)";
        return Result::Failed;
    }
    const plat::ProgramRun run = plat::RunProgram(MailArguments());
    if (!run.started) {
        mError = std::string(kMailProgram) + " can't be started";
        return Result::Failed;
    }
    // Only exit code 0 counts as sent.
    if (run.exitCode != 0) {
        mError = std::string(kMailProgram) + " failed with exit code " + std::to_string(run.exitCode);
        return Result::Failed;
    }
    return Result::Sent;
}
